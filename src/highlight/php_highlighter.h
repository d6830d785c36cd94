#pragma once

#include <cstddef>
#include <cstdint>

#include "highlight/attribute_table.h"
#include "highlight/language_highlighter.h"

namespace tarn::highlight {

// The token kinds of the PHP highlighter (its tokenKind() values).
enum class PhpTokenKind {
    Comment = 0,     // "//" or "#" to the line end, "/* ... */"
    Identifier = 1,  // a word that is no reserved word
    Key = 2,         // a reserved word
    End = 3,         // the end of the line (length 0)
    Number = 4,
    Space = 5,     // control characters and spaces
    String = 6,    // a quoted string or the literal part of one
    Symbol = 7,    // operators and punctuation
    Unknown = 8,   // a byte that starts no token
    Variable = 9,  // "$name", or a variable or "{...}" expression inside a double-quoted string
};

// The ranges of the PHP highlighter: always below 16, so they fit an inner range of the
// multi-language highlighter. A restored range keeps its low byte; a value without a name here
// is Normal.
enum class PhpRange : std::uint8_t {
    Normal = 0,  // code; the range of the first line
    SingleQuoted = 1,
    DoubleQuoted = 2,
    InComment = 3,
    // Inside a double-quoted string right before an embedded variable, which is the next token.
    InStringVariable = 4,
};

// The attributes, in creation order: property name, display name, style and foreground colour.
// All colours are none.
#define TARN_PHP_ATTRIBUTES(X)                     \
    X(commentAttri, "Comment", {fsItalic}, clNone) \
    X(identifierAttri, "Identifier", {}, clNone)   \
    X(keyAttri, "Reserved Word", {fsBold}, clNone) \
    X(numberAttri, "Number", {}, clNone)           \
    X(spaceAttri, "Space", {}, clNone)             \
    X(stringAttri, "String", {}, clNone)           \
    X(symbolAttri, "Symbol", {}, clNone)           \
    X(variableAttri, "Variable", {}, clNone)

enum class PhpAttribute { TARN_PHP_ATTRIBUTES(TARN_ATTRIBUTE_ENUMERATOR) };

inline constexpr std::size_t kPhpAttributeCount = 0 TARN_PHP_ATTRIBUTES(TARN_ATTRIBUTE_COUNTER);
inline constexpr std::size_t kPhpTokenKindCount =
    static_cast<std::size_t>(PhpTokenKind::Variable) + 1;

// Colours PHP code, the text between "<?" and "?>" that the multi-language highlighter hands
// over: reserved words, variables, numbers, operators, strings with embedded variables and block
// comments (both may continue over lines) and line comments.
class PhpHighlighter
    : public LanguageHighlighter<PhpTokenKind, PhpTokenKind::End, kPhpTokenKindCount> {
public:
    using Attribute = PhpAttribute;

    PhpHighlighter();

    HighlighterAttributes& attribute(Attribute which) const { return attributes_[which]; }
    TARN_PHP_ATTRIBUTES(TARN_ATTRIBUTE_ACCESSOR)

    HighlighterAttributes* defaultAttribute(GenericAttribute kind) const override;

    Range currentRange() const override { return static_cast<Range>(range_); }
    void nextToken() final;
    void startLine(std::string_view text, int lineIndex) override;
    void restoreRange(Range range) override;
    void clearRange() override;

private:
    // Whether an odd number of backslashes stands right before the offset.
    bool isEscaped(std::size_t offset) const;

    void dispatch();
    void scanSymbol();
    void scanSlash();
    void scanNumber();
    void scanWord();
    void scanComment();
    void skipToCommentClose();
    void openString(PhpRange quoted);
    void scanString();
    void scanEmbeddedVariable();
    void scanBraceExpression();
    void scanAccessorChain();
    // Reads a run of word bytes after an accessor; false when there is none.
    bool readAccessorWord(std::size_t& offset) const;

    AttributeTable<PhpAttribute, kPhpAttributeCount> attributes_;
    PhpRange range_ = PhpRange::Normal;
};

}  // namespace tarn::highlight
