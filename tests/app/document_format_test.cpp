/*
 * Checks the byte-level helpers that describe a document: which line-break style it uses, how its
 * breaks are rewritten to one style, whether its bytes are valid UTF-8, and the combined result of
 * detectDocumentFormat. Each test loops over a table of inputs and expected results and streams
 * the input bytes with every expectation, so a failure shows which case broke.
 */
#include "app/document_format.h"

#include <gtest/gtest.h>

namespace tarn::app {
namespace {

// Text with only CR LF pairs gives CrLf, only lone LF gives Lf, and only lone CR gives Cr. Once
// two kinds occur, the result is CrLf: "a\nb\rc" has one lone LF and one lone CR and still gives
// CrLf. Text with no break at all, including empty text, gets nativeLineBreakStyle().
TEST(DocumentFormat, LineBreakStyleFollowsTheBreaksThatOccur) {
    const struct {
        std::string_view bytes;
        LineBreakStyle style;
    } cases[] = {
        {"a\r\nb\r\n", LineBreakStyle::CrLf},
        {"a\nb", LineBreakStyle::Lf},
        {"a\rb\r", LineBreakStyle::Cr},
        {"a\nb\r\nc", LineBreakStyle::CrLf},  // mixed: both occur
        {"a\nb\rc", LineBreakStyle::CrLf},    // lone CR and lone LF also count as both
        {"no break", DocumentFormat::nativeLineBreakStyle()},
        {"", DocumentFormat::nativeLineBreakStyle()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detectLineBreakStyle(c.bytes), c.style) << c.bytes;
}

// A CR LF pair counts as one break and a lone CR as another. So "a\r\r\nb" has two breaks and
// becomes "a\n\nb" in Lf. Text already in the target style comes back unchanged. The NUL case uses
// explicit lengths so the literal keeps the byte after x.
TEST(DocumentFormat, NormalizingKeepsUniformTextsAndRewritesMixedOnes) {
    const struct {
        std::string_view bytes;
        LineBreakStyle style;
        std::string_view expected;
    } cases[] = {
        {"a\r\nb\r\n", LineBreakStyle::CrLf, "a\r\nb\r\n"},
        {"a\nb", LineBreakStyle::Lf, "a\nb"},
        {"a\r\r", LineBreakStyle::Cr, "a\r\r"},
        {"", LineBreakStyle::CrLf, ""},
        {"\n", LineBreakStyle::CrLf, "\r\n"},
        {"a\nb\r\nc\rd", LineBreakStyle::CrLf, "a\r\nb\r\nc\r\nd"},
        {"a\r\r\nb", LineBreakStyle::Lf, "a\n\nb"},  // CR, then a CR LF pair
        {"a\r\nb\n", LineBreakStyle::Cr, "a\rb\r"},
        {std::string_view("x\0\ny", 4), LineBreakStyle::CrLf, std::string_view("x\0\r\ny", 5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeLineBreaks(c.bytes, c.style), c.expected) << c.bytes;
}

// Valid cases cover two-, three- and four-byte sequences, a leading BOM and an embedded NUL.
// Rejected cases are Latin-1, a cut-off sequence, overlong forms, a surrogate, a code point above
// U+10FFFF and a five-byte lead byte. The last case puts its stray continuation byte after eight
// ASCII bytes, past the fast path its comment names.
TEST(DocumentFormat, Utf8ValidationFollowsTheStandard) {
    const struct {
        std::string_view bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII that is longer than eight bytes", true},
        {"caf\xC3\xA9", true},
        {"\xE2\x82\xAC and \xF0\x9F\x98\x80", true},
        {"\xEF\xBB\xBF<html>", true},
        {std::string_view("nul\0byte", 8), true},
        {"caf\xE9", false},               // Latin-1
        {"\xC3", false},                  // cut short
        {"\xC0\xAF", false},              // overlong
        {"\xE0\x80\xAF", false},          // overlong
        {"\xED\xA0\x80", false},          // surrogate
        {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},  // five-byte form
        {"abcdefgh\x80", false},          // stray continuation after the fast path
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}

// A lone 0xE9 is no valid UTF-8, so the text is classed SingleByte. Line-break detection does not
// depend on the encoding, so the same bytes still give CrLf.
TEST(DocumentFormat, EncodingIsSingleByteForAnythingButValidUtf8) {
    EXPECT_EQ(detectDocumentFormat("caf\xC3\xA9").encoding, TextEncoding::Utf8);
    EXPECT_EQ(detectDocumentFormat("caf\xE9\r\n").encoding, TextEncoding::SingleByte);
    EXPECT_EQ(detectDocumentFormat("caf\xE9\r\n").lineBreaks, LineBreakStyle::CrLf);
}

}  // namespace
}  // namespace tarn::app
