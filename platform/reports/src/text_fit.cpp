#include "text_fit.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace reports {

namespace {

const QString kCutMark = QStringLiteral("…");

// The smallest a text that is not a number may be drawn, against its own size, before it is cut.
constexpr double kSmallestScale = 0.7;

bool isNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+(]?[\d.,\x{00A0} ]*\d[\d.,\x{00A0} ]*[)%€]?\s*$)"));
    return number.match(text).hasMatch();
}

QFont scaled(const QFont& font, double scale) {
    QFont smaller(font);
    smaller.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * scale))));
    return smaller;
}

// A font at which `text` fits `width` on one line, no smaller than `smallest` of the font's size;
// the font itself when the text fits as it is.
QFont shrunkToFit(const QFont& font, double width, const QString& text, double smallest) {
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= width || natural <= 0) return font;
    const int floor = std::max(1, static_cast<int>(std::ceil(font.pixelSize() * smallest)));
    QFont fitted = scaled(font, std::max(smallest, width / natural));
    // Whole twips round the size down; a rounding that still overflows takes a twip less.
    while (fitted.pixelSize() > floor && QFontMetricsF(fitted).horizontalAdvance(text) > width)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    return fitted;
}

}  // namespace

QStringList wrapLines(const QFont& font, double width, const QString& text) {
    QStringList lines;
    const QStringList paragraphs = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n');
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (paragraph.isEmpty()) lines << QString();
    }
    return lines;
}

double wrappedHeight(const QFont& font, double width, const QString& text) {
    return static_cast<double>(wrapLines(font, width, text).size()) * QFontMetricsF(font).lineSpacing();
}

FittedText fitText(const QFont& font, bool wraps, const QRectF& box, const QString& text) {
    FittedText out;
    if (!wraps) {
        const bool number = isNumber(text);
        out.font = shrunkToFit(font, box.width(), text, number ? 0.0 : kSmallestScale);
        const QFontMetricsF metrics(out.font);
        out.lineHeight = metrics.lineSpacing();
        QString shown = text;
        if (!number && metrics.horizontalAdvance(text) > box.width()) {
            shown = metrics.elidedText(text, Qt::ElideRight, box.width());
            out.cut = true;
        }
        out.lines << shown;
        return out;
    }
    out.font = font;
    const QFontMetricsF metrics(font);
    out.lineHeight = metrics.lineSpacing();
    const QStringList lines = wrapLines(font, box.width(), text);
    // Whole lines only; a box lower than one line still shows its first.
    const auto room = std::max<qsizetype>(1, static_cast<qsizetype>(std::floor(box.height() / out.lineHeight + 1e-6)));
    if (lines.size() <= room) {
        out.lines = lines;
        return out;
    }
    out.cut = true;
    out.lines = lines.mid(0, room);
    // The last line shown takes as much of the rest as fits before the mark.
    QString rest = lines.mid(room - 1).join(' ');
    QString last = metrics.elidedText(rest, Qt::ElideRight, box.width());
    if (!last.endsWith(kCutMark)) {
        while (!last.isEmpty() && metrics.horizontalAdvance(last + kCutMark) > box.width()) last.chop(1);
        last += kCutMark;
    }
    out.lines.back() = last;
    return out;
}

}  // namespace reports
