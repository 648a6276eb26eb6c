// The profile reader over any bytes: every section, every key, and values cut by small buffers.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "profile/profile.h"

namespace {

// A list answered as names each ended by a NUL.
void splitList(const std::string& list, std::vector<std::string>& out) {
    out.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == '\0') {
            out.push_back(list.substr(start, i - start));
            start = i + 1;
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One scratch file per process, removed when the run ends.
    static const struct Scratch {
        std::string file = "/tmp/lumarck-fuzz-profile-" + std::to_string(::getpid()) + ".ini";
        ~Scratch() { ::unlink(file.c_str()); }
    } scratch;
    const std::string& file = scratch.file;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> sections, keys;
    splitList(profile::readString(file, std::nullopt, std::nullopt, "", 4096), sections);
    for (const auto& section : sections) {
        splitList(profile::readString(file, section, std::nullopt, "", 4096), keys);
        for (const auto& key : keys) {
            profile::readString(file, section, key, "x", 255);
            profile::readString(file, section, key, "", 3);
        }
    }
    return 0;
}
