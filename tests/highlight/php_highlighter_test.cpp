/*
 * Checks the PHP highlighter line by line: each case restores a range, scans a line with scanLine
 * and compares the tokens' texts, kinds and attribute names and the range handed to the next line.
 * That range carries a multi-line comment, a single- or double-quoted string, or the point just
 * before a variable inside a double-quoted string. Further tests cover the reserved words, the
 * attribute list and its defaults, the language's name, filter and identifier characters, the
 * sample text, multi-megabyte lines of one construct, and random bytes from random ranges.
 */
#include "highlight/php_highlighter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <random>
#include <sstream>

#include "token_scan.h"

namespace tarn::highlight {
namespace {

using enum PhpTokenKind;
using namespace std::literals;

// The attribute each kind is drawn with.
const std::map<PhpTokenKind, std::string> kAttributeOfKind = {
    {Comment, "Comment"}, {Identifier, "Identifier"}, {Key, "Reserved Word"},
    {Number, "Number"},   {Space, "Space"},           {String, "String"},
    {Symbol, "Symbol"},   {Unknown, "Identifier"},    {Variable, "Variable"},
};

// Turns a named PHP range into the plain Range that scanLine and the cases take.
constexpr Range range(PhpRange value) {
    return static_cast<Range>(value);
}

constexpr Range kNormal = range(PhpRange::Normal);
constexpr Range kSingleQuoted = range(PhpRange::SingleQuoted);
constexpr Range kDoubleQuoted = range(PhpRange::DoubleQuoted);
constexpr Range kInComment = range(PhpRange::InComment);
// The range that stands just before an embedded variable in a double-quoted string; cases restore
// it, but the random test checks that no line ends with it.
constexpr Range kInStringVariable = range(PhpRange::InStringVariable);

using PhpCase = LineCase<PhpTokenKind>;

using PhpLines = HighlighterLines<PhpHighlighter, PhpTokenKind>;

// Checks the case's tokens and end range, taking each kind's expected attribute name from
// kAttributeOfKind.
TEST_P(PhpLines, GiveTheirTokensAndRange) {
    expectTokensAndRange(kAttributeOfKind);
}

// Reserved words match in any case and only as whole words, and a "$" before a name, or alone,
// makes a Variable. A byte from 127 up, a backslash or a backtick is an Unknown token of one byte
// each.
INSTANTIATE_TEST_SUITE_P(
    Words, PhpLines,
    ::testing::Values(PhpCase{kNormal,
                              "if IF If $if php",
                              {{"if", Key},
                               {" ", Space},
                               {"IF", Key},
                               {" ", Space},
                               {"If", Key},
                               {" ", Space},
                               {"$if", Variable},
                               {" ", Space},
                               {"php", Identifier}},
                              kNormal},
                      // The slots of the longest reserved words, and two that share a slot.
                      PhpCase{kNormal,
                              "__FILE__ __line__ Highlight_String old_function and do",
                              {{"__FILE__", Key},
                               {" ", Space},
                               {"__line__", Key},
                               {" ", Space},
                               {"Highlight_String", Key},
                               {" ", Space},
                               {"old_function", Key},
                               {" ", Space},
                               {"and", Key},
                               {" ", Space},
                               {"do", Key}},
                              kNormal},
                      // Same hash as "if" and "do"; a hash beyond the last slot; digits in a word.
                      PhpCase{kNormal,
                              "fi od zzzzzzzzz echo2 _",
                              {{"fi", Identifier},
                               {" ", Space},
                               {"od", Identifier},
                               {" ", Space},
                               {"zzzzzzzzz", Identifier},
                               {" ", Space},
                               {"echo2", Identifier},
                               {" ", Space},
                               {"_", Identifier}},
                              kNormal},
                      PhpCase{
                          kNormal, "caf\xE9", {{"caf", Identifier}, {"\xE9", Unknown}}, kNormal},
                      PhpCase{kNormal,
                              "\\`\x7F\xC3\xA9",
                              {{"\\", Unknown},
                               {"`", Unknown},
                               {"\x7F", Unknown},
                               {"\xC3", Unknown},
                               {"\xA9", Unknown}},
                              kNormal},
                      PhpCase{kNormal,
                              "$ $_a1$",
                              {{"$", Variable}, {" ", Space}, {"$_a1", Variable}, {"$", Variable}},
                              kNormal}));

// A number may hold a hex prefix, an exponent, a "-" or a trailing "L", while "1..2" splits into
// two numbers and two symbols. Symbols take the longest operator known, so "===" is "==" then "=",
// and ".=" is two tokens while "/=" is one. Control bytes and TABs join a space run, and a NUL
// ends the line.
INSTANTIATE_TEST_SUITE_P(
    NumbersAndSymbols, PhpLines,
    ::testing::Values(
        PhpCase{kNormal,
                "$x += 1.0;",
                {{"$x", Variable},
                 {" ", Space},
                 {"+=", Symbol},
                 {" ", Space},
                 {"1.0", Number},
                 {";", Symbol}},
                kNormal},
        PhpCase{kNormal,
                "0x1F 1e5 1-2 10L 1..2",
                {{"0x1F", Number},
                 {" ", Space},
                 {"1e5", Number},
                 {" ", Space},
                 {"1-2", Number},
                 {" ", Space},
                 {"10L", Number},
                 {" ", Space},
                 {"1", Number},
                 {".", Symbol},
                 {".", Symbol},
                 {"2", Number}},
                kNormal},
        PhpCase{kNormal,
                "$i <= $n<<=1",
                {{"$i", Variable},
                 {" ", Space},
                 {"<=", Symbol},
                 {" ", Space},
                 {"$n", Variable},
                 {"<<=", Symbol},
                 {"1", Number}},
                kNormal},
        PhpCase{kNormal,
                "===!==<<<",
                {{"==", Symbol},
                 {"=", Symbol},
                 {"!=", Symbol},
                 {"=", Symbol},
                 {"<<", Symbol},
                 {"<", Symbol}},
                kNormal},
        PhpCase{kNormal,
                "=>->&&||>>>=++--",
                {{"=>", Symbol},
                 {"->", Symbol},
                 {"&&", Symbol},
                 {"||", Symbol},
                 {">>", Symbol},
                 {">=", Symbol},
                 {"++", Symbol},
                 {"--", Symbol}},
                kNormal},
        PhpCase{kNormal,
                "%=*=^=&=|=-=.=",
                {{"%=", Symbol},
                 {"*=", Symbol},
                 {"^=", Symbol},
                 {"&=", Symbol},
                 {"|=", Symbol},
                 {"-=", Symbol},
                 {".", Symbol},
                 {"=", Symbol}},
                kNormal},
        PhpCase{kNormal,
                "(),:?@[]{}~a/b/=",
                {{"(", Symbol},
                 {")", Symbol},
                 {",", Symbol},
                 {":", Symbol},
                 {"?", Symbol},
                 {"@", Symbol},
                 {"[", Symbol},
                 {"]", Symbol},
                 {"{", Symbol},
                 {"}", Symbol},
                 {"~", Symbol},
                 {"a", Identifier},
                 {"/", Symbol},
                 {"b", Identifier},
                 {"/=", Symbol}},
                kNormal},
        // A TAB continues a space run; line breaks are tokens of their own, CR LF one.
        PhpCase{
            kNormal,
            " \t\x01x\r\n\n\r",
            {{" \t\x01", Space}, {"x", Identifier}, {"\r\n", Space}, {"\n", Space}, {"\r", Space}},
            kNormal},
        PhpCase{kNormal, "a\0b"s, {{"a", Identifier}}, kNormal},
        PhpCase{kNormal, "", {}, kNormal}));

INSTANTIATE_TEST_SUITE_P(
    Comments, PhpLines,
    ::testing::Values(
        PhpCase{kNormal, "# note", {{"# note", Comment}}, kNormal},
        PhpCase{kNormal, "x// note */", {{"x", Identifier}, {"// note */", Comment}}, kNormal},
        PhpCase{kNormal, "// a\rb", {{"// a", Comment}, {"\r", Space}, {"b", Identifier}}, kNormal},
        PhpCase{kNormal, "/* a */b", {{"/* a */", Comment}, {"b", Identifier}}, kNormal},
        PhpCase{kNormal, "/* a", {{"/* a", Comment}}, kInComment},
        PhpCase{kNormal, "/*/ x", {{"/*/ x", Comment}}, kInComment},
        PhpCase{
            kInComment, "b */ c", {{"b */", Comment}, {" ", Space}, {"c", Identifier}}, kNormal},
        PhpCase{kInComment, "*/", {{"*/", Comment}}, kNormal},
        PhpCase{kInComment, "", {}, kInComment},
        // A line break inside a comment is a space token; the comment goes on after it.
        PhpCase{
            kInComment, "a\r\nb*/", {{"a", Comment}, {"\r\n", Space}, {"b*/", Comment}}, kNormal},
        PhpCase{kInComment, "a\0*/"s, {{"a", Comment}}, kInComment}));

// Quotes open strings that a line end leaves open as kSingleQuoted or kDoubleQuoted; only
// double-quoted strings split around a "$name", and a backslash escapes the next byte, so "\$a"
// and "\"" stay inside the string.
INSTANTIATE_TEST_SUITE_P(
    Strings, PhpLines,
    ::testing::Values(
        PhpCase{kNormal,
                "print \"The number is $number\";",
                {{"print", Key},
                 {" ", Space},
                 {"\"The number is ", String},
                 {"$number", Variable},
                 {"\"", String},
                 {";", Symbol}},
                kNormal},
        PhpCase{
            kNormal,
            "\"\\$a\"'$a''it\\'s'\"a\\\"b\"",
            {{"\"\\$a\"", String}, {"'$a'", String}, {"'it\\'s'", String}, {"\"a\\\"b\"", String}},
            kNormal},
        // An even run of backslashes escapes nothing.
        PhpCase{kNormal, "\"a\\\\\"b", {{"\"a\\\\\"", String}, {"b", Identifier}}, kNormal},
        PhpCase{kNormal, "\"abc", {{"\"abc", String}}, kDoubleQuoted},
        PhpCase{kDoubleQuoted, "", {}, kDoubleQuoted},
        PhpCase{kDoubleQuoted,
                "def\" . 1",
                {{"def\"", String}, {" ", Space}, {".", Symbol}, {" ", Space}, {"1", Number}},
                kNormal},
        PhpCase{kSingleQuoted, "x' y", {{"x'", String}, {" ", Space}, {"y", Identifier}}, kNormal},
        PhpCase{kNormal, "'a$b", {{"'a$b", String}}, kSingleQuoted},
        // The first byte of the text takes part in the escape test.
        PhpCase{kDoubleQuoted, "\\\"x\"", {{"\\\"x\"", String}}, kNormal},
        // A line break ends the string's token (taking the break); the string goes on.
        PhpCase{kNormal,
                "\"ab\r\ncd",
                {{"\"ab\r", String}, {"\n", Space}, {"cd", String}},
                kDoubleQuoted},
        PhpCase{kDoubleQuoted, "\r\nx", {{"\r\n", Space}, {"x", String}}, kDoubleQuoted},
        PhpCase{kDoubleQuoted, "a\0\""s, {{"a", String}}, kDoubleQuoted}));

// Inside double quotes a variable takes "{$...}" or "${...}" braces, "[...]" indexes and "->name"
// steps, and stops before an accessor it cannot close or one holding a variable, which goes back
// to the string. Two variables that meet leave an empty String token between them. "{$b{c}" never
// closes, so it runs to the line end as a Variable and the line leaves kDoubleQuoted.
INSTANTIATE_TEST_SUITE_P(
    EmbeddedVariables, PhpLines,
    ::testing::Values(
        PhpCase{kNormal,
                "\"{$a->b} x\"",
                {{"\"", String}, {"{$a->b}", Variable}, {" x\"", String}},
                kNormal},
        PhpCase{kNormal,
                "\"$a[0]$a[k]\"",
                {{"\"", String},
                 {"$a[0]", Variable},
                 {"", String},
                 {"$a[k]", Variable},
                 {"\"", String}},
                kNormal},
        PhpCase{kNormal,
                "\"$a['k'] $a->b->c ${a}\"",
                {{"\"", String},
                 {"$a['k']", Variable},
                 {" ", String},
                 {"$a->b->c", Variable},
                 {" ", String},
                 {"${a}", Variable},
                 {"\"", String}},
                kNormal},
        PhpCase{
            kNormal,
            "\"$a[$i]\"",
            {{"\"", String}, {"$a", Variable}, {"[", String}, {"$i", Variable}, {"]\"", String}},
            kNormal},
        PhpCase{kNormal,
                "\"$a[0][x]->y['z']->\"",
                {{"\"", String}, {"$a[0][x]->y['z']", Variable}, {"->\"", String}},
                kNormal},
        // Unclosed accessors leave the token at the name.
        PhpCase{kNormal,
                "\"$a[b $c['d\"",
                {{"\"", String},
                 {"$a", Variable},
                 {"[b ", String},
                 {"$c", Variable},
                 {"['d\"", String}},
                kNormal},
        PhpCase{kNormal,
                "\"{${a}} {$b{c}\"",
                {{"\"", String}, {"{${a}}", Variable}, {" ", String}, {"{$b{c}\"", Variable}},
                kDoubleQuoted},
        // Not a variable: "$" without a name, and an escaped "{$"; "$1" is one.
        PhpCase{kNormal, "\"$ $\"", {{"\"$ $\"", String}}, kNormal},
        PhpCase{kNormal,
                "\"\\{$a} $1\"",
                {{"\"\\{$a} ", String}, {"$1", Variable}, {"\"", String}},
                kNormal},
        PhpCase{
            kDoubleQuoted, "{$a}\"", {{"", String}, {"{$a}", Variable}, {"\"", String}}, kNormal},
        // A restored range before an embedded variable, or before anything else.
        PhpCase{kInStringVariable, "$a\"", {{"$a", Variable}, {"\"", String}}, kNormal},
        PhpCase{kInStringVariable, "x\"", {{"x\"", String}}, kNormal},
        PhpCase{kInStringVariable, "{", {{"{", String}}, kDoubleQuoted},
        PhpCase{kInStringVariable, "", {}, kDoubleQuoted}));

// 0x102 read by its low byte closes a double-quoted string at "\""; 5 and -1 have no named range,
// so those lines start as code and "'" opens a new string.
INSTANTIATE_TEST_SUITE_P(RestoredRanges, PhpLines,
                         ::testing::Values(
                             // A restored range keeps its low byte; a value without a name is code.
                             PhpCase{0x102, "a\"", {{"a\"", String}}, kNormal},
                             PhpCase{5, "'", {{"'", String}}, kSingleQuoted},
                             PhpCase{-1, "a", {{"a", Identifier}}, kNormal},
                             PhpCase{kSingleQuoted, "", {}, kSingleQuoted}));

// Every reserved word in any case is one Key token; one letter more makes it an identifier.
TEST(PhpHighlighter, ReservedWords) {
    std::istringstream words(
        "__FILE__ __LINE__ and array break case cfunction class const continue default die do "
        "double echo else elseif empty endfor endif endswitch endwhile eval exit extends false "
        "float for foreach function global highlight_file highlight_string if include int integer "
        "isset list new object old_function or print real require return show_source static "
        "string switch true unset var while xor");
    PhpHighlighter php;
    int count = 0;
    // count advances once per word read, so it ends at the number of words in the list.
    for (std::string word; words >> word; ++count) {
        std::string upper = word;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& text : {word, upper}) {
            EXPECT_EQ(scanLine(php, kNormal, text).tokens,
                      (std::vector<ScannedToken>{{text, int(Key), "Reserved Word"}}));
        }
        // A reserved word with one more letter is an Identifier, not a Key.
        const std::string longer = word + "s";
        EXPECT_EQ(scanLine(php, kNormal, longer).tokens,
                  (std::vector<ScannedToken>{{longer, int(Identifier), "Identifier"}}));
    }
    // Guards the list itself: all 56 words must be read.
    EXPECT_EQ(count, 56);
}

// Attributes are listed in name order, none with a colour; only Comment is italic and Reserved
// Word bold, as both current and default style.
TEST(PhpHighlighter, AttributesInNameOrderWithTheirDefaults) {
    PhpHighlighter php;
    std::vector<std::string> names;
    for (int i = 0; i < php.attributeCount(); ++i) {
        const HighlighterAttributes& attribute = *php.attributeAt(i);
        names.push_back(attribute.name());
        EXPECT_EQ(attribute.foreground(), clNone) << attribute.name();
        EXPECT_EQ(attribute.background(), clNone) << attribute.name();
        const FontStyles style = attribute.name() == "Comment"         ? FontStyles{fsItalic}
                                 : attribute.name() == "Reserved Word" ? FontStyles{fsBold}
                                                                       : FontStyles{};
        EXPECT_EQ(attribute.style(), style) << attribute.name();
        EXPECT_EQ(attribute.defaultStyle(), style) << attribute.name();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Comment", "Identifier", "Number", "Reserved Word",
                                               "Space", "String", "Symbol", "Variable"}));
    // Each generic attribute kind maps to the PHP attribute that plays that part; Number and
    // Variable are not in this table.
    const std::pair<GenericAttribute, const HighlighterAttributes*> defaults[] = {
        {GenericAttribute::comment, &php.commentAttri()},
        {GenericAttribute::identifier, &php.identifierAttri()},
        {GenericAttribute::keyword, &php.keyAttri()},
        {GenericAttribute::string, &php.stringAttri()},
        {GenericAttribute::whitespace, &php.spaceAttri()},
        {GenericAttribute::symbol, &php.symbolAttri()},
    };
    for (const auto& [kind, attribute] : defaults)
        EXPECT_EQ(php.defaultAttribute(kind), attribute) << static_cast<int>(kind);
}

