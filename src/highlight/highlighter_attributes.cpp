/*
 * Stores an attribute's colours and style and reports each real change to the one handler its
 * highlighter installs. assign copies another attribute. takeCurrentAsDefaults records the values
 * that a settings store compares against.
 */
#include "highlight/highlighter_attributes.h"

namespace tarn::highlight {

void HighlighterAttributes::setBackground(Color color) {
    if (color == background_) return;
    background_ = color;
    notifyChange();
}

void HighlighterAttributes::setForeground(Color color) {
    if (color == foreground_) return;
    foreground_ = color;
    notifyChange();
}

void HighlighterAttributes::setStyle(FontStyles style) {
    if (style == style_) return;
    style_ = style;
    notifyChange();
}

void HighlighterAttributes::assign(const HighlighterAttributes& source) {
    if (&source == this) return;
    name_ = source.name_;
    // This is worked out before the copy, because afterwards the values always match. The name
    // alone never causes a report.
    const bool changed = background_ != source.background_ || foreground_ != source.foreground_ ||
                         style_ != source.style_;
    background_ = source.background_;
    foreground_ = source.foreground_;
    style_ = source.style_;
    if (changed) notifyChange();
}

void HighlighterAttributes::notifyChange() const {
    // Before a handler is set, for example while a constructor sets colours, changes go
    // unreported.
    if (changeHandler_) changeHandler_(*this);
}

void HighlighterAttributes::takeCurrentAsDefaults() {
    defaultBackground_ = background_;
    defaultForeground_ = foreground_;
    defaultStyle_ = style_;
}

}  // namespace tarn::highlight
