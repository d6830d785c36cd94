#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "highlight/custom_highlighter.h"

namespace tarn::highlight {

// A token as a test expects it: its text, its kind and the name of its attribute ("" for none).
struct ScannedToken {
    std::string text;
    int kind;
    std::string attribute;

    bool operator==(const ScannedToken&) const = default;
};

struct ScannedLine {
    std::vector<ScannedToken> tokens;  // without the end token
    Range range;                       // after the line
};

// Scans one line from the given range the way a host does, checking on the way that the tokens
// cover the line without gaps up to its end or first NUL, where a token of length 0 ends it.
ScannedLine scanLine(CustomHighlighter& highlighter, Range rangeIn, std::string_view line);

// Scans a text line after line from the highlighter's state for the first line, carrying the
// range from each line to the next; answers the tokens of all lines.
std::vector<ScannedToken> scanText(CustomHighlighter& highlighter, std::string_view text);

inline void PrintTo(const ScannedToken& token, std::ostream* out) {
    *out << "{\"" << token.text << "\", " << token.kind << ", \"" << token.attribute << "\"}";
}

// One row of a table of lines: scanned from the range `in`, the line gives the tokens (text and
// kind) and leaves the range `out`.
template <class Kind>
struct LineCase {
    Range in;
    std::string line;
    std::vector<std::pair<std::string, Kind>> tokens;
    Range out;
};

template <class Kind>
void PrintTo(const LineCase<Kind>& test, std::ostream* out) {
    *out << "range " << test.in << ", line \"" << test.line << "\"";
}

// The tables of lines of one highlighter, each token expected with the attribute its kind is
// drawn with.
template <class Highlighter, class Kind>
class HighlighterLines : public ::testing::TestWithParam<LineCase<Kind>> {
protected:
    void expectTokensAndRange(const std::map<Kind, std::string>& attributeOfKind) {
        const LineCase<Kind>& test = this->GetParam();
        std::vector<ScannedToken> expected;
        for (const auto& [text, kind] : test.tokens)
            expected.push_back({text, static_cast<int>(kind), attributeOfKind.at(kind)});
        Highlighter highlighter;
        const ScannedLine scanned = scanLine(highlighter, test.in, test.line);
        EXPECT_EQ(scanned.tokens, expected);
        EXPECT_EQ(scanned.range, test.out);
    }
};

}  // namespace tarn::highlight
