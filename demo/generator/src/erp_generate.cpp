// erp-generate: a large company of the demo's shape, for benchmarks and load tests.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "demo/generator.h"

namespace {

// Turns the command line into a folder, a company code and generator options, has
// demo::generateCompany build the company, and prints one summary line with the counts and the
// seconds taken. parse passes the numeric options on to setNumber, which leaves it to number to
// accept or refuse the text. A bad command line prints the usage and exits with 2, an exception
// while generating exits with 1, success with 0.
constexpr std::string_view kUsage =
    "usage: erp-generate [--folder DIR] [--code CODE] [--documents N] [--lines N] [--customers N]\n"
    "                    [--internal N] [--seed N] [--overwrite]\n";

struct Arguments {
    std::filesystem::path folder;
    std::string code = "LARGE";
    demo::GeneratorOptions options;
};

template <class T>
bool number(std::string_view text, T& out) {
    // The whole text must be used up: "12x" reads as 12 but stops at the x, so it is refused, as
    // are empty text and values too large for T.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The options that take a number, and where it goes.
bool setNumber(std::string_view option, std::string_view value, demo::GeneratorOptions& o) {
    if (option == "--documents") return number(value, o.documents);
    if (option == "--lines") return number(value, o.linesPerDocument);
    if (option == "--customers") return number(value, o.customers);
    if (option == "--internal") return number(value, o.internalDocuments);
    if (option == "--seed") return number(value, o.seed);
    return false;
}

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--overwrite") {
            args.options.overwrite = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        // Takes the value here, so the loop's own ++i lands on the next option.
        const std::string_view value = argv[++i];
        if (option == "--folder")
            args.folder = value;
        else if (option == "--code")
            args.code = value;
        else if (!setNumber(option, value, args.options))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        // Asked for only without --folder, and inside the try so that a failure is reported like
        // one in the generation.
        if (args.folder.empty()) args.folder = demo::defaultCompanyFolder();
        const auto start = std::chrono::steady_clock::now();
        const auto made = demo::generateCompany(args.folder, args.code, args.options);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::cout << made.files.settings.string() << ": " << made.documents << " orders, "
                  << made.internalDocuments << " internal documents, " << made.customers << " customers, "
                  << made.lines << " lines (" << made.extensionLines << " with characteristics) in "
                  << took.count() << " s\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "erp-generate: " << e.what() << "\n";
        return 1;
    }
}
