/*
 * Tests LineRangeStore, which holds for each line the range the scanner is in at that line's end.
 * scanAll fills every entry, and rescan starts at an edited line and goes on while the given lines
 * remain or stored ranges keep changing. insertLines and removeLines keep the entries aligned with
 * the text, with new entries holding kUnscannedRange. restoreStartOf puts a highlighter into the
 * range a line starts in. The Document helper counts how many lines each scan reads.
 */
#include "highlight/line_range_store.h"

#include <gtest/gtest.h>

#include "highlight/html_highlighter.h"

namespace tarn::highlight {
namespace {

constexpr Range kInText = static_cast<Range>(HtmlRange::InText);
constexpr Range kInComment = static_cast<Range>(HtmlRange::InComment);

// A document of lines with its range store, scanned through an HTML highlighter that counts the
// lines it is given.
struct Document {
    explicit Document(std::vector<std::string> text) : lines(std::move(text)) {}

    std::vector<std::string> lines;
    // Declared after lines, so lines.size() is already set when the store is sized.
    LineRangeStore ranges{static_cast<int>(lines.size())};
    HtmlHighlighter html;
    int scannedLines = 0;

    LineRangeStore::LineSource source() {
        // The lambda holds this, so the Document must stay where it is while a source taken from
        // it is in use.
        return [this](int line) {
            ++scannedLines;
            return std::string_view(lines[static_cast<std::size_t>(line)]);
        };
    }
    std::vector<Range> stored() const {
        std::vector<Range> result;
        for (int line = 0; line < ranges.lineCount(); ++line)
            result.push_back(ranges.rangeAt(line));
        return result;
    }
};

TEST(LineRangeStore, FullScanStoresEveryLinesRange) {
    Document document({"<p>", "<!-- a", "b", "-->", "<a href='x"});
    EXPECT_EQ(document.ranges.rangeAt(0), kUnscannedRange);
    document.ranges.scanAll(document.html, document.source());
    EXPECT_EQ(document.stored(), (std::vector<Range>{kInText, kInComment, kInComment, kInText,
                                                     static_cast<Range>(HtmlRange::SingleQuoted)}));
    // Indexes outside the store read as 0 rather than failing.
    EXPECT_EQ(document.ranges.rangeAt(-1), 0);
    EXPECT_EQ(document.ranges.rangeAt(5), 0);
}

TEST(LineRangeStore, RescanStopsAtTheFirstUnchangedRange) {
    Document document({"<p>", "a", "b", "<!-- c", "d -->"});
    document.ranges.scanAll(document.html, document.source());
    document.scannedLines = 0;
    document.lines[1] = "changed text";
    EXPECT_EQ(document.ranges.rescan(document.html, document.source(), 1, 1), 1);
    EXPECT_EQ(document.scannedLines, 1);
}

TEST(LineRangeStore, RescanFollowsANewlyOpenedComment) {
    Document document({"<p>", "a", "b", "c -->", "d", "e"});
    document.ranges.scanAll(document.html, document.source());
    document.scannedLines = 0;
    document.lines[1] = "<!-- a";
    // Lines 1 and 2 change their range; line 3 closes the comment and ends as it did.
    EXPECT_EQ(document.ranges.rescan(document.html, document.source(), 1, 1), 3);
    EXPECT_EQ(document.scannedLines, 3);
    EXPECT_EQ(document.stored(),
              (std::vector<Range>{kInText, kInComment, kInComment, kInText, kInText, kInText}));
}

TEST(LineRangeStore, RescanRunsPastInsertedAndChangedLines) {
    Document document({"<p>", "a", "b"});
    document.ranges.scanAll(document.html, document.source());
    document.lines.insert(document.lines.begin() + 1, {"x", "y", "<!-- z"});
    document.ranges.insertLines(1, 3);
    EXPECT_EQ(document.ranges.rangeAt(2), kUnscannedRange);
    EXPECT_EQ(document.ranges.rescan(document.html, document.source(), 1, 3), 5);
    EXPECT_EQ(document.stored(),
              (std::vector<Range>{kInText, kInText, kInText, kInComment, kInComment, kInComment}));

    // Lines 1 and 2 are changed without a change of range: the scan still reaches line 3.
    document.lines[1] = "x2";
    document.lines[2] = "y2";
    document.lines[3] = "z";
    EXPECT_EQ(document.ranges.rescan(document.html, document.source(), 1, 3), 5);
    EXPECT_EQ(document.stored(), std::vector<Range>(6, kInText));
}

TEST(LineRangeStore, RemovedLinesTakeTheirRangesAlong) {
    Document document({"<!--", "a", "-->", "b"});
    document.ranges.scanAll(document.html, document.source());
    document.lines.erase(document.lines.begin(), document.lines.begin() + 2);
    document.ranges.removeLines(0, 2);
    EXPECT_EQ(document.ranges.rescan(document.html, document.source(), 0, 0), 0);
    EXPECT_EQ(document.stored(), (std::vector<Range>{kInText, kInText}));
    // Removing past the end trims only the lines that exist, leaving one.
    document.ranges.removeLines(1, 5);
    EXPECT_EQ(document.ranges.lineCount(), 1);
    EXPECT_EQ(document.ranges.rescan(document.html, document.source(), 3, 3), 2);
}

TEST(LineRangeStore, RestoresTheStartOfALine) {
    Document document({"<!--", "a"});
    document.ranges.scanAll(document.html, document.source());
    document.html.restoreRange(kInText);
    document.ranges.restoreStartOf(document.html, 1);
    EXPECT_EQ(document.html.currentRange(), kInComment);
    document.ranges.restoreStartOf(document.html, 0);
    EXPECT_EQ(document.html.currentRange(), kInText);
}

}  // namespace
}  // namespace tarn::highlight
