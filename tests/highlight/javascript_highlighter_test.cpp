/*
 * Checks the JavaScript highlighter by scanning single lines and comparing each token's text and
 * kind, and the range the line ends in, against expected values. Each LineCase gives a start
 * range, the line, its tokens and the end range, and the parameterised JScriptLines fixture runs
 * every case with the map from kind to attribute name. The plain tests then check the attribute
 * list and its defaults, the language description and identifier bytes, and the sample text. They
 * also check that very long lines scan in one pass and that random bytes from random start ranges
 * scan within the line's bounds. A line's end range is the next line's start range, so a block
 * comment left open stays open on the following line.
 */
#include "highlight/javascript_highlighter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "token_scan.h"

namespace tarn::highlight {
namespace {

using enum JScriptTokenKind;
using namespace std::string_literals;
using namespace std::string_view_literals;

// The attribute each kind is drawn with.
const std::map<JScriptTokenKind, std::string> kAttributeOfKind = {
    {Comment, "Comment"}, {Identifier, "Identifier"}, {Key, "Reserved Word"},
    {Number, "Number"},   {Space, "Space"},           {String, "String"},
    {Symbol, "Symbol"},   {Unknown, "Identifier"},    {NonReservedKey, "Non-reserved Keyword"},
    {Event, "Event"},
};

// The cases work in Range values, so the two scanner states are cast from JScriptRange once here
// and reused as start and end ranges.
constexpr Range kNormal = static_cast<Range>(JScriptRange::Normal);
constexpr Range kInComment = static_cast<Range>(JScriptRange::InComment);

using JScriptCase = LineCase<JScriptTokenKind>;

using JScriptLines = HighlighterLines<JScriptHighlighter, JScriptTokenKind>;

// Runs once for each case of every suite below; the attribute map lets each token's kind be
// matched to the name of the attribute it is drawn with.
TEST_P(JScriptLines, GiveTheirTokensAndRange) {
    expectTokensAndRange(kAttributeOfKind);
}

// Words match only in their exact case: "If" is an identifier, and "onLoad" is an event while
// "onload" is a plain identifier.
INSTANTIATE_TEST_SUITE_P(
    Words, JScriptLines,
    ::testing::Values(
        JScriptCase{kNormal,
                    "if var function If",
                    {{"if", Key},
                     {" ", Space},
                     {"var", Key},
                     {" ", Space},
                     {"function", Key},
                     {" ", Space},
                     {"If", Identifier}},
                    kNormal},
        JScriptCase{kNormal,
                    "document onLoad onload",
                    {{"document", NonReservedKey},
                     {" ", Space},
                     {"onLoad", Event},
                     {" ", Space},
                     {"onload", Identifier}},
                    kNormal},
        // Words that differ only in case share a slot and keep their own kinds.
        JScriptCase{kNormal,
                    "float Float null Null",
                    {{"float", Key},
                     {" ", Space},
                     {"Float", NonReservedKey},
                     {" ", Space},
                     {"null", Key},
                     {" ", Space},
                     {"Null", NonReservedKey}},
                    kNormal},
        // Digits are word bytes that add nothing to the hash: "if2" shares the slot of "if".
        JScriptCase{kNormal,
                    "E e POSITIVE_INFINITY SQRT1_2 if2",
                    {{"E", NonReservedKey},
                     {" ", Space},
                     {"e", Identifier},
                     {" ", Space},
                     {"POSITIVE_INFINITY", NonReservedKey},
                     {" ", Space},
                     {"SQRT1_2", NonReservedKey},
                     {" ", Space},
                     {"if2", Identifier}},
                    kNormal},
        // 10 times "z" sums to 260, beyond the table.
        JScriptCase{kNormal, "zzzzzzzzzz", {{"zzzzzzzzzz", Identifier}}, kNormal},
        // "$" and bytes of 128 and above start no token, so they split words.
        JScriptCase{kNormal,
                    "_x$y caf\xC3\xA9s",
                    {{"_x", Identifier},
                     {"$", Unknown},
                     {"y", Identifier},
                     {" ", Space},
                     {"caf", Identifier},
                     {"\xC3", Unknown},
                     {"\xA9", Unknown},
                     {"s", Identifier}},
                    kNormal}));

// A hexadecimal number takes digits of either case and may carry a fraction, as in "0X1f.5", and
// it stops at the first non-hex byte, so "0xAx" leaves "x" as an identifier. A dot joins a number
// unless another dot follows it: "1..2" splits into four tokens, while "1.2.3." stays whole with
// its trailing dot. There is no exponent, so "1e5" is the number 1 and the identifier "e5".
INSTANTIATE_TEST_SUITE_P(Numbers, JScriptLines,
                         ::testing::Values(JScriptCase{kNormal,
                                                       "x += 1.0;",
                                                       {{"x", Identifier},
                                                        {" ", Space},
                                                        {"+=", Symbol},
                                                        {" ", Space},
                                                        {"1.0", Number},
                                                        {";", Symbol}},
                                                       kNormal},
                                           JScriptCase{kNormal,
                                                       "0x1F 0X1f.5 0xAx",
                                                       {{"0x1F", Number},
                                                        {" ", Space},
                                                        {"0X1f.5", Number},
                                                        {" ", Space},
                                                        {"0xA", Number},
                                                        {"x", Identifier}},
                                                       kNormal},
                                           // "x" is a prefix only right after a leading 0 and
                                           // before a hexadecimal digit.
                                           JScriptCase{kNormal,
                                                       "0xg 00x1 1e5 9abc 0x",
                                                       {{"0", Number},
                                                        {"xg", Identifier},
                                                        {" ", Space},
                                                        {"00", Number},
                                                        {"x1", Identifier},
                                                        {" ", Space},
                                                        {"1", Number},
                                                        {"e5", Identifier},
                                                        {" ", Space},
                                                        {"9", Number},
                                                        {"abc", Identifier},
                                                        {" ", Space},
                                                        {"0", Number},
                                                        {"x", Identifier}},
                                                       kNormal},
                                           JScriptCase{kNormal,
                                                       "1..2 1.2.3.",
                                                       {{"1", Number},
                                                        {".", Symbol},
                                                        {".", Symbol},
                                                        {"2", Number},
                                                        {" ", Space},
                                                        {"1.2.3.", Number}},
                                                       kNormal}));

// Only some byte pairs join into one symbol: operator assignments such as "%=" and "/=", and "&&",
// "++", "--", "||" and "->". In "||=" the "=" stands alone, not as part of a three-byte symbol,
// and five dots give "..." and then two single dots. A NUL byte ends the line, so the "b" after it
// is never scanned, and an empty line gives no tokens and keeps its range.
INSTANTIATE_TEST_SUITE_P(
    Symbols, JScriptLines,
    ::testing::Values(
        // Comparisons are one-byte symbols each.
        JScriptCase{kNormal,
                    "a==b!=c",
                    {{"a", Identifier},
                     {"=", Symbol},
                     {"=", Symbol},
                     {"b", Identifier},
                     {"!", Symbol},
                     {"=", Symbol},
                     {"c", Identifier}},
                    kNormal},
        JScriptCase{kNormal,
                    "%=*=&&&=++--->||=",
                    {{"%=", Symbol},
                     {"*=", Symbol},
                     {"&&", Symbol},
                     {"&=", Symbol},
                     {"++", Symbol},
                     {"--", Symbol},
                     {"->", Symbol},
                     {"||", Symbol},
                     {"=", Symbol}},
                    kNormal},
        JScriptCase{kNormal,
                    "*/%&+-|",
                    {{"*", Symbol},
                     {"/", Symbol},
                     {"%", Symbol},
                     {"&", Symbol},
                     {"+", Symbol},
                     {"-", Symbol},
                     {"|", Symbol}},
                    kNormal},
        JScriptCase{kNormal, ".....", {{"...", Symbol}, {".", Symbol}, {".", Symbol}}, kNormal},
        JScriptCase{kNormal,
                    "(){}[]<>,:;?~",
                    {{"(", Symbol},
                     {")", Symbol},
                     {"{", Symbol},
                     {"}", Symbol},
                     {"[", Symbol},
                     {"]", Symbol},
                     {"<", Symbol},
                     {">", Symbol},
                     {",", Symbol},
                     {":", Symbol},
                     {";", Symbol},
                     {"?", Symbol},
                     {"~", Symbol}},
                    kNormal},
        // No regular-expression literal: its pattern is ordinary code.
        JScriptCase{kNormal,
                    "a/=b/c/g",
                    {{"a", Identifier},
                     {"/=", Symbol},
                     {"b", Identifier},
                     {"/", Symbol},
                     {"c", Identifier},
                     {"/", Symbol},
                     {"g", Identifier}},
                    kNormal},
        JScriptCase{kNormal,
                    "i += @;#\\^`\x7F\xFF",
                    {{"i", Identifier},
                     {" ", Space},
                     {"+=", Symbol},
                     {" ", Space},
                     {"@", Unknown},
                     {";", Symbol},
                     {"#", Unknown},
                     {"\\", Unknown},
                     {"^", Unknown},
                     {"`", Unknown},
                     {"\x7F", Unknown},
                     {"\xFF", Unknown}},
                    kNormal},
        // A TAB continues a space run; line breaks are tokens of their own.
        JScriptCase{kNormal,
                    " \t\x01\x1Fx\r\n\n\r",
                    {{" \t\x01\x1F", Space},
                     {"x", Identifier},
                     {"\r\n", Space},
                     {"\n", Space},
                     {"\r", Space}},
                    kNormal},
        JScriptCase{kNormal, "a\0b"s, {{"a", Identifier}}, kNormal},
        JScriptCase{kNormal, "", {}, kNormal}));

// A backslash keeps the next quote inside the string, and a string closes only at its own kind of
// quote, so double quotes sit inside single-quoted text. Two strings side by side stay two tokens,
// as in "'it''s'". In the last case the carriage return ends the first string, "b" is an
// identifier, and the final quote opens a string that runs to the line end.
INSTANTIATE_TEST_SUITE_P(
    Strings, JScriptLines,
    ::testing::Values(
        JScriptCase{kNormal, "\"a\\\"b\"", {{"\"a\\\"b\"", String}}, kNormal},
        JScriptCase{kNormal, "'it''s'", {{"'it'", String}, {"'s'", String}}, kNormal},
        JScriptCase{kNormal, "'a\"b'\"\"", {{"'a\"b'", String}, {"\"\"", String}}, kNormal},
        // A string ends at the line end and does not go on in the next line.
        JScriptCase{kNormal, "\"abc", {{"\"abc", String}}, kNormal},
        JScriptCase{kNormal, "\"ab\0c\""s, {{"\"ab", String}}, kNormal},
        // Two quotes right after the opening one do not close it: a triple quote opens.
        JScriptCase{kNormal,
                    "'''x' \"\"\"\"",
                    {{"'''x'", String}, {" ", Space}, {"\"\"\"\"", String}},
                    kNormal},
        // The line break that ends a string belongs to it.
        JScriptCase{
            kNormal, "'a\rb'", {{"'a\r", String}, {"b", Identifier}, {"'", String}}, kNormal}));

INSTANTIATE_TEST_SUITE_P(
    Comments, JScriptLines,
    ::testing::Values(
        JScriptCase{kNormal, "/* a", {{"/* a", Comment}}, kInComment},
        JScriptCase{
            kInComment, "b */ c", {{"b */", Comment}, {" ", Space}, {"c", Identifier}}, kNormal},
        JScriptCase{
            kNormal, "a // b */", {{"a", Identifier}, {" ", Space}, {"// b */", Comment}}, kNormal},
        JScriptCase{kNormal, "/*/ x", {{"/*/ x", Comment}}, kInComment},
        JScriptCase{kNormal,
                    "/**/x/* y */",
                    {{"/**/", Comment}, {"x", Identifier}, {"/* y */", Comment}},
                    kNormal},
        JScriptCase{kInComment, "**/\"", {{"**/", Comment}, {"\"", String}}, kNormal},
        JScriptCase{kInComment, "", {}, kInComment},
        JScriptCase{kInComment, "a\0*/"s, {{"a", Comment}}, kInComment},
        // Line breaks inside a line are space tokens, in a comment too.
        JScriptCase{
            kInComment, "a\r\nb*/", {{"a", Comment}, {"\r\n", Space}, {"b*/", Comment}}, kNormal},
        JScriptCase{
            kNormal, "// a\rb", {{"// a", Comment}, {"\r", Space}, {"b", Identifier}}, kNormal}));

// A restored range keeps its low byte; every value but InComment scans like Normal.
INSTANTIATE_TEST_SUITE_P(
    RestoredRanges, JScriptLines,
    ::testing::Values(JScriptCase{0x101, "a", {{"a", Comment}}, kInComment},
                      JScriptCase{5, "a", {{"a", Identifier}}, 5},
                      JScriptCase{kUnscannedRange, "a", {{"a", Identifier}}, 0xFF},
                      JScriptCase{0x1C8, "/* a */", {{"/* a */", Comment}}, kNormal},
                      JScriptCase{7, "/* a", {{"/* a", Comment}}, kInComment}));

// The attribute list comes back sorted by name with nine entries and none for Unknown, which is
// drawn with the Identifier attribute; no attribute has a foreground or background colour by
// default.
TEST(JScriptHighlighter, AttributesInNameOrderWithTheirDefaults) {
    JScriptHighlighter javaScript;
    std::vector<std::string> names;
    for (int i = 0; i < javaScript.attributeCount(); ++i) {
        const HighlighterAttributes& attribute = *javaScript.attributeAt(i);
        names.push_back(attribute.name());
        EXPECT_EQ(attribute.foreground(), clNone) << attribute.name();
        EXPECT_EQ(attribute.background(), clNone) << attribute.name();
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Comment", "Event", "Identifier", "Non-reserved Keyword",
                                        "Number", "Reserved Word", "Space", "String", "Symbol"}));
    // Comments default to italic and the key attribute to bold, while identifiers and strings have
    // no style.
    EXPECT_EQ(javaScript.commentAttri().style(), (FontStyles{fsItalic}));
    EXPECT_EQ(javaScript.keyAttri().style(), (FontStyles{fsBold}));
    EXPECT_EQ(javaScript.identifierAttri().style(), FontStyles{});
    EXPECT_EQ(javaScript.stringAttri().defaultStyle(), FontStyles{});

