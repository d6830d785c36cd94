#pragma once

#include <cstdint>
#include <vector>

#include "highlight/custom_highlighter.h"

namespace tarn::highlight::qsci {

// The editor's style numbers for a highlighter's attributes. An attribute is known by its
// identity: a highlighter that serves two schemes lists its attributes twice, and they get one
// style. Style 0 is the editor's own look, for text without an attribute.
class AttributeStyles {
public:
    using Style = std::uint8_t;
    static constexpr Style kDefaultStyle = 0;

    struct Entry {
        Style style;
        const HighlighterAttributes* attribute;
    };

    // Numbers the highlighter's attributes in its order: 1 to 31, then from 40 on, since the
    // editor keeps 32 to 39 for itself. Attributes beyond style 255 keep the default style.
    void assign(const CustomHighlighter* highlighter);

    // The default style for no attribute or one that was not listed.
    Style styleOf(const HighlighterAttributes* attribute) const {
        if (!attribute) return kDefaultStyle;
        for (std::size_t slot = slotOf(attribute);; slot = (slot + 1) & mask_) {
            if (slots_[slot].attribute == attribute) return slots_[slot].style;
            if (!slots_[slot].attribute) return kDefaultStyle;
        }
    }
    // The attribute drawn in the style, or none.
    const HighlighterAttributes* attributeOf(int style) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::size_t slotOf(const HighlighterAttributes* attribute) const {
        const auto key = reinterpret_cast<std::uintptr_t>(attribute) >> 4;
        return static_cast<std::size_t>(key * 0x9E3779B97F4A7C15ull >> 32) & mask_;
    }
    void insert(Entry entry);

    std::vector<Entry> entries_;
    // Open addressing, at most half full, so that a token's style costs one or two probes.
    std::vector<Entry> slots_ = std::vector<Entry>(1);
    std::size_t mask_ = 0;
};

}  // namespace tarn::highlight::qsci
