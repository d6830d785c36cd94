/*
 * Checks the keyword table built from the TARN_SCRIPT_TOKEN_KINDS list. Every keyword must be
 * found in upper, lower and mixed case, both by keywordKind and by the parser. The kinds must keep
 * fixed numbers and names, and words that come close to a keyword must come back as identifiers.
 */
#include "script/compiler/script_token_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "script/compiler/pascal_parser.h"

namespace tarn::script::compiler {
namespace {

// One keyword spelling and the token kind it must map to.
struct Keyword {
    std::string_view word;
    ScriptTokenKind kind;
};

std::vector<Keyword> allKeywords() {
    std::vector<Keyword> keywords;
// Expands once for each token kind; a kind with an empty word is not a keyword and is skipped.
#define TARN_TEST_KEYWORD(name, number, word) \
    if (!std::string_view(word).empty()) keywords.push_back({word, name});
    TARN_SCRIPT_TOKEN_KINDS(TARN_TEST_KEYWORD)
#undef TARN_TEST_KEYWORD
    return keywords;
}

std::string lowerCase(std::string_view word) {
    std::string lower(word);
    // Subtracting 'A' and adding 'a' lowers a capital letter, so the word comes out right only
    // when every character is a capital letter, as the table's words are expected to be.
    for (char& c : lower)
        c = char(c - 'A' + 'a');
    return lower;
}

// For a keyword, the parser's token text and raw text stay empty; only the kind of the first token
// is returned.
ScriptTokenKind firstTokenKind(const std::string& source) {
    PascalParser parser;
    parser.setText(source);
    EXPECT_EQ(parser.token(), "") << source;
    EXPECT_EQ(parser.rawToken(), "") << source;
    return parser.kind();
}

TEST(ScriptTokenKindTest, EveryKeywordIsFoundInAnyCase) {
    const std::vector<Keyword> keywords = allKeywords();
    // Any change to the number of keywords in the table must be made here as well.
    ASSERT_EQ(keywords.size(), 63u);
    for (const Keyword& keyword : keywords) {
        const std::string lower = lowerCase(keyword.word);
        // For BEGIN the three spellings are BEGIN, begin and Begin.
        const std::string mixed = std::string(1, keyword.word[0]) + lower.substr(1);
        for (const std::string& spelling : {std::string(keyword.word), lower, mixed}) {
            EXPECT_EQ(keywordKind(spelling), keyword.kind) << spelling;
            EXPECT_EQ(firstTokenKind(spelling), keyword.kind) << spelling;
        }
    }
}

// Literal numbers, so that a wrong number in the kind table is caught.
TEST(ScriptTokenKindTest, KeywordsAndKindsKeepTheirNumbersAndNames) {
    struct Case {
        const char* word;
        int number;
        const char* name;
    };
    const Case cases[] = {
        {"and", 31, "kwAnd"},
        {"begin", 33, "kwBegin"},
        {"downto", 38, "kwDownto"},
        {"xor", 64, "kwXor"},
        {"exit", 65, "kwExit"},
        {"class", 66, "kwClass"},
        {"as", 77, "kwAs"},
        {"chr", 88, "kwChr"},
        {"interface", 90, "kwInterface"},
        {"implementation", 91, "kwImplementation"},
        {"out", 92, "kwOut"},
        {"nil", 93, "kwNil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int(keywordKind(c.word)), c.number) << c.word;
        EXPECT_STREQ(scriptTokenKindName(std::uint8_t(c.number)), c.name);
    }
    EXPECT_EQ(int(tkEndOfFile), 0);
    EXPECT_EQ(int(tkIdentifier), 3);
    EXPECT_EQ(int(tkAssignment), 12);
    EXPECT_EQ(int(tkMultiply), 22);
    EXPECT_EQ(int(tkTwoDots), 30);
    EXPECT_STREQ(scriptTokenKindName(0), "tkEndOfFile");
    EXPECT_STREQ(scriptTokenKindName(30), "tkTwoDots");
    // Numbers past the last kind, such as 94 and 255, give an empty name.
    EXPECT_STREQ(scriptTokenKindName(94), "");
    EXPECT_STREQ(scriptTokenKindName(255), "");
}

TEST(ScriptTokenKindTest, WordsCloseToKeywordsAreIdentifiers) {
    for (const char* word : {"", "A", "AN", "ANDS", "BEGI", "BEGIN_", "_BEGIN", "ZZZ", "AAA",
                             "IMPLEMENTATIONS", "NILL", "XORX", "WRITELN"})
        EXPECT_EQ(keywordKind(word), tkIdentifier) << word;
    // A 300-character word is longer than any keyword and must still come back as an identifier.
    EXPECT_EQ(keywordKind(std::string(300, 'A')), tkIdentifier);
}

}  // namespace
}  // namespace tarn::script::compiler
