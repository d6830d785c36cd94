/*
 * Implements the shared highlighter behaviour: an attribute list kept sorted by case-folded name,
 * chains of change and removal handlers, the enabled flag, and copying settings between
 * highlighters. A concrete highlighter registers its attributes first and then calls
 * bindAttributeChanges. After that, each attribute edit reaches the change handlers through
 * attributesChanged. The range methods here ignore the stored range and always return 0.
 */
#include "highlight/custom_highlighter.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "highlight/text_compare.h"

namespace tarn::highlight {

namespace {

// Orders names as the attribute list does: letters compared without regard to case.
int compareNames(std::string_view a, std::string_view b) {
    // Example: "Key" against "Keyword" matches over 3 bytes, and then the shorter name sorts first
    // (-1). "space" against "Space" gives 0.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(foldCase(a[i]));
        const auto y = static_cast<unsigned char>(foldCase(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

CustomHighlighter::~CustomHighlighter() {
    // This runs before the members are destroyed, so handlers may still leave this highlighter's
    // chains while being called, as a HighlighterLink does.
    removalChain_.notify(*this);
}

int CustomHighlighter::attributeCount() const {
    return static_cast<int>(attributes_.size());
}

HighlighterAttributes* CustomHighlighter::attributeAt(int index) const {
    if (index < 0 || index >= attributeCount()) return nullptr;
    return attributes_[static_cast<std::size_t>(index)].get();
}

std::string CustomHighlighter::defaultFilter() const {
    return defaultFilter_;
}

void CustomHighlighter::setDefaultFilter(std::string filter) {
    defaultFilter_ = std::move(filter);
}

bool CustomHighlighter::isDefaultFilterStored() const {
    // Always true: the filter set here always counts as differing from a built-in one.
    return true;
}

CharSet CustomHighlighter::identifierChars() const {
    return CharSet{}.insertRange('!', 255);
}

std::string CustomHighlighter::sampleText() const {
    return {};
}

void CustomHighlighter::setSampleText(std::string) {}

std::string CustomHighlighter::languageName() const {
    return "<Unknown>";
}

Range CustomHighlighter::currentRange() const {
    return 0;
}

void CustomHighlighter::restoreRange(Range) {}

void CustomHighlighter::clearRange() {}

Token CustomHighlighter::token() const {
    return {tokenStart(), static_cast<int>(tokenText().size()), tokenKind(), tokenAttribute()};
}

void CustomHighlighter::scanToLineEnd() {
    while (!atLineEnd())
        nextToken();
}

void CustomHighlighter::setEnabled(bool enabled) {
    // Setting the same value reports nothing. Otherwise the sender is std::monostate, which names
    // no single attribute.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    attributesChanged(std::monostate{});
}

HandlerId CustomHighlighter::addChangeHandler(ChangeHandler handler) {
    return changeChain_.add(std::move(handler));
}

void CustomHighlighter::removeChangeHandler(HandlerId id) {
    changeChain_.remove(id);
}

void CustomHighlighter::attributesChanged(const ChangeSender& sender) const {
    changeChain_.notify(sender);
}

HandlerId CustomHighlighter::addRemovalHandler(RemovalHandler handler) {
    return removalChain_.add(std::move(handler));
}

void CustomHighlighter::removeRemovalHandler(HandlerId id) {
    removalChain_.remove(id);
}

void CustomHighlighter::assign(const CustomHighlighter& source) {
    if (&source == this) return;
    for (const auto& attribute : attributes_) {
        for (int i = 0; i < source.attributeCount(); ++i) {
            const HighlighterAttributes* candidate = source.attributeAt(i);
            // Names are matched with exact case. An attribute with no source attribute of the same
            // name keeps its values. Each assign that changes a colour or style reports through
            // that attribute's own handler.
            if (candidate->name() == attribute->name()) {
                attribute->assign(*candidate);
                break;
            }
        }
    }
    // typeid on a reference compares dynamic classes, so a derived class counts as different.
    if (typeid(source) == typeid(*this)) setSampleText(source.sampleText());
    // The word-break set is copied without any change report, unlike the enabled state.
    wordBreakChars_ = source.wordBreakChars_;
    setDefaultFilter(source.defaultFilter());
    setEnabled(source.enabled());
}

HighlighterAttributes& CustomHighlighter::registerAttribute(
    std::unique_ptr<HighlighterAttributes> attribute) {
    // The list stays sorted, so the first name not below the new one is the only name that can
    // equal it. Example: with "Comment" and "Key" listed, adding "key" finds "Key" and compares 0.
    // It then throws, and the refused attribute is freed along with its unique_ptr.
    const auto position =
        std::lower_bound(attributes_.begin(), attributes_.end(), attribute->name(),
                         [](const auto& listed, const std::string& name) {
                             return compareNames(listed->name(), name) < 0;
                         });
    if (position != attributes_.end() && compareNames((*position)->name(), attribute->name()) == 0)
        throw std::invalid_argument("Duplicate attribute name \"" + attribute->name() + "\"");
    return **attributes_.insert(position, std::move(attribute));
}

void CustomHighlighter::bindAttributeChanges() {
    for (const auto& attribute : attributes_) {
        attribute->setChangeHandler(
            [this](const HighlighterAttributes& sender) { attributesChanged(&sender); });
        // The defaults are whatever colours and styles the constructor set before this call.
        attribute->takeCurrentAsDefaults();
    }
}

}  // namespace tarn::highlight
