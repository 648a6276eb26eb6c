#pragma once
#include <string_view>

// The adapter server's one public class.
namespace tarvel {

inline constexpr std::string_view kSageNextApiClsid = "{79443E00-994E-4DDB-AA22-D75C3EA60345}";
inline constexpr std::string_view kSageNextApiProgId = "Tarvel.SageNextApi";

}  // namespace tarvel
