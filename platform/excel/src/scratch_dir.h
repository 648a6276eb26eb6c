#pragma once
// A private folder under the system's temporary folder, removed with its contents when destroyed.
#include <filesystem>
#include <string_view>

namespace excel {

class ScratchDir {
public:
    explicit ScratchDir(std::string_view prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace excel
