/*
 * Writes and reads whole test files as raw bytes; binary mode keeps line breaks untranslated, and
 * writing drops whatever the file held before.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace profile_test {

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace profile_test