// At the end of an empty line the current token is of the End kind, which has no attribute to draw
// with.
TEST(PhpHighlighter, EndTokenHasNoAttribute) {
    PhpHighlighter php;
    php.clearRange();
    php.startLine("", 0);
    EXPECT_TRUE(php.atLineEnd());
    EXPECT_EQ(php.tokenKind(), static_cast<int>(End));
    EXPECT_EQ(php.tokenAttribute(), nullptr);
}

TEST(PhpHighlighter, DescribesItsLanguage) {
    PhpHighlighter php;
    EXPECT_EQ(php.languageName(), "PHP");
    // The filter is a description and its patterns separated by "|"; it counts as stored only once
    // set to another value.
    EXPECT_EQ(php.defaultFilter(),
              "PHP Files (*.php;*.php3;*.phtml;*.inc)|*.php;*.php3;*.phtml;*.inc");
    EXPECT_FALSE(php.isDefaultFilterStored());
    php.setDefaultFilter("PHP Files (*.php)|*.php");
    EXPECT_TRUE(php.isDefaultFilterStored());
    const CharSet chars = php.identifierChars();
    // The sampled bytes show digits, letters, "_" and bytes from 192 up as identifier characters,
    // except 215 and 247; "$", "-", space and 191 are not.
    for (const int c :
         {int('0'), int('9'), int('Z'), int('_'), int('a'), 192, 214, 216, 246, 248, 255})
        EXPECT_TRUE(chars.contains(static_cast<unsigned char>(c))) << c;
    for (const int c : {int('$'), int('-'), int(' '), 191, 215, 247})
        EXPECT_FALSE(chars.contains(static_cast<unsigned char>(c))) << c;
}

