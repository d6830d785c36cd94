/*
 * Keeps one range per document line, the range the highlighter reports at the end of that line, so
 * a scan can start from where the line before ended. Inserting or removing lines shifts the stored
 * values, and inserted lines wait as unscanned. rescan rewrites ranges only until a line ends in
 * the range it already had.
 */
#include "highlight/line_range_store.h"

#include <algorithm>

namespace tarn::highlight {

LineRangeStore::LineRangeStore(int lineCount)
    : ranges_(static_cast<std::size_t>(std::max(lineCount, 0)), kUnscannedRange) {}

Range LineRangeStore::rangeAt(int line) const {
    if (line < 0 || line >= lineCount()) return 0;
    return ranges_[static_cast<std::size_t>(line)];
}

void LineRangeStore::insertLines(int at, int count) {
    at = std::clamp(at, 0, lineCount());
    ranges_.insert(ranges_.begin() + at, static_cast<std::size_t>(std::max(count, 0)),
                   kUnscannedRange);
}

void LineRangeStore::removeLines(int at, int count) {
    at = std::clamp(at, 0, lineCount());
    // Clamping count keeps the erase inside the vector: removing 5 lines at 8 of 10 removes only
    // 2.
    count = std::clamp(count, 0, lineCount() - at);
    ranges_.erase(ranges_.begin() + at, ranges_.begin() + at + count);
}

void LineRangeStore::restoreStartOf(CustomHighlighter& highlighter, int line) const {
    if (line <= 0)
        highlighter.clearRange();
    else
        highlighter.restoreRange(rangeAt(line - 1));
}

void LineRangeStore::scanAll(CustomHighlighter& highlighter, const LineSource& lines) {
    highlighter.clearRange();
    // No range is restored between lines; each scan continues from the state the line before left
    // in the highlighter.
    for (int line = 0; line < lineCount(); ++line)
        ranges_[static_cast<std::size_t>(line)] = scanLine(highlighter, lines, line);
}

int LineRangeStore::rescan(CustomHighlighter& highlighter, const LineSource& lines, int first,
                           int through) {
    first = std::max(first, 0);
    if (first >= lineCount()) return first - 1;
    restoreStartOf(highlighter, first);
    for (int line = first; line < lineCount(); ++line) {
        const Range range = scanLine(highlighter, lines, line);
        Range& stored = ranges_[static_cast<std::size_t>(line)];
        if (range == stored && line >= through) return line;
        stored = range;
    }
    return lineCount() - 1;
}

Range LineRangeStore::scanLine(CustomHighlighter& highlighter, const LineSource& lines, int line) {
    highlighter.startLine(lines(line), line);
    highlighter.scanToLineEnd();
    return highlighter.currentRange();
}

}  // namespace tarn::highlight
