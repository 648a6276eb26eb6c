/*
 * Reads and writes one INI file, with every access passing through read or write, which turn the
 * Windows-style path into a native one and leave out the section or key to ask for a list or a
 * removal. The enumerations split the NUL-separated lists that such reads answer. The
 * form-position methods walk through several keys by changing key_ and default_, so each sets up a
 * Restorer before its first access. Reads leave lastReturnCode_ alone; it changes on a write or
 * when a form-position method traps an error.
 */
#include "lumarck/cinifile.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/paths.h"
#include "automation/variant.h"
#include "forms/form.h"
#include "forms/twips.h"
#include "profile/profile.h"

namespace lumarck {
namespace {

// The size counts the closing NUL, so a stored value of 300 characters comes back as its first
// 254.
constexpr std::size_t kValueBuffer = 255;
constexpr std::size_t kListBuffer = 8192;
constexpr int kMarginPixels = 4;
// Not a number, so a missing key makes CLngDefault answer its fallback.
constexpr std::string_view kMissing = "FAIL";

// Puts back the fields a pass over a form's keys borrows, however the pass ends.
class Restorer {
public:
    explicit Restorer(std::string& field) : field_(field), kept_(field) {}
    ~Restorer() { field_ = std::move(kept_); }
    Restorer(const Restorer&) = delete;
    Restorer& operator=(const Restorer&) = delete;

private:
    // A reference, so the Restorer has to end before the field it puts back.
    std::string& field_;
    std::string kept_;
};

// One axis of a window: kept within the screen less the margin, shrunk when it cannot fit.
// In 64 bits, so that stored values near the Long limits cannot overflow.
void fitOnScreen(std::int64_t& start, std::int64_t& size, std::int64_t screen, std::int64_t margin) {
    if (start < margin) start = margin;
    // With a screen of 15360 and a margin of 60, start 14000 and size 3000 end past 15300, so
    // start becomes 12300. A size of 16000 would give start -700, so start becomes 60 and size
    // 15240.
    if (start + size <= screen - margin) return;
    start = screen - margin - size;
    if (start >= margin) return;
    start = margin;
    size = screen - start - margin;
}

// The pieces of a NUL-separated list, each the text before its NUL. A tail without one (a list
// cut by the buffer, or the default answered for a missing section) is no name and is left out.
std::vector<std::string_view> pieces(std::string_view list) {
    // The views point into the caller's text, which must outlive them.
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
        // The count goes up only for names that are kept, so it stays equal to items.count().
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
    // The temporary list lives until fill returns, long enough for the views taken from it.
    fill(sKey, lCount, INISection(), true);
}

void cInifile::EnumerateAllSections(OneBasedStrings& sSections, std::int32_t& lCount) const {
    fill(sSections, lCount, Sections(), false);
}

// Leaves key_ changed, so the caller must hold a Restorer. The value is taken as a copy because
// setValue strips NULs from the text it is given.
void cInifile::writeKey(std::string_view key, std::string value) {
    key_ = key;
    setValue(value);
}

std::int32_t cInifile::readKeyOr(std::string_view key, std::int32_t fallback) {
    key_ = key;
    // A missing key reads as default_, which must therefore be a text that does not convert, or
    // the fallback would not be reached.
    return CLngDefault(Value(), fallback);
}

void cInifile::SaveFormPosition(forms::Form& frmThis) {
    const Restorer key(key_);
    try {
        const int state = frmThis.windowState();
        // Leaves before any write, so the position stored earlier and lastReturnCode_ both stay as
        // they were.
        if (state == forms::vbMinimized) return;
        writeKey("Maximised", state == forms::vbMaximized ? "1" : "0");
        if (state == forms::vbMaximized) return;
        writeKey("Left", std::to_string(frmThis.left()));
        writeKey("Top", std::to_string(frmThis.top()));
        writeKey("Width", std::to_string(frmThis.width()));
        writeKey("Height", std::to_string(frmThis.height()));
    } catch (const std::exception&) {
        lastReturnCode_ = 0;
    }
}

void cInifile::LoadFormPosition(forms::Form& frmThis, std::int32_t lMinWidth, std::int32_t lMinHeight) {
    const Restorer key(key_);
    const Restorer defaultText(default_);
    try {
        // Set only after defaultText has kept the caller's text.
        default_ = kMissing;
        std::int64_t left = readKeyOr("Left", frmThis.left());
        std::int64_t top = readKeyOr("Top", frmThis.top());
        // The minimums are applied before the fit, so a minimum wider or higher than the screen
        // still gives way to the screen.
        std::int64_t width = std::max(readKeyOr("Width", frmThis.width()), lMinWidth);
        std::int64_t height = std::max(readKeyOr("Height", frmThis.height()), lMinHeight);
        fitOnScreen(left, width, forms::screenWidth(), kMarginPixels * forms::twipsPerPixelX());
        fitOnScreen(top, height, forms::screenHeight(), kMarginPixels * forms::twipsPerPixelY());
        frmThis.move(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                     static_cast<int>(height));
        // A stored 0 leaves the window state alone; it does not bring a maximised form back to
        // normal.
        if (readKeyOr("Maximised", 0) != 0) frmThis.setWindowState(forms::vbMaximized);
    } catch (const std::exception&) {
        lastReturnCode_ = 0;
    }
}

std::int32_t cInifile::CLngDefault(std::string_view sString, std::int32_t lDefault) {
    try {
        // Text such as "12abc", or a number beyond the Long range such as "99999999999", raises
        // ComError and ends in the default.
        return automation::CLng(automation::Variant(std::string(sString)));
    } catch (const automation::ComError&) {
        return lDefault;
    }
}

}  // namespace lumarck
