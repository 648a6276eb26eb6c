// How texts keep to their boxes: numbers drawn smaller but whole, other texts smaller and then
// cut with a mark, wrapping texts in whole lines.
#include "text_fit.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "report_test_support.h"

namespace {

using reports::fitText;

QFont font(int points) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(points * 20);  // the runtime sizes fonts in twips
    return f;
}

class TextFitTest : public reportstest::QtTest {};

TEST_F(TextFitTest, AOneLineTextIsDrawnSmallerAndCutOnlyPastTheSmallestSize) {
    struct Case {
        const char* text;
        double width;
        bool smaller;
        bool cut;
    };
    const Case cases[] = {
        {"12,00", 1000, false, false},            // fits as it is
        {"123.456.789,00", 1000, true, false},    // a number is never cut, however small it must be
        {"-1.234.567.890,125", 600, true, false},
        {"Lacado branco RAL 9010", 1800, true, false},  // a little too wide: smaller
        {"Sociedade de Construções do Norte e Centro, Lda.", 1800, true, true},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto fitted = fitText(font(8), false, QRectF(0, 0, c.width, 220), text);
        ASSERT_EQ(fitted.lines.size(), 1) << c.text;
        EXPECT_EQ(fitted.font.pixelSize() < 160, c.smaller) << c.text;
        EXPECT_EQ(fitted.cut, c.cut) << c.text;
        EXPECT_EQ(fitted.lines.front().endsWith(QStringLiteral("…")), c.cut) << c.text;
        EXPECT_EQ(fitted.lines.front() == text, !c.cut) << c.text;
        EXPECT_LE(QFontMetricsF(fitted.font).horizontalAdvance(fitted.lines.front()), c.width) << c.text;
        if (c.cut) {
            EXPECT_GE(fitted.font.pixelSize(), 112) << "no smaller than 70 %: " << c.text;
        }
    }
}

TEST_F(TextFitTest, AWrappingTextShowsTheWholeLinesThatFitAndMarksTheCut) {
    const QString text = QStringLiteral("Observação: montar na obra com o vidro duplo e os puxadores do lado "
                                        "esquerdo, depois de confirmar as medidas com o cliente no local");
    const QFont f = font(8);
    const double line = QFontMetricsF(f).lineSpacing();
    const auto all = reports::wrapLines(f, 2000, text);
    ASSERT_GT(all.size(), 3);
    struct Case {
        double height;
        qsizetype lines;
        bool cut;
    };
    const Case cases[] = {
        {line * static_cast<double>(all.size()), all.size(), false},
        {line * 2.9, 2, true},  // nine tenths of a third line: not drawn
        {line * 0.5, 1, true},  // a box lower than a line still shows its first
    };
    for (const auto& c : cases) {
        const auto fitted = fitText(f, true, QRectF(0, 0, 2000, c.height), text);
        EXPECT_EQ(fitted.lines.size(), c.lines) << c.height;
        EXPECT_EQ(fitted.cut, c.cut) << c.height;
        EXPECT_EQ(fitted.lines.back().endsWith(QStringLiteral("…")), c.cut) << c.height;
        for (const auto& l : fitted.lines) EXPECT_LE(QFontMetricsF(f).horizontalAdvance(l), 2000) << l.toStdString();
    }
    // A word longer than the line breaks inside it.
    const auto code = reports::wrapLines(f, 600, QStringLiteral("CX-JAN-A45-9999-LONGO-XYZW"));
    EXPECT_GT(code.size(), 1);
    EXPECT_EQ(code.join(QString()), QStringLiteral("CX-JAN-A45-9999-LONGO-XYZW"));
}

}  // namespace
