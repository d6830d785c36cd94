#pragma once

#include <QColor>
#include <QFont>

#include "highlight/highlighter_attributes.h"

namespace tarn::highlight::qsci {

// The colour that an attribute's colour value stands for: 0x00BBGGRR, or a system colour
// (0x80000000 plus its index) taken from the application's palette. No colour, and any value
// that is neither, gives the fallback: the editor's own colour.
QColor colorOf(Color color, const QColor& fallback);

// The base font with the attribute's bold, italic and underline; the editor cannot draw
// strike-out, so that style bit shows nothing.
QFont fontOf(FontStyles style, QFont base);

}  // namespace tarn::highlight::qsci