    // Each generic attribute kind must map to the very attribute object the highlighter holds, so
    // the checks compare addresses.
    const std::pair<GenericAttribute, const HighlighterAttributes*> defaults[] = {
        {GenericAttribute::comment, &javaScript.commentAttri()},
        {GenericAttribute::identifier, &javaScript.identifierAttri()},
        {GenericAttribute::keyword, &javaScript.keyAttri()},
        {GenericAttribute::string, &javaScript.stringAttri()},
        {GenericAttribute::whitespace, &javaScript.spaceAttri()},
        {GenericAttribute::symbol, &javaScript.symbolAttri()},
    };
    for (const auto& [kind, attribute] : defaults)
        EXPECT_EQ(javaScript.defaultAttribute(kind), attribute) << static_cast<int>(kind);

    javaScript.startLine("", 0);
    EXPECT_EQ(javaScript.tokenAttribute(), nullptr) << "the end of the line has an attribute";
}

// The filter counts as stored only after setDefaultFilter has given it a new value. Identifier
// bytes include digits, letters, underscore and the bytes 192 to 255 except 215 and 247, but not
// "$", space or 191.
TEST(JScriptHighlighter, DescribesItsLanguage) {
    JScriptHighlighter javaScript;
    EXPECT_EQ(javaScript.languageName(), "JavaScript");
    EXPECT_EQ(javaScript.defaultFilter(), "Javascript Files (*.js)|*.js");
    EXPECT_FALSE(javaScript.isDefaultFilterStored());
    javaScript.setDefaultFilter("Scripts (*.js)|*.js");
    EXPECT_TRUE(javaScript.isDefaultFilterStored());
    const CharSet chars = javaScript.identifierChars();
    for (const int c : {int('0'), int('Z'), int('_'), int('a'), 192, 214, 216, 246, 248, 255})
        EXPECT_TRUE(chars.contains(static_cast<unsigned char>(c))) << c;
    for (const int c : {int('$'), int(' '), 191, 215, 247})
        EXPECT_FALSE(chars.contains(static_cast<unsigned char>(c))) << c;
}

