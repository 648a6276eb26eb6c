#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// A folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "lumarck-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The per-process folder that the test main points XDG_* and OSTRELIM_SHARED_DIR at.
const std::filesystem::path& processRoot();

// Source tree and build output folder, for tests that read demo data or sit beside the binaries.
inline std::filesystem::path sourceDir() { return LUMARCK_SOURCE_DIR; }
inline std::filesystem::path outputDir() { return LUMARCK_OUTPUT_DIR; }

}  // namespace testsupport
