/*
 * Places controls in twips on top of Qt's pixel geometry and keeps a tag with them. Each
 * single-edge setter reads the other three edges and writes all four through place, so the edges
 * it doesn't change keep their exact twips instead of being rounded again. The twips and the tag
 * are dynamic properties of the widget itself and live as long as it does.
 */
#include "controls/geometry.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "forms/twips.h"

namespace controls {
namespace {

constexpr const char* kTagProperty = "controls.tag";

int px(int twips) { return forms::twipsToPixels(twips); }
int tw(int pixels) { return forms::pixelsToTwips(pixels); }

// The twips last set are kept beside the pixels, so a value set reads back as it was set while
// the control has not been moved some other way.
struct Edge {
    const char* property;
    int (QWidget::*pixels)() const;
};
constexpr Edge kLeft{"controls.left", &QWidget::x};
constexpr Edge kTop{"controls.top", &QWidget::y};
constexpr Edge kWidth{"controls.width", &QWidget::width};
constexpr Edge kHeight{"controls.height", &QWidget::height};

int read(const QWidget& control, const Edge& edge) {
    const int pixels = (control.*edge.pixels)();
    const QVariant kept = control.property(edge.property);
    // At 15 twips to the pixel, 100 twips falls between pixels 6 and 7, which would read back as
    // 90 or 105; the kept value still gives 100. Once the widget is moved or resized to other
    // pixels the two disagree and the pixels win.
    if (kept.isValid() && px(kept.toInt()) == pixels) return kept.toInt();
    return tw(pixels);
}

void keep(QWidget& control, const Edge& edge, int twips) { control.setProperty(edge.property, twips); }

// A negative size becomes 0 pixels although the number is kept as given. It no longer matches the
// pixels, so reading it goes by the real size. The same happens when the widget's minimum or
// maximum size overrides the request.
void place(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(px(left), px(top), px(std::max(0, width)), px(std::max(0, height)));
    keep(control, kLeft, left);
    keep(control, kTop, top);
    keep(control, kWidth, width);
    keep(control, kHeight, height);
}

}  // namespace

int left(const QWidget& control) { return read(control, kLeft); }
int top(const QWidget& control) { return read(control, kTop); }
int width(const QWidget& control) { return read(control, kWidth); }
int height(const QWidget& control) { return read(control, kHeight); }

void setLeft(QWidget& control, int twips) {
    place(control, twips, top(control), width(control), height(control));
}
void setTop(QWidget& control, int twips) {
    place(control, left(control), twips, width(control), height(control));
}
void setWidth(QWidget& control, int twips) {
    place(control, left(control), top(control), twips, height(control));
}
void setHeight(QWidget& control, int twips) {
    place(control, left(control), top(control), width(control), twips);
}

void move(QWidget& control, int left, int top) { place(control, left, top, width(control), height(control)); }

void move(QWidget& control, int left, int top, int width, int height) {
    place(control, left, top, width, height);
}

// Pixels and kept twips are copied together, so the copy reads exactly like the pattern. Where the
// pattern has no kept value, the invalid variant leaves the copy without one too.
void copyPlace(const QWidget& pattern, QWidget& control) {
    control.setGeometry(pattern.geometry());
    for (const Edge* edge : {&kLeft, &kTop, &kWidth, &kHeight})
        control.setProperty(edge->property, pattern.property(edge->property));
}

// Asks for the control's own state: one on a form that isn't shown yet counts as visible, where
// isVisible() would say no.
bool visible(const QWidget& control) { return !control.isHidden(); }

void bringToFront(QWidget& control) { control.raise(); }

// A control that was never given a tag yields an empty string.
std::string tag(const QObject& control) { return control.property(kTagProperty).toString().toStdString(); }

void setTag(QObject& control, std::string_view tag) {
    control.setProperty(kTagProperty, QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size())));
}

}  // namespace controls
