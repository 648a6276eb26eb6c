/*
 * Checks how defaultCompanyFolder follows the environment: the shared directory variable first,
 * then XDG_DATA_HOME, then HOME. Each test sets or clears the variables that could decide its
 * result, so the machine's own values play no part.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "demo/company.h"

namespace {

// Sets or clears one environment variable for the life of the object, then puts it back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // Copied at once, because the setenv below may invalidate the pointer that getenv gave.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was unset is cleared again, not left behind as an empty one.
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Not copied, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DemoCompanyFolder, IsTheSharedFolderFollowedByMarvolt) {
    ScopedVariable shared("OSTRELIM_SHARED_DIR", "/srv/ostrelim");
    EXPECT_EQ(demo::defaultCompanyFolder(), "/srv/ostrelim/marvolt");
}

TEST(DemoCompanyFolder, SharedFolderDefaultsUnderTheDataHome) {
    ScopedVariable shared("OSTRELIM_SHARED_DIR", nullptr);
    ScopedVariable data("XDG_DATA_HOME", "/home/ana/dados");
    EXPECT_EQ(demo::defaultCompanyFolder(), "/home/ana/dados/ostrelim/marvolt");
}

TEST(DemoCompanyFolder, DataHomeDefaultsUnderHome) {
    ScopedVariable shared("OSTRELIM_SHARED_DIR", "");
    ScopedVariable data("XDG_DATA_HOME", nullptr);
    ScopedVariable home("HOME", "/home/ana");
    EXPECT_EQ(demo::defaultCompanyFolder(), "/home/ana/.local/share/ostrelim/marvolt");
}

TEST(DemoCompanyFolder, EmptyDataHomeCountsAsUnset) {
    ScopedVariable shared("OSTRELIM_SHARED_DIR", nullptr);
    ScopedVariable data("XDG_DATA_HOME", "");
    ScopedVariable home("HOME", "/home/ana");
    EXPECT_EQ(demo::defaultCompanyFolder(), "/home/ana/.local/share/ostrelim/marvolt");
}

}  // namespace