// Scans the sample text as a document, each line from the range the previous one left, and
// requires every kind but Unknown to appear at least once.
TEST(PhpHighlighter, SampleTextShowsEveryKind) {
    PhpHighlighter php;
    php.clearRange();
    // The appended "\n" lets the loop below also take the last line, which has no break after it.
    const std::string sample = php.sampleText() + "\n";
    std::vector<int> kinds(kPhpTokenKindCount);
    std::size_t start = 0;
    // Each line excludes its "\n", and start moves past it.
    for (std::size_t end; (end = sample.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(sample.data() + start, end - start);
        for (const ScannedToken& token : scanLine(php, php.currentRange(), line).tokens)
            ++kinds[static_cast<std::size_t>(token.kind)];
    }
    // The sample must leave no string or comment open at its end.
    EXPECT_EQ(php.currentRange(), kNormal);
    for (const PhpTokenKind kind :
         {Comment, Identifier, Key, Number, Space, String, Symbol, Variable})
        EXPECT_GT(kinds[static_cast<std::size_t>(kind)], 0) << static_cast<int>(kind);
}

// Builds piece repeated times over in one allocation.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Lines several megabytes long of one construct scan in one pass: a quadratic scan would not
// finish within the test's time limit.
TEST(PhpHighlighter, LongLinesOfOneConstruct) {
    // Each line is 4 << 20 bytes, or pieces repeated 2 << 20 or 1 << 20 times, of one construct:
    // word, number, variable, unclosed string of escapes, comment, braced embedded variable,
    // indexes or "->" steps. At most four tokens show each is read as a whole.
    PhpHighlighter php;
    for (const std::string& line :
         {std::string(4 << 20, 'a'), std::string(4 << 20, '7'), "$" + std::string(4 << 20, 'b'),
          "\"" + std::string(4 << 20, '\\'), "'" + repeated("\\'", 2 << 20),
          "/*" + std::string(4 << 20, '*'), "#" + std::string(4 << 20, '#'),
          "\"{$" + std::string(4 << 20, '{'), "\"$a" + repeated("[b", 2 << 20),
          "\"$a[b['" + std::string(4 << 20, '$'), "\"$a" + repeated("->b", 1 << 20)}) {
        // Every line starts as code.
        const ScannedLine scanned = scanLine(php, kNormal, line);
        EXPECT_LE(scanned.tokens.size(), 4u);
    }
    // Many short accessors that each read ahead to the next quote.
    const ScannedLine scanned = scanLine(php, kNormal, "\"" + repeated("$a[b['$", 1 << 16));
    EXPECT_EQ(scanned.range, kDoubleQuoted);
}

// Random bytes from any restored range: the tokens cover the line (scanLine checks it), and
// a line never hands on the range that only stands before a variable.
TEST(PhpHighlighter, AnyBytesFromAnyRange) {
    PhpHighlighter php;
    // A fixed seed keeps every run on the same 20 000 lines.
    std::mt19937 random(12);
    // The sv literal keeps its NUL, so NUL is among the bytes drawn half of the time, along with
    // quotes, braces, accessor, escape, comment and line-break bytes.
    const std::string_view common = "$'\"{}[]->\\/*#\r\n\0 a1_"sv;
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> anyByte(0, 255);
    // Stops after the first failure so that one failing input is not reported thousands of times.
    for (int i = 0; i < 20000 && !::testing::Test::HasFailure(); ++i) {
        std::string line(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : line)
            c = static_cast<char>(random() % 2 ? common[random() % common.size()]
                                               : anyByte(random));
        // Every third line starts from any 32-bit value; the others cycle through ranges 0 to 5.
        const Range in = i % 3 == 0 ? static_cast<Range>(random()) : static_cast<Range>(i % 6);
        const ScannedLine scanned = scanLine(php, in, line);
        // The end range must be one of kNormal to kInComment, which leaves out kInStringVariable.
        EXPECT_GE(scanned.range, kNormal) << i;
        EXPECT_LE(scanned.range, kInComment) << i;
    }
}

}  // namespace
}  // namespace tarn::highlight