// Scans the sample text line by line, feeding each line's end range into the next so that comments
// spanning lines are followed; clearRange makes the first line start from a cleared range. Every
// kind but Event must turn up at least once, and the last line must end outside any comment.
TEST(JScriptHighlighter, SampleTextShowsEveryKind) {
    JScriptHighlighter javaScript;
    javaScript.clearRange();
    // The added newline lets the loop's find also yield the last line, which would otherwise be
    // dropped.
    const std::string sample = javaScript.sampleText() + "\n";
    std::vector<int> kinds(kJScriptTokenKindCount);
    std::size_t start = 0;
    for (std::size_t end; (end = sample.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(sample.data() + start, end - start);
        for (const ScannedToken& token :
             scanLine(javaScript, javaScript.currentRange(), line).tokens)
            ++kinds[static_cast<std::size_t>(token.kind)];
    }
    EXPECT_EQ(javaScript.currentRange(), kNormal);
    for (const JScriptTokenKind kind :
         {Comment, Identifier, Key, Number, Space, String, Symbol, Unknown, NonReservedKey})
        EXPECT_GT(kinds[static_cast<std::size_t>(kind)], 0) << static_cast<int>(kind);
}

// A line several megabytes long of one construct scans in one pass: a quadratic scan would
// not finish within the test's time limit.
TEST(JScriptHighlighter, LongLinesOfOneConstruct) {
    JScriptHighlighter javaScript;
    for (const std::string& line :
         {std::string(4 << 20, 'z'), std::string(4 << 20, ' '), "/*" + std::string(4 << 20, '*'),
          "//" + std::string(4 << 20, '/'), "0x" + std::string(4 << 20, 'f'),
          std::string(4 << 20, '1'), "'" + std::string(4 << 20, '\\')}) {
        // Each line is 4 << 20 bytes (4,194,304) of a single construct, such as "0x" followed by
        // hex digits for one number, or a quote followed by backslashes for one string, so it
        // yields at most two tokens.
        const ScannedLine scanned = scanLine(javaScript, kNormal, line);
        EXPECT_LE(scanned.tokens.size(), 2u);
    }
}

// Lines of random bytes from random ranges, each in a buffer of exactly its length, so that
// the sanitizer reports any read past a line's end.
TEST(JScriptHighlighter, AnyBytesFromAnyRange) {
    // Bytes that open or close constructs are mixed with fully random bytes half the time, so even
    // short lines often contain quotes, comment markers, hex prefixes and NUL.
    const std::string_view interesting = "\0\n\r\t /*'\"\\.0xX1fa_z=-"sv;
    // A fixed seed makes every run draw the same bytes, so a failing round can be repeated.
    std::mt19937 random(12);
    JScriptHighlighter javaScript;
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 23; a zero length gives an empty buffer and an empty line.
        const std::size_t length = random() % 24;
        const auto bytes = std::make_unique<char[]>(length);
        for (std::size_t i = 0; i < length; ++i) {
            bytes[i] = random() % 2 ? interesting[random() % interesting.size()]
                                    : static_cast<char>(random());
        }
        // The whole random value becomes the start range, so its bytes above the low one are set
        // too.
        const auto rangeIn = static_cast<Range>(random());
        const ScannedLine scanned = scanLine(javaScript, rangeIn, {bytes.get(), length});
        // The end range may equal the input's low byte, or be Normal or InComment; any other value
        // fails.
        const bool kept = scanned.range == (rangeIn & 0xFF);
        EXPECT_TRUE(kept || scanned.range == kNormal || scanned.range == kInComment)
            << scanned.range;
        // Stops at the first failing round so that a single fault does not flood the output with
        // thousands of reports.
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace tarn::highlight
