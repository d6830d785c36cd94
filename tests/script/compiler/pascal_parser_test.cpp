/*
 * Tests a tokenizer that splits source text into tokens and reports faults to a handler. Each
 * token has a kind, an upper-cased text, the text as written, a byte position and length, and a
 * row and column counted from 1. A table of snippets drives one parameterized test that steps with
 * next() until tkEndOfFile and compares every token field. It then checks that the end stays put
 * and that a faulty snippet reports exactly one error at the end token. Separate tests switch
 * delivery of comments and whitespace and check that setText starts over from the first token.
 */
#include "script/compiler/pascal_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarn::script::compiler {

// It sits in this named namespace rather than the anonymous one so googletest's argument-dependent
// lookup of PrintTo finds it. Failure messages then show kind names instead of numbers.
void PrintTo(ScriptTokenKind kind, std::ostream* out) {
    *out << scriptTokenKindName(kind);
}

void PrintTo(ParserError error, std::ostream* out) {
    *out << "ParserError " << static_cast<int>(error);
}

namespace {

// One delivered token as the test records it, compared field by field through the defaulted
// equality.
struct Token {
    ScriptTokenKind kind;
    // The upper-cased text for identifiers and the literal text for numbers, strings and char
    // codes. It is empty for operators, keywords and the end.
    std::string token;
    std::string rawToken;
    std::size_t row;
    std::size_t column;

