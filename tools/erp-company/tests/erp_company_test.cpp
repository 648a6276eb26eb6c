/*
 * Runs the built erp-company binary through the shell and checks its exit status, its two output
 * streams and the files it leaves. The fixture gives each test its own temporary folder, which
 * holds the captured output and, where a test names a folder inside it, the company too. Arguments
 * are passed as shell text, so a value with special characters has to be quoted by whoever builds
 * it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ErpCompanyTool : public testing::Test {
protected:
    testsupport::TempDir dir;

    // Runs the tool with the arguments as one shell text and collects what it wrote.
    Outcome run(const std::string& arguments) const {
        const std::string command = "'" + (testsupport::outputDir() / "erp-company").string() + "' " +
                                    arguments + " >'" + (dir / "out").string() + "' 2>'" +
                                    (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        // A tool ended by a signal has no exit status and shows as -1. The shell has finished by
        // now, so both files are complete.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "out"), readFile(dir / "err")};
    }

    std::string folder(const std::string& name) const { return "--folder '" + (dir / name).string() + "'"; }
};

TEST_F(ErpCompanyTool, CreatesTheDemoCompanyAndPrintsItsSettingsFile) {
    const Outcome outcome = run(folder("company"));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, (dir / "company/PELTA.DEMO").string() + "\n");
    EXPECT_TRUE(fs::is_regular_file(dir / "company/DEMO.db"));
}

TEST_F(ErpCompanyTool, DefaultsToTheFolderTheExtensionReads) {
    // The tool inherits OSTRELIM_SHARED_DIR from this process. That folder outlives the fixture,
    // so --force lets the test run again in the same process.
    const Outcome outcome = run("--code TOOLTEST --force");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    const fs::path expected = fs::path(std::getenv("OSTRELIM_SHARED_DIR")) / "marvolt" / "PELTA.TOOLTEST";
    EXPECT_EQ(outcome.out, expected.string() + "\n");
    EXPECT_TRUE(fs::is_regular_file(expected));
}

TEST_F(ErpCompanyTool, RefusesAnExistingCompanyUnlessForced) {
    ASSERT_EQ(run(folder("company")).exitCode, 0);
    const Outcome again = run(folder("company"));
    EXPECT_NE(again.exitCode, 0);
    EXPECT_THAT(again.err, HasSubstr("already exists"));
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(run(folder("company") + " --force").exitCode, 0);
}

TEST_F(ErpCompanyTool, RefusesACodeThatIsNoPlainFileName) {
    const Outcome outcome = run(folder("company") + " --code '../X'");
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_THAT(outcome.err, HasSubstr("invalid company code"));
    // Joined to the folder as it stands, the code would put company/../X.db here, beside the
    // company folder.
    EXPECT_FALSE(fs::exists(dir / "X.db"));
}

TEST_F(ErpCompanyTool, ShowsUsageForAnUnknownArgument) {
    const Outcome outcome = run("--colour");
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_THAT(outcome.err, HasSubstr("usage: erp-company"));
}

}  // namespace
