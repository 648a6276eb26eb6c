#include "lumarck/cinifile.h"

#include <algorithm>
#include <vector>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/paths.h"
#include "automation/variant.h"
#include "profile/profile.h"

namespace lumarck {
namespace {

constexpr std::size_t kValueBuffer = 255;
constexpr std::size_t kListBuffer = 8192;

// The pieces of a NUL-separated list, each the text before its NUL. A tail without one (a list
// cut by the buffer, or the default answered for a missing section) is no name and is left out.
std::vector<std::string_view> pieces(std::string_view list) {
    std::vector<std::string_view> result;
    for (auto nul = list.find('\0'); nul != std::string_view::npos; nul = list.find('\0')) {
        result.push_back(list.substr(0, nul));
        list.remove_prefix(nul + 1);
    }
    return result;
}

void fill(OneBasedStrings& items, std::int32_t& count, std::string_view list, bool keepEmpty) {
    items.clear();
    count = 0;
    for (const auto piece : pieces(list)) {
        if (piece.empty() && !keepEmpty) continue;
        items.append(std::string(piece));
        ++count;
    }
}

}  // namespace

std::string cInifile::read(std::optional<std::string_view> section, std::optional<std::string_view> key,
                           std::size_t bufferSize) const {
    return profile::readString(automation::nativePath(path_), section, key, default_, bufferSize);
}

void cInifile::write(std::optional<std::string_view> key, std::optional<std::string_view> value) {
    lastReturnCode_ = profile::writeString(automation::nativePath(path_), section_, key, value) ? 1 : 0;
}

std::string cInifile::Value() const { return read(section_, key_, kValueBuffer); }

void cInifile::setValue(std::string& sValue) {
    std::erase(sValue, '\0');
    write(key_, sValue);
}

void cInifile::DeleteKey() { write(key_, std::nullopt); }

void cInifile::DeleteSection() { write(std::nullopt, std::nullopt); }

std::string cInifile::INISection() const { return read(section_, std::nullopt, kListBuffer); }

void cInifile::setINISection(std::string_view sSection) { write(std::nullopt, sSection); }

std::string cInifile::Sections() const { return read(std::nullopt, std::nullopt, kListBuffer); }

void cInifile::EnumerateCurrentSection(OneBasedStrings& sKey, std::int32_t& lCount) const {
    fill(sKey, lCount, INISection(), true);
}

void cInifile::EnumerateAllSections(OneBasedStrings& sSections, std::int32_t& lCount) const {
    fill(sSections, lCount, Sections(), false);
}

std::int32_t cInifile::CLngDefault(std::string_view sString, std::int32_t lDefault) {
    try {
        return automation::CLng(automation::Variant(std::string(sString)));
    } catch (const automation::ComError&) {
        return lDefault;
    }
}

}  // namespace lumarck
