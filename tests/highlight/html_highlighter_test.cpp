/*
 * Checks the HTML highlighter the same way as the CSS one: parameterized cases scan one line from
 * a starting range and compare the tokens, their kinds by attribute name, and the range left for
 * the next line. Further tests cover the attribute list and defaults, the language description and
 * identifier characters, the sample text and lines several megabytes long. Quoted values,
 * references and comments carry state across line breaks through ranges such as SingleQuoted,
 * EntityPending and InComment.
 */
#include "highlight/html_highlighter.h"

#include <gtest/gtest.h>

#include <map>

#include "token_scan.h"

namespace tarn::highlight {
namespace {

using enum HtmlTokenKind;

// The attribute each kind is drawn with.
const std::map<HtmlTokenKind, std::string> kAttributeOfKind = {
    {Entity, "Escape Ampersand"},
    {Comment, "Comment"},
    {Identifier, "Identifier"},
    {Key, "Reserved Word"},
    {Space, "Space"},
    {Symbol, "Symbol"},
    {Text, "Text"},
    {UnknownTag, "Unknown Word"},
    {Value, "Value"},
};

// Turns an HtmlRange into the plain Range value the cases start and end with.
constexpr Range range(HtmlRange value) {
    return static_cast<Range>(value);
}

using HtmlCase = LineCase<HtmlTokenKind>;

using HtmlLines = HighlighterLines<HtmlHighlighter, HtmlTokenKind>;

// Runs every HtmlCase instantiated below, with kAttributeOfKind naming the attribute each kind
// must be drawn with.
TEST_P(HtmlLines, GiveTheirTokensAndRange) {
    expectTokensAndRange(kAttributeOfKind);
}

// InText lies between tags; InTag is inside a tag that has not reached its ">", as after "<?x".
constexpr Range kText = range(HtmlRange::InText);
constexpr Range kTag = range(HtmlRange::InTag);

// Tag names are looked up without regard to case ("P" is a Key), and the closing "/" is part of
// the name token, so "/H6" and "/optgroup" are keys while "/br" is not. After the name, words are
// identifiers and "=" leads to a Value. "<&" goes back to text, and "?" or a high byte right after
// "<" leaves an empty UnknownTag token before it.
INSTANTIATE_TEST_SUITE_P(
    Tags, HtmlLines,
    ::testing::Values(
        HtmlCase{kText, "<P>", {{"<", Symbol}, {"P", Key}, {">", Symbol}}, kText},
        HtmlCase{kText,
                 "<p><foo>",
                 {{"<", Symbol},
                  {"p", Key},
                  {">", Symbol},
                  {"<", Symbol},
                  {"foo", UnknownTag},
                  {">", Symbol}},
                 kText},
        // 10 times "z" sums to 260, beyond the table: an identifier, without a comparison.
        HtmlCase{kText,
                 "<zzzzzzzzzz>",
                 {{"<", Symbol}, {"zzzzzzzzzz", Identifier}, {">", Symbol}},
                 kText},
        HtmlCase{kText, "<h1>", {{"<", Symbol}, {"h1", Key}, {">", Symbol}}, kText},
        // A digit counts its value in the hash: h7 is 15, the slot of "O", and no tag.
        HtmlCase{kText,
                 "<h7></H6>",
                 {{"<", Symbol},
                  {"h7", UnknownTag},
                  {">", Symbol},
                  {"<", Symbol},
                  {"/H6", Key},
                  {">", Symbol}},
                 kText},
        HtmlCase{kText,
                 "<!DOCTYPE html></optgroup></br></Br0>",
                 {{"<", Symbol},
                  {"!DOCTYPE", Key},
                  {" ", Space},
                  {"html", Identifier},
                  {">", Symbol},
                  {"<", Symbol},
                  {"/optgroup", Key},
                  {">", Symbol},
                  {"<", Symbol},
                  {"/br", UnknownTag},
                  {">", Symbol},
                  {"<", Symbol},
                  {"/Br0", UnknownTag},
                  {">", Symbol}},
                 kText},
        HtmlCase{kText,
                 "<a href=\"x.html\">link</a>",
                 {{"<", Symbol},
                  {"a", Key},
                  {" ", Space},
                  {"href", Identifier},
                  {"=", Symbol},
                  {"\"x.html\"", Value},
                  {">", Symbol},
                  {"link", Text},
                  {"<", Symbol},
                  {"/a", Key},
                  {">", Symbol}},
                 kText},
        // An unquoted value runs to a space or ">"; quotes inside it do not end it.
        HtmlCase{kText,
                 "<b class=big x=a\"b>",
                 {{"<", Symbol},
                  {"b", Key},
                  {" ", Space},
                  {"class", Identifier},
                  {"=", Symbol},
                  {"big", Value},
                  {" ", Space},
                  {"x", Identifier},
                  {"=", Symbol},
                  {"a\"b", Value},
                  {">", Symbol}},
                 kText},
        // A quote that does not follow "=" is part of an identifier.
        HtmlCase{kText,
                 "<b \"x\">",
                 {{"<", Symbol},
                  {"b", Key},
                  {" ", Space},
                  {"\"x", Identifier},
                  {"\"", Identifier},
                  {">", Symbol}},
                 kText},
        HtmlCase{kText, "<?x", {{"<", Symbol}, {"", UnknownTag}, {"?x", Identifier}}, kTag},
        HtmlCase{kText, "<&x", {{"<", Symbol}, {"&", Text}, {"x", Text}}, kText},
        HtmlCase{kText, "<=x>", {{"<", Symbol}, {"=", Symbol}, {"x", Value}, {">", Symbol}}, kText},
        HtmlCase{kText,
                 "\xC3\xA9<\xFF>",
                 {{"\xC3\xA9", Text},
                  {"<", Symbol},
                  {"", UnknownTag},
                  {"\xFF", Identifier},
                  {">", Symbol}},
                 kText},
        // Range 5 has no name and scans like InTag; a restored range keeps its low byte.
        HtmlCase{5, "x=1", {{"x", Identifier}, {"=", Symbol}, {"1", Value}}, kTag},
        HtmlCase{0x1C8, "a", {{"a", Identifier}}, 0xC8}));

// A quote right after "=" opens a value that may run over several lines in SingleQuoted or
// DoubleQuoted, and only the matching quote closes it. A line break inside splits the value with a
// Space token, and an empty line keeps the range.
INSTANTIATE_TEST_SUITE_P(
    Values, HtmlLines,
    ::testing::Values(
        HtmlCase{kText,
                 "<input value='any",
                 {{"<", Symbol},
                  {"input", Key},
                  {" ", Space},
                  {"value", Identifier},
                  {"=", Symbol},
                  {"'any", Value}},
                 range(HtmlRange::SingleQuoted)},
        HtmlCase{
            range(HtmlRange::SingleQuoted), "value'>", {{"value'", Value}, {">", Symbol}}, kText},
        HtmlCase{range(HtmlRange::DoubleQuoted),
                 "x'\ry\">",
                 {{"x'", Value}, {"\r", Space}, {"y\"", Value}, {">", Symbol}},
                 kText},
        HtmlCase{range(HtmlRange::DoubleQuoted), "", {}, range(HtmlRange::DoubleQuoted)},
        HtmlCase{
            range(HtmlRange::AfterEquals), "'", {{"'", Value}}, range(HtmlRange::SingleQuoted)}));

// A reference is an Entity only with its closing ";": "&#169" without one stays text, while "&#x;"
// counts even with no digits. In the second case no reference is found, and the whole line is one
// Text token, with ">", "=" and quotes included.
INSTANTIATE_TEST_SUITE_P(
    TextAndReferences, HtmlLines,
    ::testing::Values(
        HtmlCase{kText, "a &amp; b", {{"a ", Text}, {"&amp;", Entity}, {" b", Text}}, kText},
        HtmlCase{kText, "&amp &AMP; a>b=\"c\"", {{"&amp &AMP; a>b=\"c\"", Text}}, kText},
        // A reference right at the start of a text token leaves that token empty.
        HtmlCase{kText,
                 "&#169;&euro;",
                 {{"", Text}, {"&#169;", Entity}, {"", Text}, {"&euro;", Entity}},
                 kText},
        HtmlCase{kText,
                 "x&#xA9;y&#X2f;",
                 {{"x", Text}, {"&#xA9;", Entity}, {"y", Text}, {"&#X2f;", Entity}},
                 kText},
        HtmlCase{kText, "&#169 z&#x;", {{"&#169", Text}, {" z", Text}, {"&#x;", Entity}}, kText},
        HtmlCase{kText,
                 "\t  x\r\ny",
                 {{"\t  ", Space}, {"x", Text}, {"\r\n", Space}, {"y", Text}},
                 kText},
        // Spaces in text are text; a control character starts a space token.
        HtmlCase{kText, " \t x", {{" ", Text}, {"\t ", Space}, {"x", Text}}, kText},
        HtmlCase{kText, "ab\0<cd", {{"ab", Text}}, kText}, HtmlCase{kText, "", {}, kText},
        // A reference pending from a restored range: "&#" and digits, or only the "&".
        HtmlCase{
            range(HtmlRange::EntityPending), "&#65;a", {{"&#65;", Entity}, {"a", Text}}, kText},
        HtmlCase{range(HtmlRange::EntityPending), "&amp;", {{"&", Text}, {"amp;", Text}}, kText},
        HtmlCase{range(HtmlRange::EntityPending), "&", {{"&", Text}}, kText}));

// "<!--" is a token of its own and the rest of the comment another. A ">" right after it closes
// the comment at once; elsewhere only "-->" on one line does. An open comment carries over as
// InComment, and "<!-" is no comment but a tag in progress.
INSTANTIATE_TEST_SUITE_P(
    Comments, HtmlLines,
    ::testing::Values(
        HtmlCase{kText, "<!-->", {{"<!--", Comment}, {">", Comment}}, kText},
        HtmlCase{
            kText, "<!-- a", {{"<!--", Comment}, {" a", Comment}}, range(HtmlRange::InComment)},
        HtmlCase{range(HtmlRange::InComment), "b -->c", {{"b -->", Comment}, {"c", Text}}, kText},
        HtmlCase{kText, "<!-- a > b -->", {{"<!--", Comment}, {" a > b -->", Comment}}, kText},
        // Dashes of an earlier line do not count.
        HtmlCase{range(HtmlRange::InComment), "->", {{"->", Comment}}, range(HtmlRange::InComment)},
        HtmlCase{range(HtmlRange::InComment), "\r-->", {{"\r", Space}, {"-->", Comment}}, kText},
        HtmlCase{kText, "<!-", {{"<", Symbol}, {"!", UnknownTag}, {"-", Identifier}}, kTag}));

// The attributes come out sorted by name; keyword maps to the Reserved Word attribute, while HTML
// offers none for strings.
TEST(HtmlHighlighter, AttributesInNameOrderWithTheirDefaults) {
    HtmlHighlighter html;
    std::vector<std::string> names;
    for (int i = 0; i < html.attributeCount(); ++i)
        names.push_back(html.attributeAt(i)->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Comment", "Escape Ampersand", "Identifier",
                                               "Reserved Word", "Space", "Symbol", "Text",
                                               "Unknown Word", "Value"}));
    EXPECT_EQ(html.keyAttri().foreground(), 0xFF0080u);
    EXPECT_EQ(html.keyAttri().style(), (FontStyles{fsBold}));
    EXPECT_EQ(html.andAttri().foreground(), 0x00FF00u);
    EXPECT_EQ(html.textAttri().style(), FontStyles{});
    EXPECT_EQ(html.valueAttri().background(), clNone);
    EXPECT_EQ(html.defaultAttribute(GenericAttribute::keyword), &html.keyAttri());
    EXPECT_EQ(html.defaultAttribute(GenericAttribute::string), nullptr);
}

