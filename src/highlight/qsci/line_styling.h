#pragma once

#include <cstddef>
#include <string_view>

#include "highlight/custom_highlighter.h"
#include "highlight/qsci/attribute_styles.h"

namespace tarn::highlight::qsci {

// Where the first line of a text ends: its length without the line break, and the length of
// the break (CR LF, CR or LF, as the editor splits lines; 0 at the end of the text).
struct LineExtent {
    std::size_t textLength;
    std::size_t breakLength;
};
LineExtent firstLineOf(std::string_view text);

// Scans one line with a highlighter that stands at the line's start and writes the style of
// each byte of the line (without its break) to `styles`: its token's attribute's style, and the
// default style where no token lies, such as after a NUL byte. Answers the line's range.
Range styleLine(CustomHighlighter& highlighter, const AttributeStyles& attributeStyles,
                std::string_view text, int lineIndex, char* styles);

}  // namespace tarn::highlight::qsci
