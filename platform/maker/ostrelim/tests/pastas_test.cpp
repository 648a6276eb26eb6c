/*
 * Checks how the shared folder is derived from environment variables and which paths count as
 * existing folders. The environment belongs to the whole process, so each case sets its variables
 * through scoped guards that put the old values back before the next case begins.
 */
#include "ostrelim/pastas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "testsupport/temp_dir.h"

namespace maker {
namespace {

// Sets or clears a variable for one scope.
class ScopedEnv {
public:
    // The old value is copied before the change, since the pointer from getenv may not survive
    // setenv. An absent value unsets the variable, while an empty string sets it to empty; the
    // cases below need both.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that did not exist before is removed again rather than left empty.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(OstrelimPastas, PastaComumFollowsTheEnvironment) {
    // The first non-empty variable wins, and an empty one counts as unset: with shared "" and
    // dataHome "/d" the answer is "/d/ostrelim". The shared folder is taken whole, the others get
    // a suffix.
    const struct {
        std::optional<std::string> shared, dataHome, home;
        std::string expected;
    } cases[] = {
        {"/srv/ostrelim", "/d", "/h", "/srv/ostrelim"},
        {"", "/d", "/h", "/d/ostrelim"},
        {std::nullopt, "/d", "/h", "/d/ostrelim"},
        {std::nullopt, "", "/h", "/h/.local/share/ostrelim"},
        {std::nullopt, std::nullopt, "/h", "/h/.local/share/ostrelim"},
    };
    for (const auto& c : cases) {
        ScopedEnv shared("OSTRELIM_SHARED_DIR", c.shared);
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(OstrelimPastas().PastaComum(), c.expected);
    }
}

TEST(OstrelimFicheiros, ExistePastaOnlyForFolders) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "marvolt");
    std::ofstream(dir / "ficheiro") << "x";
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {(dir / "marvolt").string(), true},
        {dir.path().string() + "\\marvolt", true},
        {(dir / "outra").string(), false},
        {(dir / "ficheiro").string(), false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Starts at the opposite of the expected answer, so a call that never writes it fails.
        bool existe = !c.exists;
        OstrelimFicheiros().ExistePasta(c.path, existe);
        EXPECT_EQ(existe, c.exists) << c.path;
    }
}

}  // namespace
}  // namespace maker
