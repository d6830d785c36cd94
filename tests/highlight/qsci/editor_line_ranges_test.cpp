/*
 * Checks EditorLineRanges, which keeps a range for each document line and marks lines that need a
 * scan. An edit is reported in two steps: beginEdit with the changed lines and the line count
 * before, then finishEdit with the count after. Lines past the edit shift with their ranges, added
 * lines start unscanned, and counts that don't fit the edit reset every line.
 */
#include "highlight/qsci/editor_line_ranges.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn::highlight::qsci {
namespace {

// Ranges 10, 11, ... stored on every line of a document of `count` lines.
EditorLineRanges scanned(int count) {
    EditorLineRanges lines;
    lines.reset(count);
    for (int line = 0; line < count; ++line)
        lines.store(line, 10 + line);
    return lines;
}

std::vector<Range> rangesOf(const EditorLineRanges& lines) {
    std::vector<Range> ranges;
    for (int line = 0; line < lines.lineCount(); ++line)
        ranges.push_back(lines.rangeAt(line));
    return ranges;
}

std::vector<int> linesNeedingScan(const EditorLineRanges& lines) {
    std::vector<int> result;
    // firstNeedingScan returns lineCount when no line from the given one on needs a scan, which
    // ends the loop.
    for (int line = lines.firstNeedingScan(0); line < lines.lineCount();
         line = lines.firstNeedingScan(line + 1))
        result.push_back(line);
    return result;
}

constexpr Range u = kUnscannedRange;

TEST(EditorLineRanges, ChangedLinesAreScannedAgainAndAddedOnesAreUnscanned) {
    const struct {
        const char* what;
        int first, last, countAfter;
        std::vector<Range> ranges;
        std::vector<int> toScan;
    } cases[] = {
        {"within a line", 2, 2, 4, {10, 11, 12, 13}, {2}},
        {"two lines added", 1, 1, 6, {10, 11, u, u, 12, 13}, {1, 2, 3}},
        // One line is left: it ends as the last changed line did.
        {"three lines joined", 1, 3, 2, {10, 13}, {1}},
        {"the last line joined", 2, 3, 3, {10, 11, 13}, {2}},
        // A deletion from the line feed of a CR LF on leaves the carriage return as a break.
        {"two lines changed", 1, 2, 4, {10, 11, u, 13}, {1, 2}},
        {"more lines removed than changed", 3, 3, 2, {u, u}, {0, 1}},
        {"outside the document", 7, 7, 4, {u, u, u, u}, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        EditorLineRanges lines = scanned(4);
        lines.beginEdit(c.first, c.last, 4);
        lines.finishEdit(c.countAfter);
        EXPECT_EQ(rangesOf(lines), c.ranges) << c.what;
        EXPECT_EQ(linesNeedingScan(lines), c.toScan) << c.what;
    }
}

TEST(EditorLineRanges, AnEditIsTakenIntoAccountWhenTheNextOneBegins) {
    EditorLineRanges lines = scanned(3);
    lines.beginEdit(0, 0, 3);
    lines.beginEdit(3, 3, 4);  // the first edit added a line after line 0
    lines.finishEdit(4);
    EXPECT_EQ(rangesOf(lines), (std::vector<Range>{10, u, 11, 12}));
    EXPECT_EQ(linesNeedingScan(lines), (std::vector<int>{0, 1, 3}));
    lines.finishEdit(4);  // nothing pending: nothing changes
    EXPECT_EQ(linesNeedingScan(lines), (std::vector<int>{0, 1, 3}));
}

TEST(EditorLineRanges, ALineCountThatDoesNotFollowStartsAnew) {
    EditorLineRanges lines = scanned(3);
    // No edit was begun and 5 differs from 3, so each of the five lines is unscanned.
    lines.finishEdit(5);
    EXPECT_EQ(rangesOf(lines), (std::vector<Range>(5, u)));
}

TEST(EditorLineRanges, StoringTellsWhetherTheRangeIsTheOldOne) {
    EditorLineRanges lines = scanned(3);
    lines.markForScan(1);
    EXPECT_TRUE(lines.needsScan(1));
    EXPECT_TRUE(lines.store(1, 11));
    EXPECT_FALSE(lines.needsScan(1));
    EXPECT_FALSE(lines.store(1, 20));
    EXPECT_EQ(lines.rangeAt(1), 20);
    // Lines outside the document read as range 0.
    EXPECT_EQ(lines.rangeAt(-1), 0);
    EXPECT_EQ(lines.rangeAt(3), 0);
    EXPECT_EQ(lines.firstNeedingScan(0), 3);
}

}  // namespace
}  // namespace tarn::highlight::qsci
