// Test main: headless Qt and private per-user folders, so tests never touch the user's own
// files and ctest -j can run cases side by side (each case is a process of its own).
#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testsupport/temp_dir.h"

namespace {

void pointAt(const char* variable, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    setenv(variable, folder.c_str(), 1);
}

void isolateEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto& root = testsupport::processRoot();
    pointAt("HOME", root / "home");
    pointAt("XDG_DATA_HOME", root / "data");
    pointAt("XDG_STATE_HOME", root / "state");
    pointAt("XDG_CONFIG_HOME", root / "config");
    pointAt("XDG_CACHE_HOME", root / "cache");
    pointAt("XDG_RUNTIME_DIR", root / "run");
    chmod((root / "run").c_str(), 0700);
    pointAt("OSTRELIM_SHARED_DIR", root / "ostrelim");
}

}  // namespace

int main(int argc, char** argv) {
    isolateEnvironment();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
