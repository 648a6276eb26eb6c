#pragma once
// Message boxes with VB's styles and results.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace forms {

// Buttons (style & 7).
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
// Icons (style & 0x70).
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
// Default button (style & 0x300).
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;

// Results.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// Shows the box and answers the button chosen. While the interaction driver is active the box is not
// shown: it takes the next queued answer that fits it (see interaction.h).
int MsgBox(std::string_view prompt, int style = vbOKOnly, std::string_view title = {});

// The results a box of `style` can answer, in button order.
std::span<const int> buttonsOf(int style);
bool canAnswer(int style, int result);

// "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No" and back (for scenarios and transcripts).
std::string_view resultName(int result);
std::optional<int> resultFromName(std::string_view name);

}  // namespace forms
