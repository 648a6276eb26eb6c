#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumarck/one_based_strings.h"

namespace forms {
class Form;
}

namespace lumarck {

// One key of one section of a profile (INI) file: set Path, Section and Key, then get or set
// Value. Path is the Windows-style text the system builds ("<folder>\PELTA.<company>").
// Each object serves one pass over a file; nothing is cached between calls.
class cInifile {
public:
    // The answer of the last profile write: 0 when it failed.
    std::int32_t LastReturnCode() const { return lastReturnCode_; }
    bool Success() const { return lastReturnCode_ != 0; }

    const std::string& Default() const { return default_; }
    void setDefault(std::string_view sDefault) { default_ = sDefault; }
    const std::string& Path() const { return path_; }
    void setPath(std::string_view sPath) { path_ = sPath; }
    const std::string& Key() const { return key_; }
    void setKey(std::string_view sKey) { key_ = sKey; }
    const std::string& Section() const { return section_; }
    void setSection(std::string_view sSection) { section_ = sSection; }

    // At most 254 characters; a missing file, section or key answers Default.
    std::string Value() const;
    // Removes every NUL from sValue first (the caller's text too), then writes it.
    void setValue(std::string& sValue);

    void DeleteKey();
    void DeleteSection();

    // The key names of Section, each followed by a NUL (Default when there are none).
    std::string INISection() const;
    // A write with no key: removes Section whatever sSection holds, as the profile writer does.
    void setINISection(std::string_view sSection);
    // The section names of the file, each followed by a NUL.
    std::string Sections() const;

    void EnumerateCurrentSection(OneBasedStrings& sKey, std::int32_t& lCount) const;
    void EnumerateAllSections(OneBasedStrings& sSections, std::int32_t& lCount) const;

    // Writes "Maximised" and, unless maximised, "Left", "Top", "Width" and "Height" (twips) into
    // Section; a minimised form writes nothing. Key is put back; an error sets LastReturnCode to 0.
    void SaveFormPosition(forms::Form& frmThis);
    // Moves the form where the keys of Section place it, kept 4 pixels inside the screen and no
    // smaller than the minimums; a missing or unreadable key keeps the form's own value. Key and
    // Default are put back; an error sets LastReturnCode to 0.
    void LoadFormPosition(forms::Form& frmThis, std::int32_t lMinWidth, std::int32_t lMinHeight);

    // sString as a Long by the platform's conversion, or lDefault when it does not convert.
    static std::int32_t CLngDefault(std::string_view sString, std::int32_t lDefault = 0);

private:
    std::string read(std::optional<std::string_view> section, std::optional<std::string_view> key,
                     std::size_t bufferSize) const;
    void write(std::optional<std::string_view> key, std::optional<std::string_view> value);
    void writeKey(std::string_view key, std::string value);
    std::int32_t readKeyOr(std::string_view key, std::int32_t fallback);

    std::string path_;
    std::string key_;
    std::string section_;
    std::string default_;
    std::int32_t lastReturnCode_ = 0;
};

}  // namespace lumarck
