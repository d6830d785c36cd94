#pragma once

#include <cstddef>
#include <cstdint>

#include "highlight/attribute_table.h"
#include "highlight/keyword_hash.h"
#include "highlight/language_highlighter.h"

namespace tarn::highlight {

// The token kinds of the CSS highlighter (its tokenKind() values).
enum class CssTokenKind {
    Comment = 0,        // "/* ... */"
    Property = 1,       // a known property name
    Key = 2,            // selector text outside blocks
    End = 3,            // the end of the line (length 0)
    Space = 4,          // control characters and spaces
    String = 5,         // a double-quoted string
    Symbol = 6,         // "{", "}", ";", ":", ",", a lone "/"
    Text = 7,           // never produced
    UndefProperty = 8,  // a word in property position that is not a known property
    Value = 9,          // a property value
    Color = 10,         // "#" and hexadecimal digits
    Number = 11,        // digits and dots
};

// The ranges of the CSS highlighter outside comments.
enum class CssRange : std::uint8_t {
    InBlock = 2,         // inside "{ }": a property name expected
    Selector = 3,        // outside any block: the range of the first line
    AfterSemicolon = 4,  // after ";" inside a block; scans like InBlock
    InValue = 5,         // after ":" or ",": a value expected
    // Added to the range that a comment interrupted, for as long as the comment lasts. The range
    // of a line thus tells where its comment returns to, whatever this instance scanned between
    // the two lines, and still fits the four bits of an inner range of the multi-language
    // highlighter.
    InComment = 8,
};

// The range inside a comment that was opened in the given range.
constexpr Range cssCommentRange(CssRange interrupted) {
    return static_cast<Range>(CssRange::InComment) | static_cast<Range>(interrupted);
}

// The attributes, in creation order: property name, display name, style and foreground colour.
// All backgrounds are none.
#define TARN_CSS_ATTRIBUTES(X)                                      \
    X(commentAttri, "Comment", {}, clNone)                          \
    X(propertyAttri, "Property", {fsBold}, clNone)                  \
    X(keyAttri, "Reserved Word", {fsBold}, 0xFF0080)                \
    X(undefPropertyAttri, "Undefined Property", {fsBold}, 0xFF0080) \
    X(spaceAttri, "Space", {}, clNone)                              \
    X(colorAttri, "Color Value", {}, clNone)                        \
    X(numberAttri, "Number", {}, clNone)                            \
    X(stringAttri, "String", {}, clNone)                            \
    X(symbolAttri, "Symbol", {}, clNone)                            \
    X(textAttri, "Text", {}, clNone)                                \
    X(valueAttri, "Value", {}, 0xFF8000)

enum class CssAttribute { TARN_CSS_ATTRIBUTES(TARN_ATTRIBUTE_ENUMERATOR) };

inline constexpr std::size_t kCssAttributeCount = 0 TARN_CSS_ATTRIBUTES(TARN_ATTRIBUTE_COUNTER);
inline constexpr std::size_t kCssTokenKindCount =
    static_cast<std::size_t>(CssTokenKind::Number) + 1;

// Colours style-sheet text: selectors, known and unknown property names, values, colours,
// numbers, strings, symbols and comments, which continue over lines.
class CssHighlighter
    : public LanguageHighlighter<CssTokenKind, CssTokenKind::End, kCssTokenKindCount> {
public:
    using Attribute = CssAttribute;

    CssHighlighter();

    HighlighterAttributes& attribute(Attribute which) const { return attributes_[which]; }
    TARN_CSS_ATTRIBUTES(TARN_ATTRIBUTE_ACCESSOR)

    HighlighterAttributes* defaultAttribute(GenericAttribute kind) const override;

    Range currentRange() const override {
        return inComment_ ? cssCommentRange(range_) : static_cast<Range>(range_);
    }
    void nextToken() final;
    void startLine(std::string_view text, int lineIndex) override;
    // Takes any value: of its low byte, bit 3 says whether a comment is open and bits 0-2 give
    // the range outside it; bits 0-2 that name no range scan like InBlock.
    void restoreRange(Range range) override;
    void clearRange() override;

private:
    void dispatch();
    void scanSelector();
    void scanSymbol(CssRange next);
    void scanString();
    void scanNumber();
    void scanSlash();
    void scanComment();
    void scanCommentBody();
    void scanWord();

    AttributeTable<CssAttribute, kCssAttributeCount> attributes_;
    KeywordHashEntryList properties_;
    // Outside a comment the current range; inside one the range it returns to.
    CssRange range_ = CssRange::Selector;
    bool inComment_ = false;
};

}  // namespace tarn::highlight
