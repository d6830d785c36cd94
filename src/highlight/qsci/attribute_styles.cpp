/*
 * Gives each distinct attribute of a highlighter a style number and indexes the attributes by
 * pointer in an open-addressing table. assign rebuilds both the list and the table.
 */
#include "highlight/qsci/attribute_styles.h"

#include <algorithm>
#include <bit>

namespace tarn::highlight::qsci {

namespace {

constexpr int kFirstStyleAfterPredefined = 40;  // 32 to 39 draw the editor's own parts
constexpr int kLastStyle = 255;

// Skips the editor's own styles: nextStyle(31) is 40.
int nextStyle(int style) {
    return style + 1 == 32 ? kFirstStyleAfterPredefined : style + 1;
}

}  // namespace

void AttributeStyles::assign(const CustomHighlighter* highlighter) {
    entries_.clear();
    const int count = highlighter ? highlighter->attributeCount() : 0;
    int style = kDefaultStyle;
    // Stops before passing 255, so the remaining attributes go unstyled.
    for (int index = 0; index < count && nextStyle(style) <= kLastStyle; ++index) {
        const HighlighterAttributes* attribute = highlighter->attributeAt(index);
        const bool listed = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
            return entry.attribute == attribute;
        });
        // Null attributes and attributes already listed take no number, so the count advances only
        // for new ones.
        if (!attribute || listed) continue;
        style = nextStyle(style);
        entries_.push_back({static_cast<Style>(style), attribute});
    }
    // The table has at least 16 slots and at least twice as many as there are entries, as a power
    // of two so that mask_ can wrap indices: 20 entries give 64 slots.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(entries_.size() * 2, 16));
    slots_.assign(capacity, Entry{kDefaultStyle, nullptr});
    mask_ = capacity - 1;
    for (const Entry& entry : entries_)
        insert(entry);
}

const HighlighterAttributes* AttributeStyles::attributeOf(int style) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [style](const Entry& entry) { return entry.style == style; });
    return found == entries_.end() ? nullptr : found->attribute;
}

void AttributeStyles::insert(Entry entry) {
    std::size_t slot = slotOf(entry.attribute);
    while (slots_[slot].attribute)
        slot = (slot + 1) & mask_;
    slots_[slot] = entry;
}

}  // namespace tarn::highlight::qsci
