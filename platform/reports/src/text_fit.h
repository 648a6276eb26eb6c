#pragma once
// How a text keeps to its item's box: a text that wraps breaks into the lines that fit the box's
// width and shows only the whole lines that fit its height; a text on one line that is too wide
// is drawn smaller. Whatever is still cut ends with "…", so no cut passes for the whole value;
// a number is only ever drawn smaller, never cut.
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace reports {

struct FittedText {
    QFont font;
    QStringList lines;  // one per line drawn, from the top of the box
    double lineHeight = 0;
    bool cut = false;  // the text does not show whole
};

// The lines a wrapping text breaks into at `width`: at blanks, or inside a word longer than a line.
QStringList wrapLines(const QFont& font, double width, const QString& text);
// The height those lines take.
double wrappedHeight(const QFont& font, double width, const QString& text);

// The text as it is drawn in `box`; `wraps` for an item that may take several lines.
FittedText fitText(const QFont& font, bool wraps, const QRectF& box, const QString& text);

}  // namespace reports
