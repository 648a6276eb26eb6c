#pragma once
// Twips, the unit of the system's window geometry, and the screen's size in them.
#include <cmath>

namespace forms {

// Widget coordinates are device-independent pixels at 96 per inch: 1440 / 96 twips each.
inline constexpr int kTwipsPerPixel = 15;

inline constexpr int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }
inline int twipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

int twipsPerPixelX();
int twipsPerPixelY();
// The primary screen (Screen.Width and Screen.Height); 0 without a screen.
int screenWidth();
int screenHeight();

}  // namespace forms