// A fresh HtmlHighlighter counts its filter as stored, and setting this filter makes it not
// stored. Identifier characters cover digits, letters, "_" and the high bytes tested except 191,
// 215 and 247; unlike CSS, "-" is not one.
TEST(HtmlHighlighter, DescribesItsLanguage) {
    HtmlHighlighter html;
    EXPECT_EQ(html.languageName(), "HTML");
    EXPECT_TRUE(html.isDefaultFilterStored());
    html.setDefaultFilter("HTML Documents (*.htm;*.html)|*.htm;*.html");
    EXPECT_FALSE(html.isDefaultFilterStored());
    const CharSet chars = html.identifierChars();
    for (const int c : {int('0'), int('Z'), int('_'), int('a'), 192, 214, 216, 246, 248, 255})
        EXPECT_TRUE(chars.contains(static_cast<unsigned char>(c))) << c;
    for (const int c : {int('-'), int(' '), 191, 215, 247})
        EXPECT_FALSE(chars.contains(static_cast<unsigned char>(c))) << c;
}

// Scans the sample line by line, each line from the range the one before left. Tokens are counted
// in a vector indexed by each kind's value, and every kind must turn up at least once.
TEST(HtmlHighlighter, SampleTextScansInEveryRange) {
    HtmlHighlighter html;
    html.clearRange();
    std::string sample = html.sampleText();
    std::size_t start = 0;
    std::vector<int> kinds(10);
    for (std::size_t end; (end = sample.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(sample.data() + start, end - start);
        for (const ScannedToken& token : scanLine(html, html.currentRange(), line).tokens)
            ++kinds[static_cast<std::size_t>(token.kind)];
    }
    for (const HtmlTokenKind kind :
         {Entity, Comment, Identifier, Key, Symbol, Text, UnknownTag, Value, Space})
        EXPECT_GT(kinds[static_cast<std::size_t>(kind)], 0) << static_cast<int>(kind);
}

// A line several megabytes long of one construct scans in one pass: a quadratic scan would
// not finish within the test's time limit.
TEST(HtmlHighlighter, LongLinesOfOneConstruct) {
    // Each line starts in text. The lines are a long run of text, a tag name, a comment of dashes,
    // a mebibyte of ampersands before "amp", and an unclosed quoted value full of "<". The bound
    // of six tokens keeps each run from splitting into many tokens.
    HtmlHighlighter html;
    for (const std::string& line :
         {std::string(4 << 20, 'a'), "<" + std::string(4 << 20, 'b'),
          "<!--" + std::string(4 << 20, '-'), std::string(1 << 20, '&') + "amp",
          "<a b=\"" + std::string(4 << 20, '<')}) {
        const ScannedLine scanned = scanLine(html, range(HtmlRange::InText), line);
        EXPECT_LE(scanned.tokens.size(), 6u);
    }
}

}  // namespace
}  // namespace tarn::highlight