    bool operator==(const Token&) const = default;
};

// Lets a failed comparison of token lists print each token as its kind, both texts and row:column.
std::ostream& operator<<(std::ostream& out, const Token& t) {
    return out << scriptTokenKindName(t.kind) << " \"" << t.token << "\" \"" << t.rawToken << "\" "
               << t.row << ':' << t.column;
}

// Kinds without texts: operators, keywords and the end.
Token mark(ScriptTokenKind kind, std::size_t row, std::size_t column) {
    return {kind, "", "", row, column};
}
// Literals keep their source text whole in both fields: strings with their quotes and doubled
// quotes, char codes with # and $.
Token literal(ScriptTokenKind kind, std::string text, std::size_t row, std::size_t column) {
    return {kind, text, text, row, column};
}
// The two texts differ only in case, for example "_a1" gives _A1 and _a1.
Token identifier(std::string upper, std::string raw, std::size_t row, std::size_t column) {
    return {tkIdentifier, std::move(upper), std::move(raw), row, column};
}

// One table row: a source text, the full token list it must yield, and the one error it must
// report, if any.
struct Snippet {
    std::string name;
    std::string source;
    std::vector<Token> tokens;  // up to and including tkEndOfFile
    // When set, the token list stops at the fault: the tokenizer then sits on tkEndOfFile there.
    // StringBrokenByLineFeed, for example, ends at 1:3, where its string starts.
    std::optional<ParserError> error = std::nullopt;
};

std::ostream& operator<<(std::ostream& out, const Snippet& snippet) {
    return out << snippet.name;
}

// A tab counts as one column. Each of \r\n, \r and \n is one line break, but \n\r is two, which is
// why EveryLineBreakStyleCountsOnce puts e on row 6.
std::vector<Snippet> snippets() {
    // A space between : and = gives two tokens, and (*) is a whole comment. A # or $ without
    // digits is still a char or hex token. A real ends at a point followed by no digit, and 1.5.3
    // ends at its second point. #13x is a fault, yet #$0Dx stops cleanly before x.
    std::vector<Snippet> table = {
        {"Empty", "", {mark(tkEndOfFile, 1, 1)}},
        {"Assignment",
         "a:=b",
         {identifier("A", "a", 1, 1), mark(tkAssignment, 1, 2), identifier("B", "b", 1, 4),
          mark(tkEndOfFile, 1, 5)}},
        {"ColonSpaceEqual",
         "a: =b",
         {identifier("A", "a", 1, 1), mark(tkColon, 1, 2), mark(tkEqual, 1, 4),
          identifier("B", "b", 1, 5), mark(tkEndOfFile, 1, 6)}},
        {"SingleCharacterOperators",
         ";,.:()[]=+-/*@^",
         {mark(tkSemicolon, 1, 1), mark(tkComma, 1, 2), mark(tkPeriod, 1, 3), mark(tkColon, 1, 4),
          mark(tkOpenRound, 1, 5), mark(tkCloseRound, 1, 6), mark(tkOpenBlock, 1, 7),
          mark(tkCloseBlock, 1, 8), mark(tkEqual, 1, 9), mark(tkPlus, 1, 10), mark(tkMinus, 1, 11),
          mark(tkDivide, 1, 12), mark(tkMultiply, 1, 13), mark(tkAddressOf, 1, 14),
          mark(tkDereference, 1, 15), mark(tkEndOfFile, 1, 16)}},
        {"TwoCharacterOperatorsTakeTheLongestMatch",
         ":=<>=><=>=...",
         {mark(tkAssignment, 1, 1), mark(tkNotEqual, 1, 3), mark(tkEqual, 1, 5),
          mark(tkGreater, 1, 6), mark(tkLessEqual, 1, 7), mark(tkGreaterEqual, 1, 9),
          mark(tkTwoDots, 1, 11), mark(tkPeriod, 1, 13), mark(tkEndOfFile, 1, 14)}},
        {"IdentifiersKeepTheirCaseInTheRawToken",
         "_a1 Bc_2",
         {identifier("_A1", "_a1", 1, 1), identifier("BC_2", "Bc_2", 1, 5),
          mark(tkEndOfFile, 1, 9)}},
        {"KeywordsInAnyCase",
         "begin BEGIN BeGiN",
         {mark(kwBegin, 1, 1), mark(kwBegin, 1, 7), mark(kwBegin, 1, 13),
          mark(tkEndOfFile, 1, 18)}},
        {"WordsExtendingKeywordsAreIdentifiers",
         "beginx begin1 implementations",
         {identifier("BEGINX", "beginx", 1, 1), identifier("BEGIN1", "begin1", 1, 8),
          identifier("IMPLEMENTATIONS", "implementations", 1, 15), mark(tkEndOfFile, 1, 30)}},
        {"QuoteInString", "'it''s'", {literal(tkString, "'it''s'", 1, 1), mark(tkEndOfFile, 1, 8)}},
        {"EmptyStringAndStringOfOneQuote",
         "'' ''''",
         {literal(tkString, "''", 1, 1), literal(tkString, "''''", 1, 4), mark(tkEndOfFile, 1, 8)}},
        {"StringHidesCommentsAndKeepsAnyByte",
         "'{(*//\xE9\x7F\t'",
         {literal(tkString, "'{(*//\xE9\x7F\t'", 1, 1), mark(tkEndOfFile, 1, 11)}},
        {"StringBrokenByLineFeed",
         "x 'abc\ny'",
         {identifier("X", "x", 1, 1), mark(tkEndOfFile, 1, 3)},
         ParserError::StringError},
        {"StringBrokenByCarriageReturn",
         "'a\rb'",
         {mark(tkEndOfFile, 1, 1)},
         ParserError::StringError},
        {"StringBrokenByEndOfText", "'abc''", {mark(tkEndOfFile, 1, 1)}, ParserError::StringError},
        {"StringBrokenByNul",
         std::string("'a\0'", 4),
         {mark(tkEndOfFile, 1, 1)},
         ParserError::StringError},
        {"StarParenIsAWholeComment", "(*)x", {identifier("X", "x", 1, 4), mark(tkEndOfFile, 1, 5)}},
        {"CommentsAreSkipped",
         "{a}(*b*)(**)c//d",
         {identifier("C", "c", 1, 13), mark(tkEndOfFile, 1, 17)}},
        {"CommentsDoNotNest",
         "{(*}x(*{*)y",
         {identifier("X", "x", 1, 5), identifier("Y", "y", 1, 11), mark(tkEndOfFile, 1, 12)}},
        {"LineCommentEndsBeforeTheLineBreak",
         "//a\r\nb",
         {identifier("B", "b", 2, 1), mark(tkEndOfFile, 2, 2)}},
        {"LineCommentEndsAtNul", std::string("//a\0b", 5), {mark(tkEndOfFile, 1, 4)}},
        {"UnclosedBraceCommentPointsAtItsStart",
         "a {b\nc",
         {identifier("A", "a", 1, 1), mark(tkEndOfFile, 1, 3)},
         ParserError::CommentError},
        {"UnclosedStarComment",
         "a\n  (*\n*",
         {identifier("A", "a", 1, 1), mark(tkEndOfFile, 2, 3)},
         ParserError::CommentError},
        {"StarCommentNeedsMoreThanItsOpening",
         "(*",
         {mark(tkEndOfFile, 1, 1)},
         ParserError::CommentError},
        {"NulInsideComment",
         std::string("{\0}", 3),
         {mark(tkEndOfFile, 1, 1)},
         ParserError::CommentError},
        {"NulEndsTheText",
         std::string("a\0b", 3),
         {identifier("A", "a", 1, 1), mark(tkEndOfFile, 1, 2)}},
        {"EveryLineBreakStyleCountsOnce",
         "a\r\nb\rc\nd\n\re",
         {identifier("A", "a", 1, 1), identifier("B", "b", 2, 1), identifier("C", "c", 3, 1),
          identifier("D", "d", 4, 1), identifier("E", "e", 6, 1), mark(tkEndOfFile, 6, 2)}},
        {"LineBreaksInsideCommentsCount",
         "{\r\n}(*\r*)//\n x",
         {identifier("X", "x", 4, 2), mark(tkEndOfFile, 4, 3)}},
        {"TabIsOneColumn", "\t\tx", {identifier("X", "x", 1, 3), mark(tkEndOfFile, 1, 4)}},
        {"OnlyWhitespaceAndComments", " {x}\n", {mark(tkEndOfFile, 2, 1)}},
        {"IntegerRange",
         "1..10",
         {literal(tkInteger, "1", 1, 1), mark(tkTwoDots, 1, 2), literal(tkInteger, "10", 1, 4),
          mark(tkEndOfFile, 1, 6)}},
        {"RealsWithExponents",
         "1.5e-3 2E+7 3e4 1.e5",
         {literal(tkReal, "1.5e-3", 1, 1), literal(tkReal, "2E+7", 1, 8),
          literal(tkReal, "3e4", 1, 13), literal(tkReal, "1.e5", 1, 17), mark(tkEndOfFile, 1, 21)}},
        {"ExponentNeedsDigits",
         "2e 2e+x",
         {literal(tkInteger, "2", 1, 1), identifier("E", "e", 1, 2), literal(tkInteger, "2", 1, 4),
          identifier("E", "e", 1, 5), mark(tkPlus, 1, 6), identifier("X", "x", 1, 7),
          mark(tkEndOfFile, 1, 8)}},
        {"TrailingPointMakesAReal",
         "1.)",
         {literal(tkReal, "1.", 1, 1), mark(tkCloseRound, 1, 3), mark(tkEndOfFile, 1, 4)}},
        {"TrailingPointAtTheEnd", "1.", {literal(tkReal, "1.", 1, 1), mark(tkEndOfFile, 1, 3)}},
        {"PointBeforeALetter",
         "1.x",
         {literal(tkReal, "1.", 1, 1), identifier("X", "x", 1, 3), mark(tkEndOfFile, 1, 4)}},
        {"SecondPointEndsTheNumber",
         "1.5.3",
         {literal(tkReal, "1.5", 1, 1), mark(tkPeriod, 1, 4), literal(tkInteger, "3", 1, 5),
          mark(tkEndOfFile, 1, 6)}},
        {"RealRange",
         "1.5..2",
         {literal(tkReal, "1.5", 1, 1), mark(tkTwoDots, 1, 4), literal(tkInteger, "2", 1, 6),
          mark(tkEndOfFile, 1, 7)}},
        {"CharCodes",
         "#13#10#$0D#$aF",
         {literal(tkChar, "#13", 1, 1), literal(tkChar, "#10", 1, 4), literal(tkChar, "#$0D", 1, 7),
          literal(tkChar, "#$aF", 1, 11), mark(tkEndOfFile, 1, 15)}},
        {"LoneCharCodes",
         "# #$;",
         {literal(tkChar, "#", 1, 1), literal(tkChar, "#$", 1, 3), mark(tkSemicolon, 1, 5),
          mark(tkEndOfFile, 1, 6)}},
        {"HexCharCodeStopsBeforeALetter",
         "#$0Dx",
         {literal(tkChar, "#$0D", 1, 1), identifier("X", "x", 1, 5), mark(tkEndOfFile, 1, 6)}},
        {"CharCodeRunningIntoALetter", "#13x", {mark(tkEndOfFile, 1, 1)}, ParserError::CharError},
        {"CharCodeRunningIntoAnUnderscore",
         "x #13_",
         {identifier("X", "x", 1, 1), mark(tkEndOfFile, 1, 3)},
         ParserError::CharError},
        {"CharCodeWithoutDigitsBeforeALetter",
         "#y",
         {mark(tkEndOfFile, 1, 1)},
         ParserError::CharError},
        {"HexIntegers",
         "$FF $a0 $;$g",
         {literal(tkHexInteger, "$FF", 1, 1), literal(tkHexInteger, "$a0", 1, 5),
          literal(tkHexInteger, "$", 1, 9), mark(tkSemicolon, 1, 10),
          literal(tkHexInteger, "$", 1, 11), identifier("G", "g", 1, 12),
          mark(tkEndOfFile, 1, 13)}},
        {"VerticalBar",
         "a | b",
         {identifier("A", "a", 1, 1), mark(tkEndOfFile, 1, 3)},
         ParserError::SyntaxError},
        {"ByteAbove127",
         "x\n \xE9t\xE9",
         {identifier("X", "x", 1, 1), mark(tkEndOfFile, 2, 2)},
         ParserError::SyntaxError},
    };
    // Every character that starts no token.
    for (const char bad : std::string("!\"%&?\\`|}~\x01\x0B\x0C\x1F\x7F\x80\xFF")) {
        // The byte is cast to unsigned char so bytes above 127 give names like Character255 rather
        // than a minus sign, which a test name can't hold. The trailing x is never delivered,
        // since the fault ends reading at 1:1.
        table.push_back({"Character" + std::to_string(static_cast<unsigned char>(bad)),
                         std::string(1, bad) + "x",
                         {mark(tkEndOfFile, 1, 1)},
                         ParserError::SyntaxError});
    }
    return table;
}

// What the handler saw at the moment of a report: the error and the parser's kind and position
// then.
struct ReportedError {
    ParserError error;
    ScriptTokenKind kind;
    std::size_t position;
};

class PascalParserSnippetTest : public testing::TestWithParam<Snippet> {};

// Records every token from setText to the end and compares the whole list with the table at once,
// so a mismatch shows both lists in full.
TEST_P(PascalParserSnippetTest, DeliversTheExpectedTokens) {
    const Snippet& snippet = GetParam();
    PascalParser parser;
    std::vector<ReportedError> errors;
    parser.setErrorHandler([&](const PascalParser& reporter, ParserError error) {
        errors.push_back({error, reporter.kind(), reporter.position()});
    });
    // setText already stands on the first token, which is why the loop reads the token before it
    // calls next().
    parser.setText(snippet.source);

    std::vector<Token> tokens;
    for (;;) {
        tokens.push_back(
            {parser.kind(), parser.token(), parser.rawToken(), parser.row(), parser.column()});
        // Identifiers always carry a raw text. Other kinds are sliced only when theirs is
        // non-empty, since operators, keywords and the end carry none.
        if (parser.kind() == tkIdentifier || parser.rawToken() != "") {
            EXPECT_EQ(snippet.source.substr(parser.position(), parser.length()), parser.rawToken());
        }
        // The size guard stops a tokenizer that never reaches tkEndOfFile one token past the
        // expected count, so the comparison fails instead of looping forever.
        if (parser.kind() == tkEndOfFile || tokens.size() > snippet.tokens.size()) break;
        parser.next();
    }
    EXPECT_EQ(tokens, snippet.tokens);

    // The end is final: reading on neither moves nor reports the fault again.
    const std::size_t endPosition = parser.position();
    parser.next();
    parser.next();
    EXPECT_EQ(parser.kind(), tkEndOfFile);
    EXPECT_EQ(parser.position(), endPosition);
    EXPECT_EQ(parser.length(), 0u);

    // The single report must come while the tokenizer already stands on tkEndOfFile at the final
    // position, so the fault itself ends the text.
    if (snippet.error) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].error, *snippet.error);
        EXPECT_EQ(errors[0].kind, tkEndOfFile);
        EXPECT_EQ(errors[0].position, endPosition);
    } else {
        EXPECT_TRUE(errors.empty());
    }
}

