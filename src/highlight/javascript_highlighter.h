#pragma once

#include <cstddef>
#include <cstdint>

#include "highlight/attribute_table.h"
#include "highlight/language_highlighter.h"

namespace tarn::highlight {

// The token kinds of the JavaScript highlighter (its tokenKind() values).
enum class JScriptTokenKind {
    Comment = 0,         // "//" to the line end, "/* ... */"
    Identifier = 1,      // a word that is no keyword
    Key = 2,             // a reserved word
    End = 3,             // the end of the line (length 0)
    Number = 4,          // decimal, or hexadecimal after "0x"
    Space = 5,           // control characters and spaces
    String = 6,          // a quoted string, never longer than its line
    Symbol = 7,          // operators and punctuation
    Unknown = 8,         // a byte that starts no token; drawn as an identifier
    NonReservedKey = 9,  // a name of the browser's objects and the standard library
    Event = 10,          // an event-handler name
};

// The ranges of the JavaScript highlighter. A restored range keeps its low byte; every value but
// InComment scans like Normal.
enum class JScriptRange : std::uint8_t {
    Normal = 0,     // the range of the first line
    InComment = 1,  // inside "/* ... */"
};

// The attributes, in creation order: property name, display name, style and foreground colour.
// All colours are none.
#define TARN_JSCRIPT_ATTRIBUTES(X)                             \
    X(commentAttri, "Comment", {fsItalic}, clNone)             \
    X(identifierAttri, "Identifier", {}, clNone)               \
    X(keyAttri, "Reserved Word", {fsBold}, clNone)             \
    X(nonReservedKeyAttri, "Non-reserved Keyword", {}, clNone) \
    X(eventAttri, "Event", {}, clNone)                         \
    X(numberAttri, "Number", {}, clNone)                       \
    X(spaceAttri, "Space", {}, clNone)                         \
    X(stringAttri, "String", {}, clNone)                       \
    X(symbolAttri, "Symbol", {}, clNone)

enum class JScriptAttribute { TARN_JSCRIPT_ATTRIBUTES(TARN_ATTRIBUTE_ENUMERATOR) };

inline constexpr std::size_t kJScriptAttributeCount =
    0 TARN_JSCRIPT_ATTRIBUTES(TARN_ATTRIBUTE_COUNTER);
inline constexpr std::size_t kJScriptTokenKindCount =
    static_cast<std::size_t>(JScriptTokenKind::Event) + 1;

// Colours JavaScript: reserved words, names of the browser's objects, event handlers, numbers,
// strings, symbols and comments; only a block comment continues over lines.
class JScriptHighlighter
    : public LanguageHighlighter<JScriptTokenKind, JScriptTokenKind::End, kJScriptTokenKindCount> {
public:
    using Attribute = JScriptAttribute;

    JScriptHighlighter();

    HighlighterAttributes& attribute(Attribute which) const { return attributes_[which]; }
    TARN_JSCRIPT_ATTRIBUTES(TARN_ATTRIBUTE_ACCESSOR)

    HighlighterAttributes* defaultAttribute(GenericAttribute kind) const override;

    Range currentRange() const override { return static_cast<Range>(range_); }
    void nextToken() final;
    void startLine(std::string_view text, int lineIndex) override;
    void restoreRange(Range range) override;
    void clearRange() override;

private:
    void dispatch();
    void scanSymbol(std::size_t length);
    void scanSymbolPair(const char* seconds);
    void scanDots();
    void scanSlash();
    void scanBlockComment();
    void scanNumber();
    void scanWord();
    void scanString();

    AttributeTable<JScriptAttribute, kJScriptAttributeCount> attributes_;
    JScriptRange range_ = JScriptRange::Normal;
};

}  // namespace tarn::highlight
