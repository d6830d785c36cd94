#pragma once

#include <cstddef>
#include <cstdint>

#include "highlight/attribute_table.h"
#include "highlight/language_highlighter.h"

namespace tarn::highlight {

// The token kinds of the HTML highlighter (its tokenKind() values).
enum class HtmlTokenKind {
    Entity = 0,      // a recognised character reference
    Comment = 1,     // comment text including "<!--" and "-->"
    Identifier = 2,  // attribute names; tag names whose hash is beyond the tag table
    Key = 3,         // a known tag name
    End = 4,         // the end of the line (length 0)
    Space = 5,       // control characters and spaces outside text
    Symbol = 6,      // "<", ">", "="
    Text = 7,        // document text between tags
    UnknownTag = 8,  // a tag name not in the tag table
    Value = 9,       // an attribute value, quoted or not
};

// The ranges of the HTML highlighter: always below 16, so they fit an inner range of the
// multi-language highlighter. A restored range keeps its low byte; values without a name here
// scan like InTag.
enum class HtmlRange : std::uint8_t {
    EntityPending = 0,  // text found a reference: the next token is that reference
    InComment = 1,
    TagName = 2,  // after "<": the next word is a tag name
    InTag = 3,    // after the tag name: attribute names expected
    InText = 4,   // the range of the first line
    AfterEquals = 6,
    SingleQuoted = 7,
    DoubleQuoted = 8,
};

// The attributes, in creation order: property name, display name, style and foreground colour.
// All backgrounds are none.
#define TARN_HTML_ATTRIBUTES(X)                          \
    X(commentAttri, "Comment", {}, clNone)               \
    X(identifierAttri, "Identifier", {fsBold}, clNone)   \
    X(keyAttri, "Reserved Word", {fsBold}, 0xFF0080)     \
    X(spaceAttri, "Space", {}, clNone)                   \
    X(symbolAttri, "Symbol", {fsBold}, clNone)           \
    X(textAttri, "Text", {}, clNone)                     \
    X(undefKeyAttri, "Unknown Word", {fsBold}, 0x0000FF) \
    X(valueAttri, "Value", {}, 0xFF8000)                 \
    X(andAttri, "Escape Ampersand", {fsBold}, 0x00FF00)

enum class HtmlAttribute { TARN_HTML_ATTRIBUTES(TARN_ATTRIBUTE_ENUMERATOR) };

inline constexpr std::size_t kHtmlAttributeCount = 0 TARN_HTML_ATTRIBUTES(TARN_ATTRIBUTE_COUNTER);
inline constexpr std::size_t kHtmlTokenKindCount =
    static_cast<std::size_t>(HtmlTokenKind::Value) + 1;

// Colours HTML source: text, tags with known and unknown names, attribute names and values
// (quoted values and comments continue over lines) and character references.
class HtmlHighlighter
    : public LanguageHighlighter<HtmlTokenKind, HtmlTokenKind::End, kHtmlTokenKindCount> {
public:
    using Attribute = HtmlAttribute;

    HtmlHighlighter();

    HighlighterAttributes& attribute(Attribute which) const { return attributes_[which]; }
    TARN_HTML_ATTRIBUTES(TARN_ATTRIBUTE_ACCESSOR)

    HighlighterAttributes* defaultAttribute(GenericAttribute kind) const override;

    Range currentRange() const override { return static_cast<Range>(range_); }
    void nextToken() final;
    void startLine(std::string_view text, int lineIndex) override;
    void restoreRange(Range range) override;
    void clearRange() override;

private:
    void dispatch();
    void scanTagOpen();
    void scanSymbol(HtmlRange next);
    void scanComment();
    void scanText();
    void scanReference();
    void scanNumericReference();
    void skipReferenceDigits();
    void scanWord();
    void scanValue();
    void scanQuoted(char closingQuote);

    AttributeTable<HtmlAttribute, kHtmlAttributeCount> attributes_;
    HtmlRange range_ = HtmlRange::InText;
    // The length of the named reference that the text scan found right at the position, for the
    // reference token that follows it; 0 when none.
    std::size_t pendingReferenceLength_ = 0;
};

}  // namespace tarn::highlight
