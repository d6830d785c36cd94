/*
 * Scans lines through a CustomHighlighter the way a host drives it. For each line it restores a
 * range, starts the line, and steps token by token, checking that tokens cover the line without
 * gaps up to its end or first NUL. scanText carries the range out of each line into the next.
 */
#include "token_scan.h"

#include <gtest/gtest.h>

namespace tarn::highlight {

ScannedLine scanLine(CustomHighlighter& highlighter, Range rangeIn, std::string_view line) {
    // The line ends at its first NUL, if there is one, so "ab\0c" gives 2.
    const std::size_t lineEnd = std::min(line.find('\0'), line.size());
    ScannedLine scanned;
    highlighter.restoreRange(rangeIn);
    highlighter.startLine(line, 0);
    std::size_t expectedStart = 0;
    // Every token but a few of length 0 takes at least one byte.
    for (std::size_t count = 0; !highlighter.atLineEnd(); ++count) {
        const Token token = highlighter.token();
        EXPECT_EQ(static_cast<std::size_t>(token.start), expectedStart) << "a gap or an overlap";
        EXPECT_LE(expectedStart + static_cast<std::size_t>(token.length), lineEnd);
        // This guards against tokens that never advance. It allows somewhat more than two tokens
        // per byte and also stops after the first failed check, so a broken highlighter cannot
        // loop forever or flood the log.
        if (count > 2 * line.size() + 2 || ::testing::Test::HasFailure()) {
            ADD_FAILURE() << "the tokens do not move on through the line";
            break;
        }
        scanned.tokens.push_back({std::string(highlighter.tokenText()), token.kind,
                                  token.attribute ? token.attribute->name() : ""});
        expectedStart = static_cast<std::size_t>(token.start + token.length);
        highlighter.nextToken();
    }
    // After the loop the highlighter sits on the end token, which must be empty and start exactly
    // at lineEnd.
    EXPECT_EQ(highlighter.tokenText().size(), 0u) << "the end token has a length";
    EXPECT_EQ(static_cast<std::size_t>(highlighter.tokenStart()), lineEnd)
        << "the line ends before its end";
    scanned.range = highlighter.currentRange();
    return scanned;
}

std::vector<ScannedToken> scanText(CustomHighlighter& highlighter, std::string_view text) {
    std::vector<ScannedToken> tokens;
    // State is reset before the first line, so results do not depend on earlier scans with the
    // same highlighter.
    highlighter.clearRange();
    while (true) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const ScannedLine scanned =
            scanLine(highlighter, highlighter.currentRange(), text.substr(0, end));
        tokens.insert(tokens.end(), scanned.tokens.begin(), scanned.tokens.end());
        // A text ending in '\n' also scans an empty last line, and a text with no newline is
        // scanned as one line.
        if (end == text.size()) return tokens;
        text.remove_prefix(end + 1);
    }
}

}  // namespace tarn::highlight
