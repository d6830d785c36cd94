#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "highlight/custom_highlighter.h"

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

// The attributes, in creation order: property name, display name and style. All colours are
// none.
#define TARN_JSCRIPT_ATTRIBUTES(X)                     \
    X(commentAttri, "Comment", {fsItalic})             \
    X(identifierAttri, "Identifier", {})               \
    X(keyAttri, "Reserved Word", {fsBold})             \
    X(nonReservedKeyAttri, "Non-reserved Keyword", {}) \
    X(eventAttri, "Event", {})                         \
    X(numberAttri, "Number", {})                       \
    X(spaceAttri, "Space", {})                         \
    X(stringAttri, "String", {})                       \
    X(symbolAttri, "Symbol", {})

enum class JScriptAttribute {
#define TARN_JSCRIPT_ATTRIBUTE_ENUM(property, name, style) property,
    TARN_JSCRIPT_ATTRIBUTES(TARN_JSCRIPT_ATTRIBUTE_ENUM)
#undef TARN_JSCRIPT_ATTRIBUTE_ENUM
};

inline constexpr std::size_t kJScriptAttributeCount =
#define TARN_JSCRIPT_ATTRIBUTE_COUNT(property, name, style) +1
    0 TARN_JSCRIPT_ATTRIBUTES(TARN_JSCRIPT_ATTRIBUTE_COUNT);
#undef TARN_JSCRIPT_ATTRIBUTE_COUNT
inline constexpr std::size_t kJScriptTokenKindCount =
    static_cast<std::size_t>(JScriptTokenKind::Event) + 1;

// Colours JavaScript: reserved words, names of the browser's objects, event handlers, numbers,
// strings, symbols and comments; only a block comment continues over lines.
class JScriptHighlighter : public CustomHighlighter {
public:
    JScriptHighlighter();

    HighlighterAttributes& attribute(JScriptAttribute which) const {
        return *attributes_[static_cast<std::size_t>(which)];
    }
#define TARN_JSCRIPT_ATTRIBUTE_ACCESSOR(property, name, style) \
    HighlighterAttributes& property() const {                  \
        return attribute(JScriptAttribute::property);          \
    }
    TARN_JSCRIPT_ATTRIBUTES(TARN_JSCRIPT_ATTRIBUTE_ACCESSOR)
#undef TARN_JSCRIPT_ATTRIBUTE_ACCESSOR

    HighlighterAttributes* defaultAttribute(GenericAttribute kind) const override;
    bool isDefaultFilterStored() const override;
    CharSet identifierChars() const override;
    std::string sampleText() const override;
    std::string languageName() const override;

    bool atLineEnd() const override {
        return kind_ == JScriptTokenKind::End;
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
    // The byte at the offset; 0 at and past the end of the line, which ends it like a NUL.
    unsigned char byteAt(std::size_t offset) const {
        return offset < length_ ? static_cast<unsigned char>(line_[offset]) : 0;
    }
    // Advances over the bytes that the table marks, never past the end of the line.
    void skipWhile(const std::array<bool, 256>& continues);

    void dispatch();
    void scanSpaceRun();
    void scanLineBreak();
    void scanSymbol(std::size_t length);
    void scanSymbolPair(const char* seconds);
    void scanDots();
    void scanSlash();
    void scanBlockComment();
    void scanNumber();
    void scanWord();
    void scanString();

    std::array<HighlighterAttributes*, kJScriptAttributeCount> attributes_{};
    std::array<const HighlighterAttributes*, kJScriptTokenKindCount> kindAttributes_{};

    const char* line_ = "";
    std::size_t length_ = 0;
    std::size_t position_ = 0;
    std::size_t tokenStart_ = 0;
    JScriptTokenKind kind_ = JScriptTokenKind::End;
    JScriptRange range_ = JScriptRange::Normal;
};

}  // namespace tarn::highlight
