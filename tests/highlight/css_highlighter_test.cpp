/*
 * Checks the CSS highlighter line by line. Each parameterized case starts the scanner in a given
 * range and scans one line through the shared HighlighterLines fixture. It then compares the token
 * texts, the kinds by the attribute each is drawn with, and the range the line leaves behind,
 * which is where the next line would start. Plain tests then cover the attribute list and its
 * defaults, the language description, the property table and its hashes, and the sample text. They
 * also cover pieces cut from longer text, random bytes from any restored range, and lines several
 * megabytes long.
 */
#include "highlight/css_highlighter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <set>

#include "highlight/css_tables.h"
#include "token_scan.h"

namespace tarn::highlight {
namespace {

using enum CssTokenKind;
using namespace std::string_literals;

// The attribute each kind is drawn with.
const std::map<CssTokenKind, std::string> kAttributeOfKind = {
    {Comment, "Comment"},
    {Property, "Property"},
    {Key, "Reserved Word"},
    {Space, "Space"},
    {String, "String"},
    {Symbol, "Symbol"},
    {UndefProperty, "Undefined Property"},
    {Value, "Value"},
    {Color, "Color Value"},
    {Number, "Number"},
};

// Turns a CssRange into the plain Range value the highlighter hands out and takes back, so the
// cases can name ranges instead of numbers.
constexpr Range range(CssRange value) {
    return static_cast<Range>(value);
}

// As the cases below bear out, a line stays in Selector until "{". A "{" or "," leads to InBlock,
// a ":" to InValue, a ";" to AfterSemicolon and a "}" back to Selector.
constexpr Range kSelector = range(CssRange::Selector);
constexpr Range kBlock = range(CssRange::InBlock);
constexpr Range kSemicolon = range(CssRange::AfterSemicolon);
constexpr Range kValue = range(CssRange::InValue);

using CssCase = LineCase<CssTokenKind>;

using CssLines = HighlighterLines<CssHighlighter, CssTokenKind>;

// Runs every CssCase instantiated below; kAttributeOfKind gives the attribute name each expected
// kind must be drawn with.
TEST_P(CssLines, GiveTheirTokensAndRange) {
    expectTokensAndRange(kAttributeOfKind);
}

// Range changes across whole declarations. In the first case "body " is one Key token with its
// trailing space, "{" enters the block, "8" is a Number and "pt " a Value. The "}" then returns to
// Selector, so the line ends in the range it began in.
INSTANTIATE_TEST_SUITE_P(
    Rules, CssLines,
    ::testing::Values(
        CssCase{kSelector,
                "body { font-size: 8pt }",
                {{"body ", Key},
                 {"{", Symbol},
                 {" ", Space},
                 {"font-size", Property},
                 {":", Symbol},
                 {" ", Space},
                 {"8", Number},
                 {"pt ", Value},
                 {"}", Symbol}},
                kSelector},
        // A colour and a number leave the range InValue: only ";" ends the value.
        CssCase{kSelector,
                "H1 { color: #000099; made-up-property: 1 }",
                {{"H1 ", Key},
                 {"{", Symbol},
                 {" ", Space},
                 {"color", Property},
                 {":", Symbol},
                 {" ", Space},
                 {"#000099", Color},
                 {";", Symbol},
                 {" ", Space},
                 {"made-up-property", UndefProperty},
                 {":", Symbol},
                 {" ", Space},
                 {"1", Number},
                 {" ", Space},
                 {"}", Symbol}},
                kSelector},
        CssCase{kBlock,
                "color: #abc",
                {{"color", Property}, {":", Symbol}, {" ", Space}, {"#abc", Color}},
                kValue},
        // Selector text takes spaces, commas, colons, "}", ";", quotes and high bytes.
        CssCase{kSelector, "h1, h2 a:hover {", {{"h1, h2 a:hover ", Key}, {"{", Symbol}}, kBlock},
        CssCase{kSelector, "a\"b};\xC3\xA9 c{", {{"a\"b};\xC3\xA9 c", Key}, {"{", Symbol}}, kBlock},
        CssCase{
            kSelector,
            "\ta/b/*c*/d",
            {{"\t", Space}, {"a", Key}, {"/", Symbol}, {"b", Key}, {"/*c*/", Comment}, {"d", Key}},
            kSelector},
        CssCase{kSelector, "", {}, kSelector},
        CssCase{kBlock,
                "font-family: Tahoma, Verdana",
                {{"font-family", Property},
                 {":", Symbol},
                 {" ", Space},
                 {"Tahoma", Value},
                 {",", Symbol},
                 {" ", Space},
                 {"Verdana", Value}},
                kBlock},
        // A value runs to ",", ";", "}" or a line break, whatever lies between.
        CssCase{kValue,
                "url(a/b) x{y:\"z\"#1\t\xFF}",
                {{"url(a/b) x{y:\"z\"#1\t\xFF", Value}, {"}", Symbol}},
                kSelector},
        CssCase{kValue,
                "a\rb;",
                {{"a", Value}, {"\r", Space}, {"b", UndefProperty}, {";", Symbol}},
                kSemicolon},
        CssCase{kValue,
                "'x', y",
                {{"'x'", Value}, {",", Symbol}, {" ", Space}, {"y", Value}},
                kBlock}));

// Property lookup ignores case but not length: "COLOR" and "Color" are properties while "colorx"
// is undefined. A name after ";" is looked up too without leaving AfterSemicolon. In a block a
// single-quoted run is an undefined property while a double-quoted one is a String, and high bytes
// make an undefined property.
INSTANTIATE_TEST_SUITE_P(
    PropertyNames, CssLines,
    ::testing::Values(
        CssCase{kBlock,
                "COLOR:a;Color:b;colorx:c",
                {{"COLOR", Property},
                 {":", Symbol},
                 {"a", Value},
                 {";", Symbol},
                 {"Color", Property},
                 {":", Symbol},
                 {"b", Value},
                 {";", Symbol},
                 {"colorx", UndefProperty},
                 {":", Symbol},
                 {"c", Value}},
                kBlock},
        CssCase{kSemicolon,
                "Border-Top-Color z-index",
                {{"Border-Top-Color", Property}, {" ", Space}, {"z-index", Property}},
                kSemicolon},
        // The name is looked up, but the token runs on to a space, quote, ":", ";" or "}".
        CssCase{kBlock, "color,x{/:", {{"color,x{/", Property}, {":", Symbol}}, kValue},
        // Digits after the name count in the hash and the length: "color2" is no property.
        CssCase{kBlock,
                "color2 -color top",
                {{"color2", UndefProperty},
                 {" ", Space},
                 {"-color", UndefProperty},
                 {" ", Space},
                 {"top", Property}},
                kBlock},
        CssCase{kBlock, "'x'\"y\"", {{"'x'", UndefProperty}, {"\"y\"", String}}, kBlock},
        CssCase{kBlock, "\xC3\xA9t\xC3\xA9", {{"\xC3\xA9t\xC3\xA9", UndefProperty}}, kBlock}));

// A Value token hands the range back to InBlock: "#Fa9g #" gives the Color "#Fa9", then "g #" as a
// Value, and ends in kBlock. "1..2 .5." holds only numbers and stays in InValue. A String stops at
// a line break or the line's end, "\r\n" is one Space token, and a NUL byte ends the scan, so "b"
// after it gives no token.
INSTANTIATE_TEST_SUITE_P(
    NumbersStringsAndSymbols, CssLines,
    ::testing::Values(
        CssCase{kValue, "1.5em", {{"1.5", Number}, {"em", Value}}, kBlock},
        // A dot before another dot ends a number.
        CssCase{kValue,
                "1..2 .5.",
                {{"1", Number}, {"..2", Number}, {" ", Space}, {".5.", Number}},
                kValue},
        CssCase{kValue, "#Fa9g #", {{"#Fa9", Color}, {"g #", Value}}, kBlock},
        CssCase{
            kValue, "\"a;b\" \"c", {{"\"a;b\"", String}, {" ", Space}, {"\"c", String}}, kValue},
        CssCase{kBlock,
                "\"a\nb\"",
                {{"\"a", String}, {"\n", Space}, {"b", UndefProperty}, {"\"", String}},
                kBlock},
        CssCase{
            kBlock, "/ {}", {{"/", Symbol}, {" ", Space}, {"{", Symbol}, {"}", Symbol}}, kSelector},
        CssCase{kBlock,
                " \t\x01 \r\n\n\x7F",
                {{" ", Space},
                 {"\t\x01 ", Space},
                 {"\r\n", Space},
                 {"\n", Space},
                 {"\x7F", UndefProperty}},
                kBlock},
        CssCase{kBlock, "a\0b"s, {{"a", UndefProperty}}, kBlock}));

INSTANTIATE_TEST_SUITE_P(
    Comments, CssLines,
    ::testing::Values(
        CssCase{kSelector, "/*", {{"/*", Comment}}, cssCommentRange(CssRange::Selector)},
        CssCase{cssCommentRange(CssRange::Selector),
                "x */ a {",
                {{"x */", Comment}, {" a ", Key}, {"{", Symbol}},
                kBlock},
        // The range tells where the comment returns to, whatever the instance scanned before.
        CssCase{cssCommentRange(CssRange::InBlock),
                "*/color",
                {{"*/", Comment}, {"color", Property}},
                kBlock},
        CssCase{
            cssCommentRange(CssRange::InValue), "**/x", {{"**/", Comment}, {"x", Value}}, kBlock},
        CssCase{kValue, "/* a */ 1", {{"/* a */", Comment}, {" ", Space}, {"1", Number}}, kValue},
        CssCase{kSemicolon, "/*/", {{"/*/", Comment}}, cssCommentRange(CssRange::AfterSemicolon)},
        CssCase{kBlock, "/**/", {{"/**/", Comment}}, kBlock},
        // A line break right after "/*" ends the token; later ones belong to the comment.
        CssCase{kBlock,
                "/*\rx\n*",
                {{"/*", Comment}, {"\rx\n*", Comment}},
                cssCommentRange(CssRange::InBlock)},
        CssCase{cssCommentRange(CssRange::InBlock), "", {}, cssCommentRange(CssRange::InBlock)},
        CssCase{cssCommentRange(CssRange::InBlock),
                "a\0*/"s,
                {{"a", Comment}},
                cssCommentRange(CssRange::InBlock)}));

// Any value works as a range: its low byte counts, bit 3 opens a comment, and bits 0-2 that name
// no range scan like InBlock.
INSTANTIATE_TEST_SUITE_P(
    RestoredRanges, CssLines,
    ::testing::Values(CssCase{1, "color", {{"color", Property}}, kBlock},
                      CssCase{0, "x:", {{"x", UndefProperty}, {":", Symbol}}, kValue},
                      CssCase{0x1C3, "a", {{"a", Key}}, kSelector},
                      CssCase{-1, "x*/y", {{"x*/", Comment}, {"y", UndefProperty}}, kBlock},
                      CssCase{INT_MIN, "top", {{"top", Property}}, kBlock}));

// The attributes come out sorted by name, including "Text", which no token kind here is drawn
// with. On a fresh highlighter each foreground equals its default and no background is set.
TEST(CssHighlighter, AttributesInNameOrderWithTheirDefaults) {
    struct Expected {
        std::string name;
        FontStyles style;
        highlight::Color foreground;  // not the token kind Color
    };
    const std::vector<Expected> expected = {
        {"Color Value", {}, clNone},
        {"Comment", {}, clNone},
        {"Number", {}, clNone},
        {"Property", {fsBold}, clNone},
        {"Reserved Word", {fsBold}, 0xFF0080},
        {"Space", {}, clNone},
        {"String", {}, clNone},
        {"Symbol", {}, clNone},
        {"Text", {}, clNone},
        {"Undefined Property", {fsBold}, 0xFF0080},
        {"Value", {}, 0xFF8000},
    };
    CssHighlighter css;
    // Checked fatally first, so the loop never indexes past either list.
    ASSERT_EQ(css.attributeCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const HighlighterAttributes& attribute = *css.attributeAt(static_cast<int>(i));
        EXPECT_EQ(attribute.name(), expected[i].name);
        EXPECT_EQ(attribute.style(), expected[i].style) << expected[i].name;
        EXPECT_EQ(attribute.foreground(), expected[i].foreground) << expected[i].name;
        EXPECT_EQ(attribute.background(), clNone) << expected[i].name;
        EXPECT_EQ(attribute.defaultForeground(), expected[i].foreground) << expected[i].name;
    }
    // Only comment, keyword, string and whitespace map to CSS attributes; identifier and symbol
    // have none, so callers get nullptr.
    EXPECT_EQ(css.defaultAttribute(GenericAttribute::comment), &css.commentAttri());
    EXPECT_EQ(css.defaultAttribute(GenericAttribute::keyword), &css.keyAttri());
    EXPECT_EQ(css.defaultAttribute(GenericAttribute::string), &css.stringAttri());
    EXPECT_EQ(css.defaultAttribute(GenericAttribute::whitespace), &css.spaceAttri());
    EXPECT_EQ(css.defaultAttribute(GenericAttribute::identifier), nullptr);
    EXPECT_EQ(css.defaultAttribute(GenericAttribute::symbol), nullptr);
}

// A fresh CSS highlighter counts its filter as not stored, and setting a different one makes it
// stored. Identifier characters include "-", "_", digits and ASCII letters, but not ".", ":", "#"
// or the bytes 192 and 255.
TEST(CssHighlighter, DescribesItsLanguage) {
    CssHighlighter css;
    EXPECT_EQ(css.languageName(), "Cascading Style Sheet");
    EXPECT_EQ(css.defaultFilter(), "Cascading Stylesheets (*.css)|*.css");
    EXPECT_FALSE(css.isDefaultFilterStored());
    css.setDefaultFilter("Style sheets (*.css)|*.css");
    EXPECT_TRUE(css.isDefaultFilterStored());
    const CharSet chars = css.identifierChars();
    for (const char c : std::string_view("-_09AZaz"))
        EXPECT_TRUE(chars.contains(static_cast<unsigned char>(c))) << c;
    for (const int c : {int('.'), int(':'), int('#'), 192, 255})
        EXPECT_FALSE(chars.contains(static_cast<unsigned char>(c))) << c;
}

// Every listed name is found in any case, and the hashes lie where the table was laid out.
TEST(CssHighlighter, KnowsEachListedProperty) {
    // Collects every name of the CSS property list, split with the highlighter's own identifier
    // characters; the count of 122 pins the list's length.
    std::vector<std::string> names;
    forEachKeyword(0, cssPropertyList(), CssHighlighter().identifierChars(),
                   [&](std::string_view name, int) { names.emplace_back(name); });
    ASSERT_EQ(names.size(), 122u);
    std::size_t lowest = SIZE_MAX, highest = 0;
    CssHighlighter css;
    // Each name is scanned alone from InBlock, first as listed and then in upper case, and must
    // come out as a Property both times.
    for (std::string name : names) {
        const std::size_t hash = cssPropertyCandidate(name).hash;
        lowest = std::min(lowest, hash);
        highest = std::max(highest, hash);
        EXPECT_EQ(scanLine(css, kBlock, name).tokens.at(0).kind, int(Property)) << name;
        // Upper-cases only ASCII letters, leaving "-" and every other byte as it is.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
        EXPECT_EQ(scanLine(css, kBlock, name).tokens.at(0).kind, int(Property)) << name;
    }
    // The smallest and largest hash over all listed names; a change to the list or to the hash in
    // cssPropertyCandidate moves them.
    EXPECT_EQ(lowest, 29u);
    EXPECT_EQ(highest, 258u);
}

// Scans the sample line by line from a cleared range, each line starting in the range the previous
// one left. Every token kind must appear, and the last line must end back in Selector.
TEST(CssHighlighter, SampleTextScansInEveryRange) {
    CssHighlighter css;
    css.clearRange();
    // The added "\n" lets the loop below, which only takes text before a line break, scan the last
    // line as well.
    const std::string sample = css.sampleText() + "\n";
    std::set<int> kinds;
    std::size_t start = 0;
    for (std::size_t end; (end = sample.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(sample.data() + start, end - start);
        // scanLine leaves the highlighter in the line's end range, so currentRange() carries it to
        // the next line.
        for (const ScannedToken& token : scanLine(css, css.currentRange(), line).tokens)
            kinds.insert(token.kind);
    }
    EXPECT_EQ(kinds, (std::set<int>{int(Comment), int(Property), int(Key), int(Space), int(String),
                                    int(Symbol), int(UndefProperty), int(Value), int(Color),
                                    int(Number)}));
    EXPECT_EQ(css.currentRange(), kSelector);
}

// A piece of a longer text, as the multi-language highlighter hands it: the bytes after the
// piece are never read.
TEST(CssHighlighter, StopsAtTheEndOfItsPiece) {
    const struct {
        Range in;
        std::string_view text;
        std::size_t pieceLength;
        std::string lastToken;
        Range out;
    } cases[] = {
        {kBlock, "/**/", 2, "/*", cssCommentRange(CssRange::InBlock)},
        {cssCommentRange(CssRange::InBlock), "a*/", 2, "a*", cssCommentRange(CssRange::InBlock)},
        {kValue, "#abc", 3, "#ab", kValue},
        {kValue, "1..", 2, "1.", kValue},
        {kValue, "\"ab\"", 3, "\"ab", kValue},
        {kBlock, "color:", 5, "color", kBlock},
        {kSelector, "ab{", 2, "ab", kSelector},
        {kBlock, "\r\n", 1, "\r", kBlock},
    };
    for (const auto& test : cases) {
        CssHighlighter css;
        // substr on the string_view keeps the rest of the text in memory right after the piece, so
        // a read past its end would show as a longer last token or a different range.
        const ScannedLine scanned = scanLine(css, test.in, test.text.substr(0, test.pieceLength));
        ASSERT_FALSE(scanned.tokens.empty()) << test.text;
        EXPECT_EQ(scanned.tokens.back().text, test.lastToken) << test.text;
        EXPECT_EQ(scanned.range, test.out) << test.text;
    }
}

// Random bytes from every restored range, line after line as a host scans them: the tokens
// cover each line, and every range handed out is one the highlighter produces. Each line is a
// block of its own size, so the sanitizer sees any read past it.
TEST(CssHighlighter, AnyBytesFromAnyRange) {
    // The four plain ranges and the four comment ranges that return to them; any other range from
    // a line fails the check below.
    const std::set<Range> produced = {kBlock,
                                      kSelector,
                                      kSemicolon,
                                      kValue,
                                      cssCommentRange(CssRange::InBlock),
                                      cssCommentRange(CssRange::Selector),
                                      cssCommentRange(CssRange::AfterSemicolon),
                                      cssCommentRange(CssRange::InValue)};
    // A fixed seed makes every run scan the same lines.
    std::mt19937 random(12);
    // Three bytes in four come from CSS punctuation, digits, letters, whitespace and high bytes;
    // the fourth is any byte at all.
    const std::string_view alphabet = "/*{};:,.#\"'-09az \t\r\n\x80\xFF";
    CssHighlighter css;
    // Start values run from -1 to 298 and then INT_MAX, so restored ranges include a negative
    // number, values above a byte and the largest int.
    for (int start = -1; start < 300; ++start) {
        Range carried = start == 299 ? INT_MAX : start;
        for (int line = 0; line < 8; ++line) {
            // Lines are 0 to 39 bytes long, empty ones included, each in a heap block of exactly
            // that size.
            std::vector<char> bytes(random() % 40);
            for (char& byte : bytes)
                byte = random() % 4 == 0 ? char(random()) : alphabet[random() % alphabet.size()];
            const ScannedLine scanned =
                scanLine(css, carried, std::string_view(bytes.data(), bytes.size()));
            // Stops at the first failure, whether from scanLine's own checks or from the range
            // check of an earlier line, so one fault is not reported again for every later line.
            ASSERT_FALSE(::testing::Test::HasFailure());
            EXPECT_TRUE(produced.contains(scanned.range)) << scanned.range;
            // The end range of each line starts the next, as a host scanning a document passes it
            // on.
            carried = scanned.range;
        }
    }
}

// A line several megabytes long of one construct scans in one pass: a quadratic scan would
// not finish within the test's time limit.
TEST(CssHighlighter, LongLinesOfOneConstruct) {
    // 4 << 20 is 4,194,304 bytes.
    const std::string many(4 << 20, 'z');
    const struct {
        Range in;
        std::string line;
    } cases[] = {
        {kSelector, many},
        {kBlock, many},
        {kBlock, "a{" + many + ":" + many},
        {kValue, many},
        {kSelector, "/*" + std::string(4 << 20, '*')},
        {kValue, "\"" + many},
        {kValue, "#" + std::string(4 << 20, 'a')},
        {kValue, std::string(4 << 20, '1')},
        {kBlock, std::string(4 << 20, '\x01')},
    };
    CssHighlighter css;
    // The bound of six tokens also keeps each long run from splitting into many tokens.
    for (const auto& test : cases)
        EXPECT_LE(scanLine(css, test.in, test.line).tokens.size(), 6u);
}

}  // namespace
}  // namespace tarn::highlight
