#include "highlight/qsci/editor_line_ranges.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tarn::highlight::qsci {

Range EditorLineRanges::rangeAt(int line) const {
    if (line < 0 || line >= lineCount()) return 0;
    return ranges_[static_cast<std::size_t>(line)];
}

bool EditorLineRanges::needsScan(int line) const {
    return line >= 0 && line < lineCount() && needsScan_[static_cast<std::size_t>(line)];
}

int EditorLineRanges::firstNeedingScan(int from) const {
    from = std::clamp(from, 0, lineCount());
    const std::uint8_t* start = needsScan_.data() + from;
    const auto* found = static_cast<const std::uint8_t*>(
        std::memchr(start, 1, static_cast<std::size_t>(lineCount() - from)));
    return found ? from + static_cast<int>(found - start) : lineCount();
}

void EditorLineRanges::reset(int lineCount) {
    const auto count = static_cast<std::size_t>(std::max(lineCount, 0));
    ranges_.assign(count, kUnscannedRange);
    needsScan_.assign(count, 1);
    pendingEdit_.reset();
}

void EditorLineRanges::beginEdit(int first, int last, int lineCount) {
    finishEdit(lineCount);
    pendingEdit_ = Edit{first, last, lineCount};
}

// The changed lines become as many lines as the line count says, all to be scanned. The first
// keeps the range at its end, so that a rescan can stop right after it, and the others are new
// (unscanned); a change that leaves one line keeps the range of the last changed line, from which
// the line after it was styled. A line count that does not follow from the ranges means that a
// change went unnoticed: then every line is scanned anew.
void EditorLineRanges::finishEdit(int lineCount) {
    if (!pendingEdit_) {
        if (lineCount != this->lineCount()) reset(lineCount);
        return;
    }
    const Edit edit = *std::exchange(pendingEdit_, std::nullopt);
    const int block = edit.last - edit.first + 1 + lineCount - edit.lineCountBefore;
    if (edit.lineCountBefore != this->lineCount() || edit.first < 0 || edit.last < edit.first ||
        edit.last >= this->lineCount() || block < 1) {
        reset(lineCount);
        return;
    }
    const auto first = static_cast<std::size_t>(edit.first);
    const Range kept = ranges_[block == 1 ? static_cast<std::size_t>(edit.last) : first];
    const std::ptrdiff_t added = block - (edit.last - edit.first + 1);
    const auto at = static_cast<std::ptrdiff_t>(first) + 1;
    if (added > 0) {
        ranges_.insert(ranges_.begin() + at, static_cast<std::size_t>(added), kUnscannedRange);
        needsScan_.insert(needsScan_.begin() + at, static_cast<std::size_t>(added), 1);
    } else if (added < 0) {
        ranges_.erase(ranges_.begin() + at, ranges_.begin() + at - added);
        needsScan_.erase(needsScan_.begin() + at, needsScan_.begin() + at - added);
    }
    std::fill_n(ranges_.begin() + at, block - 1, kUnscannedRange);
    std::fill_n(needsScan_.begin() + static_cast<std::ptrdiff_t>(first), block, 1);
    ranges_[first] = kept;
}

bool EditorLineRanges::store(int line, Range range) {
    Range& stored = ranges_[static_cast<std::size_t>(line)];
    const bool unchanged = stored == range;
    stored = range;
    needsScan_[static_cast<std::size_t>(line)] = 0;
    return unchanged;
}

void EditorLineRanges::markForScan(int line) {
    if (line >= 0 && line < lineCount()) needsScan_[static_cast<std::size_t>(line)] = 1;
}

void EditorLineRanges::restoreStartOf(CustomHighlighter& highlighter, int line) const {
    if (line <= 0)
        highlighter.clearRange();
    else
        highlighter.restoreRange(rangeAt(line - 1));
}

}  // namespace tarn::highlight::qsci
