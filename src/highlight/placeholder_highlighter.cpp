#include "highlight/placeholder_highlighter.h"

#include <algorithm>
#include <climits>

namespace tarn::highlight {

// A line ends at its first NUL byte, as it does for every highlighter.
void PlaceholderHighlighter::startLine(std::string_view text, int) {
    line_ = text.substr(0, std::min<std::size_t>(text.find('\0'), INT_MAX));
    kind_ = line_.empty() ? PlaceholderTokenKind::End : PlaceholderTokenKind::Piece;
}

}  // namespace tarn::highlight
