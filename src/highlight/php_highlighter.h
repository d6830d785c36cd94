#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "highlight/custom_highlighter.h"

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

// The attributes, in creation order: property name, display name and style. All colours are
// none.
#define TARN_PHP_ATTRIBUTES(X)             \
    X(commentAttri, "Comment", {fsItalic}) \
    X(identifierAttri, "Identifier", {})   \
    X(keyAttri, "Reserved Word", {fsBold}) \
    X(numberAttri, "Number", {})           \
    X(spaceAttri, "Space", {})             \
    X(stringAttri, "String", {})           \
    X(symbolAttri, "Symbol", {})           \
    X(variableAttri, "Variable", {})

enum class PhpAttribute {
#define TARN_PHP_ATTRIBUTE_ENUM(property, name, style) property,
    TARN_PHP_ATTRIBUTES(TARN_PHP_ATTRIBUTE_ENUM)
#undef TARN_PHP_ATTRIBUTE_ENUM
};

inline constexpr std::size_t kPhpAttributeCount =
#define TARN_PHP_ATTRIBUTE_COUNT(property, name, style) +1
    0 TARN_PHP_ATTRIBUTES(TARN_PHP_ATTRIBUTE_COUNT);
#undef TARN_PHP_ATTRIBUTE_COUNT
inline constexpr std::size_t kPhpTokenKindCount =
    static_cast<std::size_t>(PhpTokenKind::Variable) + 1;

// Colours PHP code, the text between "<?" and "?>" that the multi-language highlighter hands
// over: reserved words, variables, numbers, operators, strings with embedded variables and block
// comments (both may continue over lines) and line comments.
class PhpHighlighter : public CustomHighlighter {
public:
    PhpHighlighter();

    HighlighterAttributes& attribute(PhpAttribute which) const {
        return *attributes_[static_cast<std::size_t>(which)];
    }
#define TARN_PHP_ATTRIBUTE_ACCESSOR(property, name, style) \
    HighlighterAttributes& property() const {              \
        return attribute(PhpAttribute::property);          \
    }
    TARN_PHP_ATTRIBUTES(TARN_PHP_ATTRIBUTE_ACCESSOR)
#undef TARN_PHP_ATTRIBUTE_ACCESSOR

    HighlighterAttributes* defaultAttribute(GenericAttribute kind) const override;
    bool isDefaultFilterStored() const override;
    CharSet identifierChars() const override;
    std::string sampleText() const override;
    std::string languageName() const override;

    bool atLineEnd() const override {
        return kind_ == PhpTokenKind::End;
    }
    Range currentRange() const override {
        return static_cast<Range>(range_);
    }
    std::string_view tokenText() const override {
        return {line_ + tokenStart_, position_ - tokenStart_};
    }
    const HighlighterAttributes* tokenAttribute() const override {
        return kindAttributes_[static_cast<std::size_t>(kind_)];
    }
    int tokenKind() const override {
        return static_cast<int>(kind_);
    }
    int tokenStart() const override {
        return static_cast<int>(tokenStart_);
    }
    void nextToken() override;
    void startLine(std::string_view text, int lineIndex) override;
    void restoreRange(Range range) override;
    void clearRange() override;

private:
    // The byte at the offset; 0 at and past the end of the line.
    unsigned char byteAt(std::size_t offset) const {
        return offset < length_ ? static_cast<unsigned char>(line_[offset]) : 0;
    }
    // Advances over the bytes that the table marks, never past the end of the line.
    void skipWhile(const std::array<bool, 256>& continues);
    // Whether an odd number of backslashes stands right before the offset.
    bool isEscaped(std::size_t offset) const;

    void dispatch();
    void scanSpaceRun();
    void scanLineBreak();
    void scanSymbol();
    void scanSlash();
    void scanLineComment();
    void scanNumber();
    void scanWord();
    void scanVariable();
    void scanComment();
    void skipToCommentClose();
    void openString(PhpRange quoted);
    void scanString();
    void scanEmbeddedVariable();
    void scanBraceExpression();
    void scanAccessorChain();
    // Reads a run of word bytes after an accessor; false when there is none.
    bool readAccessorWord(std::size_t& offset) const;

    std::array<HighlighterAttributes*, kPhpAttributeCount> attributes_{};
    std::array<const HighlighterAttributes*, kPhpTokenKindCount> kindAttributes_{};

    const char* line_ = "";
    std::size_t length_ = 0;  // up to the first NUL byte, which ends the line
    std::size_t position_ = 0;
    std::size_t tokenStart_ = 0;
    PhpTokenKind kind_ = PhpTokenKind::End;
    PhpRange range_ = PhpRange::Normal;
};

}  // namespace tarn::highlight
