#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "highlight/attribute_table.h"
#include "highlight/byte_table.h"
#include "highlight/char_set.h"
#include "highlight/custom_highlighter.h"

namespace tarn::highlight {

// What a language highlighter tells of its language.
struct LanguageDescription {
    const char* name;
    // The file-dialog filter it comes with; a filter that differs is stored with the settings.
    const char* builtInFilter;
    const char* sampleText;
    CharSet identifierChars;
};

// What the highlighters of the languages share: the description of their language, the line they
// scan byte by byte, the position in it, and the current token, which runs from its start to the
// position and whose kind says how it is drawn. A token of the end kind, of length 0, ends the
// line. The concrete highlighter moves the position and sets the kind; everything a host reads of
// a token is answered here.
template <class Kind, Kind endKind, std::size_t kindCount>
class LanguageHighlighter : public CustomHighlighter {
public:
    explicit LanguageHighlighter(const LanguageDescription& description)
        : description_(description) {}

    std::string languageName() const override { return description_.name; }
    bool isDefaultFilterStored() const override {
        return defaultFilter() != description_.builtInFilter;
    }
    std::string sampleText() const override { return description_.sampleText; }
    CharSet identifierChars() const override { return description_.identifierChars; }

    bool atLineEnd() const final { return kind_ == endKind; }
    std::string_view tokenText() const final {
        return {line_ + tokenStart_, position_ - tokenStart_};
    }
    const HighlighterAttributes* tokenAttribute() const final {
        return kindAttributes_[static_cast<std::size_t>(kind_)];
    }
    int tokenKind() const final { return static_cast<int>(kind_); }
    int tokenStart() const final { return static_cast<int>(tokenStart_); }
    Token token() const final {
        return {static_cast<int>(tokenStart_), static_cast<int>(position_ - tokenStart_),
                static_cast<int>(kind_), kindAttributes_[static_cast<std::size_t>(kind_)]};
    }

protected:
    // Takes a view of the line, at most INT_MAX bytes of it, and stands at its start.
    void beginLine(std::string_view text) {
        line_ = text.data();
        length_ = std::min<std::size_t>(text.size(), INT_MAX);
        position_ = 0;
    }
    void beginToken() { tokenStart_ = position_; }

    // The byte at the offset; 0 at and past the end of the line, which ends it like a NUL.
    unsigned char byteAt(std::size_t offset) const {
        return offset < length_ ? static_cast<unsigned char>(line_[offset]) : 0;
    }
    // The line from the position on.
    std::string_view rest() const { return {line_ + position_, length_ - position_}; }
    // Advances over the bytes that the table marks, never past the end of the line.
    void skipWhile(const ByteTable& continues) {
        while (position_ < length_ && continues[static_cast<unsigned char>(line_[position_])])
            ++position_;
    }

    // A token of the kind: the byte at the position and every following byte that the table
    // marks.
    void scanRun(Kind kind, const ByteTable& continues) {
        kind_ = kind;
        ++position_;
        skipWhile(continues);
    }
    // A token of the kind: one line break, a lone LF or CR or a CR LF.
    void scanLineBreak(Kind kind) {
        kind_ = kind;
        if (byteAt(position_++) == '\r' && byteAt(position_) == '\n') ++position_;
    }

    // The attribute each token kind is drawn with; a kind left out (the end of the line) has none.
    template <class Which, std::size_t attributeCount, std::size_t kindsDrawn>
    void drawKinds(const std::pair<Kind, Which> (&kinds)[kindsDrawn],
                   const AttributeTable<Which, attributeCount>& attributes) {
        for (const auto& [kind, which] : kinds)
            kindAttributes_[static_cast<std::size_t>(kind)] = &attributes[which];
    }

    const char* line_ = "";
    std::size_t length_ = 0;
    std::size_t position_ = 0;
    std::size_t tokenStart_ = 0;
    Kind kind_ = endKind;

private:
    const LanguageDescription& description_;
    std::array<const HighlighterAttributes*, kindCount> kindAttributes_{};
};

}  // namespace tarn::highlight
