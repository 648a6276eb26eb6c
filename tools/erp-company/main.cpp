// erp-company [--folder DIR] [--code CODE] [--force]
// Creates a company (its settings file and database) and prints the settings file's path.
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "demo/company.h"

namespace {

struct Arguments {
    std::optional<std::filesystem::path> folder;
    std::string code{demo::kDemoCode};
    bool force = false;
};

constexpr const char* kUsage = "usage: erp-company [--folder DIR] [--code CODE] [--force]";

// Answers nullopt for an unknown argument and for --folder or --code at the very end, since
// without a value to take they fall through to the last branch. A repeated option keeps its last
// value.
std::optional<Arguments> parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--force") == 0) {
            args.force = true;
        } else if (std::strcmp(argv[i], "--folder") == 0 && hasValue) {
            args.folder = argv[++i];
        } else if (std::strcmp(argv[i], "--code") == 0 && hasValue) {
            args.code = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return args;
}

// The default folder is asked for only when --folder is absent. The path is printed after
// createCompany returns, so a failed creation leaves stdout empty.
void run(const Arguments& args) {
    const auto folder = args.folder ? *args.folder : demo::defaultCompanyFolder();
    const auto files = demo::createCompany(folder, args.code, {.overwrite = args.force});
    std::cout << files.settings.string() << '\n';
}

}  // namespace

// Exit status 2 means the command line was not understood, 1 that creating the company threw, 0
// that it was created.
int main(int argc, char** argv) {
    const auto args = parse(argc, argv);
    if (!args) {
        std::cerr << kUsage << '\n';
        return 2;
    }
    try {
        run(*args);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "erp-company: " << error.what() << '\n';
        return 1;
    }
}
