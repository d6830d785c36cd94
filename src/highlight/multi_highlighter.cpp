/*
 * Combines a default highlighter and a list of owned schemes, each with its own marker attribute
 * and optional highlighter, into one highlighter. The open scheme decides which highlighter is
 * active and which one answers default attributes. Attributes are numbered across the markers and
 * all highlighters. Every change of schemes or highlighters ends in forgetLine, which rechecks the
 * open scheme, drops the markers and restarts on an empty line, and in attributesChanged(this) to
 * inform listeners.
 */
#include "highlight/multi_highlighter.h"

#include <algorithm>
#include <stdexcept>

namespace tarn::highlight {

// Stands on an empty line, as after every change of its highlighters.
MultiHighlighter::MultiHighlighter() {
    forgetLine();
}

MultiHighlighter::~MultiHighlighter() {
    // destroying_ makes schemesChanged return at once, so nothing is reported while the schemes
    // are torn down.
    destroying_ = true;
    schemes_.clear();
    defaultHighlighter_.release();
}

Scheme& MultiHighlighter::addScheme() {
    schemes_.push_back(std::unique_ptr<Scheme>(new Scheme(*this)));
    schemesChanged();
    return *schemes_.back();
}

void MultiHighlighter::clearSchemes() {
    schemes_.clear();
    schemesChanged();
}

void MultiHighlighter::assignSchemes(const MultiHighlighter& source) {
    // Copying from itself would first clear the very schemes it is about to read.
    if (&source == this) return;
    clearSchemes();
    for (const auto& scheme : source.schemes_)
        addScheme().assign(*scheme);
}

void MultiHighlighter::setDefaultHighlighter(CustomHighlighter* highlighter) {
    if (highlighter == defaultHighlighter_.get()) return;
    // Refused when the new highlighter is this one, or a MultiHighlighter whose default or scheme
    // highlighters lead back here.
    if (leadsBackHere(highlighter))
        throw std::invalid_argument("A MultiHighlighter cannot be its own DefaultHighlighter.");
    defaultHighlighter_.link(
        highlighter, [this](const ChangeSender& sender) { attributesChanged(sender); },
        [this] {
            forgetLine();
            attributesChanged(this);
        });
    forgetLine();
    attributesChanged(this);
}

void MultiHighlighter::setOnCustomRange(CustomRangeHandler handler) {
    onCustomRange_ = std::move(handler);
    chooseRangeProcedure();
}

int MultiHighlighter::attributeCount() const {
    int count = schemeCount();
    if (const CustomHighlighter* highlighter = defaultHighlighter())
        count += highlighter->attributeCount();
    for (const auto& scheme : schemes_) {
        if (const CustomHighlighter* highlighter = scheme->highlighter())
            count += highlighter->attributeCount();
    }
    return count;
}

// Numbering follows attributeCount. With 2 schemes and a default highlighter of 5 attributes, 0
// and 1 are the markers, 2 to 6 are the default's, and 7 is the first attribute of the first
// scheme highlighter that has any.
HighlighterAttributes* MultiHighlighter::attributeAt(int index) const {
    if (index < 0) return nullptr;
    if (index < schemeCount()) return &scheme(index).markerAttri();
    index -= schemeCount();
    auto fromHighlighter =
        [&index](const CustomHighlighter* highlighter) -> HighlighterAttributes* {
        if (!highlighter) return nullptr;
        if (index < highlighter->attributeCount()) return highlighter->attributeAt(index);
        index -= highlighter->attributeCount();
        return nullptr;
    };
    if (HighlighterAttributes* attribute = fromHighlighter(defaultHighlighter())) return attribute;
    for (const auto& scheme : schemes_) {
        if (HighlighterAttributes* attribute = fromHighlighter(scheme->highlighter()))
            return attribute;
    }
    return nullptr;
}

HighlighterAttributes* MultiHighlighter::defaultAttribute(GenericAttribute kind) const {
    if (const CustomHighlighter* open = schemeHighlighter(openScheme_))
        return open->defaultAttribute(kind);
    if (const CustomHighlighter* highlighter = defaultHighlighter())
        return highlighter->defaultAttribute(kind);
    return nullptr;
}

CharSet MultiHighlighter::identifierChars() const {
    return activeHighlighter().identifierChars();
}

std::string MultiHighlighter::languageName() const {
    return "General Multi-Highlighter";
}

CustomHighlighter* MultiHighlighter::schemeHighlighter(int index) const {
    return index >= 0 && index < schemeCount() ? scheme(index).highlighter() : nullptr;
}

void MultiHighlighter::setOpenScheme(int index) {
    openScheme_ = index >= 0 && index < schemeCount() ? index : -1;
    CustomHighlighter* highlighter = defaultHighlighter();
    // After this, activeHighlighter_ is never null, because a missing highlighter falls back to
    // plainHighlighter_.
    if (highlighter && openScheme_ >= 0) highlighter = schemeHighlighter(openScheme_);
    activeHighlighter_ = highlighter ? highlighter : &plainHighlighter_;
}

void MultiHighlighter::schemeHighlighterChanged(const CustomHighlighter* highlighter) {
    forgetLine();
    // Only a MultiHighlighter can change the range procedure; if that change was already reported,
    // a second report is skipped.
    const bool reported =
        dynamic_cast<const MultiHighlighter*>(highlighter) && chooseRangeProcedure();
    if (!reported) attributesChanged(this);
}

bool MultiHighlighter::chooseRangeProcedure() {
    // The choice is custom when a handler is set, else nested when any scheme highlighter is a
    // MultiHighlighter, else compact. Only a change is reported, and the answer says whether it
    // was.
    RangeProcedure chosen = RangeProcedure::compact;
    if (onCustomRange_) {
        chosen = RangeProcedure::custom;
    } else if (std::any_of(schemes_.begin(), schemes_.end(), [](const auto& scheme) {
                   return dynamic_cast<const MultiHighlighter*>(scheme->highlighter()) != nullptr;
               })) {
        chosen = RangeProcedure::nested;
    }
    if (chosen == rangeProcedure_) return false;
    rangeProcedure_ = chosen;
    attributesChanged(this);
    return true;
}

bool MultiHighlighter::leadsBackHere(const CustomHighlighter* highlighter) const {
    if (highlighter == this) return true;
    const auto* multi = dynamic_cast<const MultiHighlighter*>(highlighter);
    if (!multi) return false;
    if (leadsBackHere(multi->defaultHighlighter())) return true;
    return std::any_of(multi->schemes_.begin(), multi->schemes_.end(),
                       [this](const auto& scheme) { return leadsBackHere(scheme->highlighter()); });
}

void MultiHighlighter::schemesChanged() {
    if (destroying_) return;
    plainStarts_.schemesChanged();
    forgetLine();
    attributesChanged(this);
}

void MultiHighlighter::forgetLine() {
    // Rechecks the open index against the current schemes, so after clearSchemes an open scheme 2
    // becomes -1, and recomputes the active highlighter.
    setOpenScheme(openScheme_);
    markers_.clear();
    startLine({}, lineIndex_);
}

}  // namespace tarn::highlight
