#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "highlight/custom_highlighter.h"

namespace tarn::highlight::qsci {

// The range at the end of each line of the editor's document, and which lines must be scanned
// again: lines whose text changed, inserted lines (which hold kUnscannedRange until scanned)
// and lines whose start state may differ from the one they were scanned with. A line that needs
// no scan was scanned from the range now stored for the line before it, so its style bytes in
// the editor are right as long as the lines before it are.
//
// The editor announces each change before it happens; the change's effect on the line list is
// taken into account when the next change is announced or before the ranges are used again,
// once the editor's new line count is known.
class EditorLineRanges {
public:
    int lineCount() const { return static_cast<int>(ranges_.size()); }
    // The range stored at the end of the line; 0 outside the document.
    Range rangeAt(int line) const;
    bool needsScan(int line) const;
    // The first line from `from` on that must be scanned, or lineCount() when none.
    int firstNeedingScan(int from) const;

    // Forgets every range: the document has `lineCount` lines, none of them scanned.
    void reset(int lineCount);

    // A change of the lines `first` to `last` is about to happen, in a document that has
    // `lineCount` lines now (the change announced before it, if any, has happened).
    void beginEdit(int first, int last, int lineCount);
    // Takes the change announced last into account, now that the document has `lineCount` lines.
    void finishEdit(int lineCount);

    // Stores a line's newly scanned range; answers whether it is the range the line had.
    bool store(int line, Range range);
    void markForScan(int line);

    // Puts the highlighter into its state at the start of the line: cleared for the first line,
    // else the range stored for the line before.
    void restoreStartOf(CustomHighlighter& highlighter, int line) const;

private:
    std::vector<Range> ranges_;
    std::vector<std::uint8_t> needsScan_;  // 1: scan the line again

    struct Edit {
        int first;
        int last;
        int lineCountBefore;
    };
    std::optional<Edit> pendingEdit_;  // announced, not yet taken into account
};

}  // namespace tarn::highlight::qsci
