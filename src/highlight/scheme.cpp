/*
 * Keeps a scheme's compiled expressions in step with their texts and its case sensitivity. It
 * tells the owning multi-language highlighter of each change: schemesChanged for one that can move
 * markers or regions, attributesChanged for one that changes only the painting.
 */
#include "highlight/scheme.h"

#include <stdexcept>

#include "highlight/multi_highlighter.h"
#include "highlight/text_compare.h"

namespace tarn::highlight {

Scheme::Scheme(MultiHighlighter& owner)
    : owner_(owner), markerAttri_(std::make_unique<HighlighterAttributes>("Marker")) {
    markerAttri_->setBackground(0x00FFFF);
    markerAttri_->setStyle({fsBold});
    // The bold style and background set just before become the values the marker attribute counts
    // as its defaults.
    markerAttri_->takeCurrentAsDefaults();
    // A marker's colours change only the painting, not a token or a range.
    markerAttri_->setChangeHandler(
        [this](const HighlighterAttributes&) { owner_.attributesChanged(this); });
}

void Scheme::setCaseSensitive(bool caseSensitive) {
    if (caseSensitive == caseSensitive_) return;
    caseSensitive_ = caseSensitive;
    // Each text is compiled again with the new case setting.
    startExpression_ = compile(startExpr_);
    endExpression_ = compile(endExpr_);
    owner_.schemesChanged();
}

void Scheme::setStartExpr(std::string_view expression) {
    setExpression(startExpr_, startExpression_, expression);
}

void Scheme::setEndExpr(std::string_view expression) {
    setExpression(endExpr_, endExpression_, expression);
}

std::unique_ptr<RegularExpression> Scheme::compile(std::string_view expression) const {
    // No expression for an empty text keeps the scheme out of the marker search.
    if (expression.empty()) return nullptr;
    try {
        return std::make_unique<RegularExpression>(
            expression, caseSensitive_ ? CaseSensitivity::sensitive : CaseSensitivity::insensitive);
    } catch (const RegularExpressionError& error) {
        // Wraps the engine's message with the expression text and the offset the engine reported.
        throw std::invalid_argument("\"" + std::string(expression) +
                                    "\" is not a valid Regular Expression.\rError (pos " +
                                    std::to_string(error.position()) + "): " + error.what());
    }
}

void Scheme::setExpression(std::string& text, std::unique_ptr<RegularExpression>& compiled,
                           std::string_view expression) {
    if (expression == text) return;
    // Compiled before anything is stored, so a text that throws leaves the old text and expression
    // in place.
    std::unique_ptr<RegularExpression> replacement = compile(expression);
    // While the scheme ignores case, a change only in letter case, such as "BEGIN" to "begin",
    // matches the same markers, so the owner is not told.
    const bool matchesAlike = !caseSensitive_ && equalIgnoringCase(text, expression);
    text = expression;
    compiled = std::move(replacement);
    if (!matchesAlike) owner_.schemesChanged();
}

void Scheme::setHighlighter(CustomHighlighter* highlighter) {
    if (highlighter == highlighter_.get()) return;
    // Checked before linking, so a refused highlighter leaves the old link as it was.
    if (owner_.leadsBackHere(highlighter))
        throw std::invalid_argument("A MultiHighlighter cannot highlight its own Schemes.");
    highlighter_.link(
        highlighter, [this](const ChangeSender& sender) { owner_.attributesChanged(sender); },
        [this] { owner_.schemesChanged(); });
    owner_.schemeHighlighterChanged(highlighter);
}

std::string Scheme::displayName() const {
    return schemeName_.empty() ? "Scheme" : schemeName_;
}

void Scheme::setOnCheckStartMarker(CheckMarkerHandler handler) {
    onCheckStartMarker_ = std::move(handler);
}

void Scheme::setOnCheckEndMarker(CheckMarkerHandler handler) {
    onCheckEndMarker_ = std::move(handler);
}

void Scheme::assign(const Scheme& source) {
    if (&source == this) return;
    // Case sensitivity is copied first, so the expressions copied next compile with the source's
    // setting.
    setCaseSensitive(source.caseSensitive_);
    setStartExpr(source.startExpr_);
    setEndExpr(source.endExpr_);
    setHighlighter(source.highlighter());
    setMarkerAttri(*source.markerAttri_);
    schemeName_ = source.schemeName_;
    onCheckStartMarker_ = source.onCheckStartMarker_;
    onCheckEndMarker_ = source.onCheckEndMarker_;
}

}  // namespace tarn::highlight