// Snippet names become test names, so each must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Snippets, PascalParserSnippetTest, testing::ValuesIn(snippets()),
                         [](const testing::TestParamInfo<Snippet>& info) {
                             return info.param.name;
                         });

// A delivered piece of text located by byte offset from 0 and length, with row and column from 1,
// for cases where the texts don't matter.
struct Span {
    ScriptTokenKind kind;
    std::size_t position;
    std::size_t length;
    std::size_t row;
    std::size_t column;

    bool operator==(const Span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Span& s) {
    return out << scriptTokenKindName(s.kind) << " @" << s.position << '+' << s.length << ' '
               << s.row << ':' << s.column;
}

// The spans cover all 19 bytes, so with both switches on every byte is delivered exactly once.
// \r\n is one whitespace span of length 2, (*d\n*) runs from row 2 to row 3, and //e stops before
// its line feed.
TEST(PascalParserTest, DeliversCommentsAndWhitespaceOnlyWhenSwitchedOn) {
    const std::string source = "a {c}\r\n(*d\n*) //e\nb";
    // Every byte belongs to one of these, as delivered with both switches on.
    const std::vector<Span> everything = {
        {tkIdentifier, 0, 1, 1, 1}, {tkWhitespace, 1, 1, 1, 2},  {tkComment, 2, 3, 1, 3},
        {tkWhitespace, 5, 2, 1, 6}, {tkComment, 7, 6, 2, 1},     {tkWhitespace, 13, 1, 3, 3},
        {tkComment, 14, 3, 3, 4},   {tkWhitespace, 17, 1, 3, 7}, {tkIdentifier, 18, 1, 4, 1},
        {tkEndOfFile, 19, 0, 4, 2},
    };
    // In each of the four switch settings the full list is filtered of the switched-off kinds. The
    // remaining tokens keep the same positions, rows and columns.
    for (const bool comments : {false, true}) {
        for (const bool whitespace : {false, true}) {
            std::vector<Span> expected;
            for (const Span& span : everything)
                if ((span.kind != tkComment || comments) &&
                    (span.kind != tkWhitespace || whitespace))
                    expected.push_back(span);

            PascalParser parser;
            parser.setDeliverComments(comments);
            parser.setDeliverWhitespace(whitespace);
            parser.setText(source);
            std::vector<Span> delivered;
            while (delivered.size() <= everything.size()) {
                delivered.push_back({parser.kind(), parser.position(), parser.length(),
                                     parser.row(), parser.column()});
                // Comments and whitespace come with empty texts, so only position and length
                // locate them.
                if (parser.kind() == tkComment || parser.kind() == tkWhitespace) {
                    EXPECT_EQ(parser.token(), "");
                    EXPECT_EQ(parser.rawToken(), "");
                }
                if (parser.kind() == tkEndOfFile) break;
                parser.next();
            }
            EXPECT_EQ(delivered, expected)
                << "comments " << comments << " whitespace " << whitespace;
        }
    }
}

// Reads a text until the vertical bar raises its fault, then shows setText resetting kind, text,
// position, row and column to the new text's first token.
TEST(PascalParserTest, SetTextStartsOver) {
    PascalParser parser;
    int errors = 0;
    parser.setErrorHandler([&](const PascalParser&, ParserError) { ++errors; });
    parser.setText("a\nb |");
    parser.next();
    parser.next();
    ASSERT_EQ(errors, 1);

    parser.setText("x");
    EXPECT_EQ(parser.kind(), tkIdentifier);
    EXPECT_EQ(parser.token(), "X");
    EXPECT_EQ(parser.position(), 0u);
    EXPECT_EQ(parser.row(), 1u);
    EXPECT_EQ(parser.column(), 1u);
}

}  // namespace
}  // namespace tarn::script::compiler
