#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "highlight/custom_highlighter.h"

namespace tarn::highlight {

// The range at the end of each line of a document, as the editor and the printing keep them
// beside their lines. A line not yet scanned holds kUnscannedRange, which no highlighter
// produces, so the first rescan over it always stores a range.
class LineRangeStore {
public:
    // The text of a line without its line break, kept alive until the next call.
    using LineSource = std::function<std::string_view(int line)>;

    explicit LineRangeStore(int lineCount = 0);

    int lineCount() const { return static_cast<int>(ranges_.size()); }
    // The range at the end of the line; 0 for an index outside the document.
    Range rangeAt(int line) const;

    // Follow the document's lines: inserted lines are not yet scanned.
    void insertLines(int at, int count);
    void removeLines(int at, int count);

    // Puts the highlighter into its state at the start of the line: cleared for the first line,
    // else the range stored for the line before.
    void restoreStartOf(CustomHighlighter& highlighter, int line) const;

    // Scans every line in order from a cleared highlighter and stores each line's range.
    void scanAll(CustomHighlighter& highlighter, const LineSource& lines);

    // Scans from the first line on and stores the ranges until a line ends with the range it
    // already had; lines up to `through` (the last line that an edit inserted or changed) are
    // always scanned. Answers the last line scanned, so that a host knows what to repaint, or
    // first - 1 when the line does not exist.
    int rescan(CustomHighlighter& highlighter, const LineSource& lines, int first, int through);

private:
    Range scanLine(CustomHighlighter& highlighter, const LineSource& lines, int line);

    std::vector<Range> ranges_;
};

}  // namespace tarn::highlight
