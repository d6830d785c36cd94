/*
 * Finds where a line ends and turns a highlighter's tokens on one line into one style byte per
 * text byte, with the default style where no token lies.
 */
#include "highlight/qsci/line_styling.h"

#include <algorithm>
#include <cstring>

namespace tarn::highlight::qsci {

LineExtent firstLineOf(std::string_view text) {
    const auto end =
        std::find_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; });
    const auto length = static_cast<std::size_t>(end - text.begin());
    if (end == text.end()) return {length, 0};
    // A CR counts as CR LF only when an LF follows inside the text, so "a\r\nb" gives {1, 2} and a
    // trailing "a\r" gives {1, 1}.
    const bool crLf = *end == '\r' && end + 1 != text.end() && end[1] == '\n';
    return {length, crLf ? 2u : 1u};
}

Range styleLine(CustomHighlighter& highlighter, const AttributeStyles& attributeStyles,
                std::string_view text, int lineIndex, char* styles) {
    constexpr char kDefault = static_cast<char>(AttributeStyles::kDefaultStyle);
    const std::size_t size = text.size();
    std::size_t covered = 0;  // the bytes before it have their style
    highlighter.startLine(text, lineIndex);
    for (; !highlighter.atLineEnd(); highlighter.nextToken()) {
        // Each token is clamped to the line, so one that reaches past the end styles only the
        // bytes that are there.
        const auto start = std::min(static_cast<std::size_t>(highlighter.tokenStart()), size);
        const std::size_t end = start + std::min(highlighter.tokenText().size(), size - start);
        if (start > covered) std::memset(styles + covered, kDefault, start - covered);
        const auto style = static_cast<char>(attributeStyles.styleOf(highlighter.tokenAttribute()));
        std::memset(styles + start, style, end - start);
        // Taking the larger end keeps covered from moving back when a token ends before an earlier
        // one did.
        covered = std::max(covered, end);
    }
    std::memset(styles + covered, kDefault, size - covered);
    return highlighter.currentRange();
}

}  // namespace tarn::highlight::qsci
