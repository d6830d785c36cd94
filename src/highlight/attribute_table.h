#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <utility>

#include "highlight/custom_highlighter.h"
#include "highlight/highlighter_attributes.h"

namespace tarn::highlight {

// What an attribute has when its highlighter is made. The background is always none.
struct AttributeDefaults {
    const char* name;
    FontStyles style;
    Color foreground;
};

// A highlighter lists its attributes once, as an X-macro of entries
//   X(property, display name, style, foreground colour)
// in creation order, and expands the list with these to get the enumeration of its attributes,
// their number, their defaults and one accessor per attribute.
#define TARN_ATTRIBUTE_ENUMERATOR(property, name, style, foreground) property,
#define TARN_ATTRIBUTE_COUNTER(property, name, style, foreground) +1
#define TARN_ATTRIBUTE_DEFAULTS(property, name, style, foreground) {name, style, foreground},
// Expands inside a highlighter class that answers attribute(Attribute) for its enumeration.
#define TARN_ATTRIBUTE_ACCESSOR(property, name, style, foreground) \
    HighlighterAttributes& property() const {                      \
        return attribute(Attribute::property);                     \
    }

// The attributes of one highlighter, made from their defaults and registered with it in list
// order (the highlighter owns them), then found by their enumerator.
template <class Which, std::size_t count>
class AttributeTable {
public:
    AttributeTable(CustomHighlighter& owner, const AttributeDefaults (&defaults)[count]) {
        for (std::size_t i = 0; i < count; ++i) {
            auto attribute = std::make_unique<HighlighterAttributes>(defaults[i].name);
            attribute->setStyle(defaults[i].style);
            attribute->setForeground(defaults[i].foreground);
            attributes_[i] = &owner.registerAttribute(std::move(attribute));
        }
    }

    HighlighterAttributes& operator[](Which which) const {
        return *attributes_[static_cast<std::size_t>(which)];
    }

    // The attribute that the table of answers names for the generic kind, or none.
    template <std::size_t answerCount>
    HighlighterAttributes* answerFor(
        GenericAttribute kind,
        const std::pair<GenericAttribute, Which> (&answers)[answerCount]) const {
        for (const auto& [generic, which] : answers) {
            if (generic == kind) return &(*this)[which];
        }
        return nullptr;
    }

private:
    std::array<HighlighterAttributes*, count> attributes_{};
};

}  // namespace tarn::highlight
