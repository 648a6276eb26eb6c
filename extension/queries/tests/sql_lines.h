#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lumarck::testing {

// The lines of a text in which every line ends with CR LF; a stray CR or LF fails the test.
inline std::vector<std::string> crlfLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = text.find("\r\n");
        if (end == std::string_view::npos) {
            ADD_FAILURE() << "text does not end with CR LF: [" << text << "]";
            break;
        }
        const auto line = text.substr(0, end);
        if (line.find_first_of("\r\n") != std::string_view::npos)
            ADD_FAILURE() << "stray line break in [" << line << "]";
        lines.emplace_back(line);
        text.remove_prefix(end + 2);
    }
    return lines;
}

}  // namespace lumarck::testing
