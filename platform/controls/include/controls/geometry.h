#pragma once
// A control's place within its container, in twips, and the few properties every control has
// whatever its kind: visibility as set (not as shown), front-most drawing and a free Tag text.
#include <string>
#include <string_view>

class QObject;
class QWidget;

namespace controls {

int left(const QWidget& control);
int top(const QWidget& control);
int width(const QWidget& control);
int height(const QWidget& control);
void setLeft(QWidget& control, int twips);
void setTop(QWidget& control, int twips);
void setWidth(QWidget& control, int twips);
void setHeight(QWidget& control, int twips);
void move(QWidget& control, int left, int top);
void move(QWidget& control, int left, int top, int width, int height);
// `control` takes the place of `pattern`, twips as set included.
void copyPlace(const QWidget& pattern, QWidget& control);

// What the control was told, whether or not its window is on the screen.
bool visible(const QWidget& control);

// Draws the control above its siblings (ZOrder 0).
void bringToFront(QWidget& control);

std::string tag(const QObject& control);
void setTag(QObject& control, std::string_view tag);

}  // namespace controls
