#pragma once

#include "highlight/custom_highlighter.h"

namespace tarn::highlight {

// The token kinds of the placeholder highlighter.
enum class PlaceholderTokenKind { Piece = 0, End = 1 };

// Stands in for a language that has no highlighter of its own yet: a line is one token without
// attribute (none for an empty line), and the range is always 0.
class PlaceholderHighlighter : public CustomHighlighter {
public:
    HighlighterAttributes* defaultAttribute(GenericAttribute) const override { return nullptr; }

    bool atLineEnd() const override { return kind_ == PlaceholderTokenKind::End; }
    std::string_view tokenText() const override {
        return atLineEnd() ? line_.substr(line_.size()) : line_;
    }
    const HighlighterAttributes* tokenAttribute() const override { return nullptr; }
    int tokenKind() const override { return static_cast<int>(kind_); }
    int tokenStart() const override { return atLineEnd() ? static_cast<int>(line_.size()) : 0; }
    void nextToken() override { kind_ = PlaceholderTokenKind::End; }
    void startLine(std::string_view text, int lineIndex) override;

private:
    std::string_view line_;
    PlaceholderTokenKind kind_ = PlaceholderTokenKind::End;
};

}  // namespace tarn::highlight
