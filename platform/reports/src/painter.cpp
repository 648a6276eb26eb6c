/*
 * Draws one page of a layout on any QPainter, in twips. The caller first scales the painter with
 * beginTwips(), then calls paintPage(), which walks the page's bands and their items and draws
 * each by its kind. Subreports are drawn by a nested painter object on the same QPainter, shifted
 * and clipped to their frame. The pen last set is remembered between items, so code that changes
 * it some other way must reset that memory.
 */
#include "reports/painter.h"

#include "binding.h"
#include "text_fit.h"

namespace reports {

namespace {

// The colour is packed as red, green, blue from the high byte down: 0xFF8000 gives 255, 128, 0.
QColor toColor(Rgb rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                  static_cast<int>(rgb & 0xff));
}

// Paints the bands of one page, changing the painter's font and pen only when they differ.
class PagePainter {
public:
    PagePainter(QPainter& painter, PageContext page) : p_(painter), page_(page) {}

    void bands(const Layout& layout, const std::vector<PlacedBand>& placed) {
        for (const PlacedBand& band : placed) paintBand(layout, band);
    }

private:
    void paintBand(const Layout& layout, const PlacedBand& band) {
        const Binding& binding = layout.binding();
        for (std::size_t i = 0; i < band.band->items.size(); ++i) {
            const Item& item = band.band->items[i];
            QRectF rect(band.x + item.rect.x, band.y + item.rect.y, item.rect.width, item.rect.height);
            // A band with places of its own overrides the designed top and height of its items;
            // left and width stay as designed. A negative value means that the design holds.
            if (band.places >= 0) {
                const ItemPlace& place = layout.place(band, i);
                rect.moveTop(band.y + place.y);
                rect.setHeight(place.height);
            }
            paintItem(layout, item, binding.of(item), rect, band.row);
        }
    }

    void paintItem(const Layout& layout, const Item& item, const ItemBinding& b, const QRectF& rect,
                   int32_t row) {
        switch (item.kind) {
            case ItemKind::Line:
                return line(item, rect);
            case ItemKind::Box:
                return box(item, rect);
            case ItemKind::Subreport:
                return subreport(layout, b, rect);
            default:
                return text(item, b, rect, layout.binding().text(item, row, page_));
        }
    }

    void text(const Item& item, const ItemBinding& b, const QRectF& rect, const std::string& value) {
        // Blank values return before the fitting, so they cost no text measurement.
        if (value.empty()) return;
        const FittedText fitted = fitText(b.font, item.canGrow, rect, QString::fromStdString(value));
        p_.setFont(fitted.font);
        usePen(item.color, 0);
        // Each line drawn on its own: the fitting has broken and cut them already.
        const int flags = (b.flags & ~Qt::TextWordWrap) | Qt::TextSingleLine;
        // The strip is one line high and moves down by that height after each line, starting at
        // the top of the item.
        QRectF line(rect.left(), rect.top(), rect.width(), fitted.lineHeight);
        for (const QString& text : fitted.lines) {
            p_.drawText(line, flags, text);
            line.translate(0, fitted.lineHeight);
        }
    }

    // The line runs from corner to corner of the rectangle, so zero height makes it horizontal and
    // zero width vertical.
    void line(const Item& item, const QRectF& rect) {
        usePen(item.color, item.thickness);
        p_.drawLine(rect.topLeft(), rect.bottomRight());
    }

    void box(const Item& item, const QRectF& rect) {
        p_.setBrush(item.fill ? QBrush(toColor(*item.fill)) : QBrush(Qt::NoBrush));
        if (item.thickness > 0)
            usePen(item.color, item.thickness);
        else {
            p_.setPen(Qt::NoPen);
            // The pen was changed without usePen(), so the remembered key no longer holds. Without
            // this the next item with the old key would be drawn with no pen.
            pen_ = -1;
        }
        p_.drawRect(rect);
        p_.setBrush(Qt::NoBrush);
    }

    void subreport(const Layout& layout, const ItemBinding& b, const QRectF& rect) {
        // A subreport without a layout draws nothing.
        const Layout* sub = layout.subreport(b.subreport);
        if (!sub) return;
        p_.save();
        p_.translate(rect.topLeft());
        // Intersecting keeps the clip of an enclosing subreport in force, so a nested one cannot
        // paint outside either frame.
        p_.setClipRect(QRectF(0, 0, rect.width(), rect.height()), Qt::IntersectClip);
        // The inner object starts with no remembered pen and gets the outer page context, so page
        // numbers inside a subreport are those of the main report. Only the subreport's page 0 is
        // drawn.
        PagePainter inner(p_, page_);
        inner.bands(*sub, sub->page(0));
        p_.restore();
        pen_ = -1;
    }

    void usePen(Rgb color, Twips width) {
        // Width and colour share one number, with the colour in the low 24 bits: width 20 and
        // colour 0x0000FF give 20 * 16777216 + 255 = 335544575.
        long long key = (static_cast<long long>(width) << 24) | color;
        if (key == pen_) return;
        p_.setPen(QPen(toColor(color), width, Qt::SolidLine, Qt::FlatCap));
        pen_ = key;
    }

    QPainter& p_;
    PageContext page_;
    // The key of the pen set last, or -1 when it is unknown, which makes the next usePen() set
    // one.
    long long pen_ = -1;
};

}  // namespace

// At 600 dots per inch the factor is 600 / 1440, so 1440 twips cover 600 dots.
void beginTwips(QPainter& painter, double dotsPerInch) {
    painter.scale(dotsPerInch / 1440.0, dotsPerInch / 1440.0);
}

// The index counts from 0 and the page number shown from 1. A total of 0 stands for not known yet.
void paintPage(QPainter& painter, const Layout& layout, int index) {
    // A page drawn before the last is laid out cannot say how many there are.
    PagePainter pagePainter(painter, {index + 1, layout.complete() ? layout.pageCount() : 0});
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    pagePainter.bands(layout, layout.page(index));
}

}  // namespace reports
