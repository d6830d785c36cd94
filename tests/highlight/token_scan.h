#pragma once

#include <ostream>
#include <string>
#include <string_view>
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

inline void PrintTo(const ScannedToken& token, std::ostream* out) {
    *out << "{\"" << token.text << "\", " << token.kind << ", \"" << token.attribute << "\"}";
}

}  // namespace tarn::highlight
