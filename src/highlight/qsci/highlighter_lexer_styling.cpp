// How the lexer styles what the editor asks for: runs of lines scanned from stored ranges.
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>

#include "highlight/qsci/highlighter_lexer.h"
#include "highlight/qsci/line_styling.h"

namespace tarn::highlight::qsci {

// The editor asks for the text from the start of the first line it holds unstyled up to `end`.
// A run stops at the first line that ends with the range it had: the lines after it keep their
// styles up to the next line that must be scanned, where the next run starts if the editor
// needs it. A run that reaches `end` with a changed range leaves the lines after it to later
// requests, so that an edit that changes every following line costs no more than what is shown.
void HighlighterLexer::styleText(int start, int end) {
    if (!editor()) return;
    followDocument();
    int line = lineOf(start);
    const int last = lineOf(std::max(start, end - 1));
    if (!paintsWithHighlighter()) {
        stylePlain(line, last);
        return;
    }
    // A scan starts where the range of the line before is known.
    while (line > 0 && lines_.rangeAt(line - 1) == kUnscannedRange)
        --line;
    while (line <= last && line < lines_.lineCount()) {
        const Run run = styleRun(*highlighter_.get(), line, last);
        if (!run.unchanged) {
            lines_.markForScan(run.endLine);
            return;
        }
        line = lines_.firstNeedingScan(run.endLine);
    }
    setEndStyled(lineStart(line));
}

HighlighterLexer::Run HighlighterLexer::styleRun(CustomHighlighter& highlighter, int first,
                                                 int last) {
    const long runStart = lineStart(first);
    const std::string_view text = documentText(runStart);
    std::size_t offset = 0;  // of the line in the run
    lines_.restoreStartOf(highlighter, first);
    for (int line = first;; ++line) {
        const std::string_view rest = text.substr(offset);
        const LineExtent extent = firstLineOf(rest);
        const std::size_t lineEnd = offset + extent.textLength + extent.breakLength;
        // One byte to spare, so that even an empty run has a buffer to point at.
        if (styles_.size() <= lineEnd) styles_.resize(std::max(lineEnd + 1, styles_.size() * 2));
        const Range range =
            styleLine(highlighter, attributeStyles_, rest.substr(0, extent.textLength), line,
                      styles_.data() + offset);
        std::memset(styles_.data() + offset + extent.textLength,
                    static_cast<char>(AttributeStyles::kDefaultStyle), extent.breakLength);
        offset = lineEnd;
        const bool unchanged = lines_.store(line, range);
        if (unchanged || line >= last || line + 1 >= lines_.lineCount()) {
            setEndStyled(runStart);
            editor()->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, lineEnd, styles_.data());
            return {line + 1, unchanged};
        }
    }
}

void HighlighterLexer::stylePlain(int first, int last) {
    const long start = lineStart(first);
    setEndStyled(start);
    send(QsciScintillaBase::SCI_SETSTYLING, static_cast<unsigned long>(lineStart(last + 1) - start),
         AttributeStyles::kDefaultStyle);
}

}  // namespace tarn::highlight::qsci
