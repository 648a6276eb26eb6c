/*
 * Checks how Windows-style paths, company codes and environment variables turn into native file
 * locations. The folder tests depend on process-wide variables, which a guard object sets for one
 * table row and then restores. An absent variable and an empty one are separate cases, so the
 * table uses optional strings.
 */
#include "automation/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "automation/com_error.h"

using namespace automation;

namespace {

// Sets or clears one environment variable for the object's life, then puts it back.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because setenv may invalidate the
    // pointer getenv returned. An absent value unsets the variable, while an empty string sets it
    // to empty. The name is kept as a pointer and must outlive the object.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(PathsTest, WindowsPathsBecomeNativeOnes) {
    setenv("XDG_STATE_HOME", "/tmp/estado", 1);
    EXPECT_EQ(nativePath("/srv/empresa\\marvolt\\PELTA.DEMO"), "/srv/empresa/marvolt/PELTA.DEMO");
    // A drive letter in either case maps to the lumarck folder under XDG_STATE_HOME, and the rest
    // of the path follows it.
    EXPECT_EQ(nativePath("C:\\DEBUG_PELTA.TXT"), "/tmp/estado/lumarck/DEBUG_PELTA.TXT");
    EXPECT_EQ(nativePath("c:\\pasta\\grid.xml"), "/tmp/estado/lumarck/pasta/grid.xml");
    EXPECT_EQ(nativePath("relativo\\a.txt"), "relativo/a.txt");
}

TEST(PathsTest, CompanyCodesThatLeaveTheFolderAreRefused) {
    for (const char* bad : {"../x", "a/b", "a\\b", ".."})
        EXPECT_THROW(checkCompanyCode(bad), ComError) << bad;
    for (const char* good : {"DEMO", "001", "Empresa.1"}) EXPECT_NO_THROW(checkCompanyCode(good)) << good;
}

// The shared folder variable wins, then XDG_DATA_HOME, then HOME with .local/share, and last /tmp
// in place of HOME. An empty variable counts as absent at each step.
TEST(PathsTest, SharedDataFolderFollowsTheEnvironment) {
    const struct {
        std::optional<std::string> shared, dataHome, home;
        std::string expected;
    } cases[] = {
        {"/srv/ostrelim", "/d", "/h", "/srv/ostrelim"},
        {"", "/d", "/h", "/d/ostrelim"},
        {std::nullopt, "", "/h", "/h/.local/share/ostrelim"},
        {std::nullopt, std::nullopt, std::nullopt, "/tmp/.local/share/ostrelim"},
        {std::nullopt, std::nullopt, "", "/tmp/.local/share/ostrelim"},
    };
    for (const auto& c : cases) {
        const ScopedEnv shared("OSTRELIM_SHARED_DIR", c.shared);
        const ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(sharedDataDir(), c.expected) << c.expected;
        EXPECT_EQ(companyFolder(), std::filesystem::path(c.expected) / "marvolt");
    }
}

TEST(PathsTest, CompanySettingsFileIsNamedForTheCode) {
    EXPECT_EQ(companySettingsName("007"), "PELTA.007");
    EXPECT_EQ(companySettingsFile("/p/marvolt", "DEMO"), "/p/marvolt/PELTA.DEMO");
    EXPECT_EQ(companyFolder("/run/shared"), "/run/shared/marvolt");
    // Building the file path refuses the same kind of codes as checkCompanyCode, so a code cannot
    // lead out of the folder.
    for (const char* bad : {"../x", "a\\b"}) EXPECT_THROW(companySettingsFile("/p", bad), ComError) << bad;
}
