/*
 * Answers the primary screen's size in twips, at the same fixed rate across and down, and 0 while
 * there is no screen.
 */
#include "forms/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace forms {

int twipsPerPixelX() { return kTwipsPerPixel; }
int twipsPerPixelY() { return kTwipsPerPixel; }

int screenWidth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? pixelsToTwips(screen->geometry().width()) : 0;
}

int screenHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? pixelsToTwips(screen->geometry().height()) : 0;
}

}  // namespace forms
