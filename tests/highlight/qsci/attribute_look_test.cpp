/*
 * Checks how colorOf and fontOf turn an attribute's colour and font styles into Qt values.
 */
#include "highlight/qsci/attribute_look.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "support/qt_printers.h"

namespace tarn::highlight::qsci {
namespace {

// Red sits in the low byte and blue in the third, so 0x00FF8000 gives 0x0080FF; 0x80 in the high
// byte picks a palette colour by the low byte, here up to 0x18.
TEST(AttributeLook, ColoursAreBlueGreenRedOrTheSystemsOrNone) {
    const QColor fallback(1, 2, 3);
    const QPalette palette = QGuiApplication::palette();
    const struct {
        Color color;
        QColor expected;
    } cases[] = {
        {0x00FF8000, QColor(0x00, 0x80, 0xFF)},
        {0x00000000, QColor(0, 0, 0)},
        {0x80000008, palette.color(QPalette::Active, QPalette::Text)},         // clWindowText
        {0x80000018, palette.color(QPalette::Active, QPalette::ToolTipBase)},  // clInfoBk
        {0x80000019, fallback},  // beyond the system colours
        {clNone, fallback},
        {0x01000000, fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorOf(c.color, fallback).name(), c.expected.name()) << std::hex << c.color;
}

TEST(AttributeLook, FontStylesReplaceTheBaseFontsOwn) {
    QFont base(QStringLiteral("Courier New"), 12);
    base.setBold(true);
    // The base is bold but the set lacks fsBold, so the set replaces the base's styles while
    // family and size stay.
    const QFont font = fontOf({fsItalic, fsUnderline, fsStrikeOut}, base);
    EXPECT_FALSE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_EQ(font.family(), base.family());
    EXPECT_EQ(font.pointSize(), 12);
}

}  // namespace
}  // namespace tarn::highlight::qsci
