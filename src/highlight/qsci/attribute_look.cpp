/*
 * Turns an attribute's colour values and font styles into the colours and fonts the editor draws
 * with. A colour value is either a direct colour with red in its low byte, or the top bit plus an
 * index into a table of palette group and role pairs.
 */
#include "highlight/qsci/attribute_look.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <utility>

namespace tarn::highlight::qsci {

namespace {

// The top bit marks a system colour, and the bits below it hold the colour's index.
constexpr Color kSystemColorFlag = 0x80000000;

// The palette colours closest to the system colours clScrollBar (0) to clInfoBk (24).
constexpr std::array<std::pair<QPalette::ColorGroup, QPalette::ColorRole>, 25> kSystemColors{{
    {QPalette::Active, QPalette::Button},             // clScrollBar
    {QPalette::Active, QPalette::Window},             // clBackground
    {QPalette::Active, QPalette::Highlight},          // clActiveCaption
    {QPalette::Inactive, QPalette::Highlight},        // clInactiveCaption
    {QPalette::Active, QPalette::Window},             // clMenu
    {QPalette::Active, QPalette::Base},               // clWindow
    {QPalette::Active, QPalette::Shadow},             // clWindowFrame
    {QPalette::Active, QPalette::WindowText},         // clMenuText
    {QPalette::Active, QPalette::Text},               // clWindowText
    {QPalette::Active, QPalette::HighlightedText},    // clCaptionText
    {QPalette::Active, QPalette::Window},             // clActiveBorder
    {QPalette::Inactive, QPalette::Window},           // clInactiveBorder
    {QPalette::Active, QPalette::Dark},               // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},          // clHighlight
    {QPalette::Active, QPalette::HighlightedText},    // clHighlightText
    {QPalette::Active, QPalette::Button},             // clBtnFace
    {QPalette::Active, QPalette::Mid},                // clBtnShadow
    {QPalette::Disabled, QPalette::Text},             // clGrayText
    {QPalette::Active, QPalette::ButtonText},         // clBtnText
    {QPalette::Inactive, QPalette::HighlightedText},  // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},              // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},             // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},           // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},        // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},        // clInfoBk
}};

}  // namespace

QColor colorOf(Color color, const QColor& fallback) {
    // Red is the low byte and blue the third, so 0x0000FF gives pure red and 0xFF0000 pure blue.
    if (color <= 0x00FFFFFF) return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    // Clearing the flag leaves the index: 0x80000005 gives 5, the clWindow entry, which is the
    // active Base colour.
    const Color index = color & ~kSystemColorFlag;
    // A flagged value with an index of 25 or more, or a value above 0xFFFFFF without the flag,
    // falls through to the fallback.
    if ((color & kSystemColorFlag) && index < kSystemColors.size()) {
        const auto [group, role] = kSystemColors[index];
        // The palette is read on every call, so a palette change shows the next time a look is
        // applied.
        return QGuiApplication::palette().color(group, role);
    }
    return fallback;
}

QFont fontOf(FontStyles style, QFont base) {
    // Each bit is either set or cleared, so a bold base font loses its bold unless the style holds
    // fsBold.
    base.setBold(style.contains(fsBold));
    base.setItalic(style.contains(fsItalic));
    base.setUnderline(style.contains(fsUnderline));
    return base;
}

}  // namespace tarn::highlight::qsci
