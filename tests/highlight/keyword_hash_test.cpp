/*
 * Tests the keyword table of hash chains: add files a keyword and its kind under a hash value,
 * chain lists the entries of one hash, and find walks one chain with a caller's comparison and
 * returns the matching kind or nothing. Within a chain a keyword is refused a second time
 * regardless of case. forEachKeyword splits a keyword list into words for a handler.
 */
#include "highlight/keyword_hash.h"

#include <gtest/gtest.h>

namespace tarn::highlight {
namespace {

// Exact byte comparison, so case matters in lookups that use it.
bool sameBytes(std::string_view candidate, std::string_view keyword) {
    return candidate == keyword;
}

TEST(KeywordHashEntryList, RefusesAKeywordTwiceWithoutRegardToCase) {
    KeywordHashEntryList list;
    list.add(5, "color", 1);
    try {
        // The error names the keyword in the spelling already stored, not the one refused.
        list.add(5, "COLOR", 2);
        FAIL() << "accepted a keyword twice";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Keyword \"color\" already in list");
    }
    list.add(6, "COLOR", 2);  // another chain
    EXPECT_EQ(list.find(6, "COLOR", sameBytes), 2);
}

TEST(KeywordHashEntryList, ChainsAreOrderedByLengthThenByInsertion) {
    KeywordHashEntryList list;
    list.add(3, "first", 1);
    list.add(3, "top", 2);
    list.add(3, "later", 3);
    std::vector<std::string> chain;
    for (const KeywordHashEntry& entry : list.chain(3))
        chain.push_back(entry.keyword);
    // "top" is shortest, so it leads; "first" and "later" share length five and keep their
    // insertion order.
    EXPECT_EQ(chain, (std::vector<std::string>{"top", "first", "later"}));
    EXPECT_TRUE(list.chain(2).empty());
    EXPECT_TRUE(list.chain(99).empty());
}

TEST(KeywordHashEntryList, LookupTakesTheFirstAcceptedKeywordOfTheLength) {
    KeywordHashEntryList list;
    list.add(7, "ab", 1);
    list.add(7, "abc", 2);
    list.add(7, "ABD", 3);
    // Compares as many bytes as the candidate holds, ignoring case.
    auto ignoringCase = [](std::string_view candidate, std::string_view keyword) {
        return std::equal(candidate.begin(), candidate.end(), keyword.begin(),
                          [](char a, char b) { return std::toupper(a) == std::toupper(b); });
    };
    EXPECT_EQ(list.find(7, "abd", ignoringCase), 3);
    EXPECT_EQ(list.find(7, "abd", sameBytes), std::nullopt);
    EXPECT_EQ(list.find(7, "a", sameBytes), std::nullopt);  // stops at the first longer keyword
    EXPECT_EQ(list.find(8, "ab", sameBytes), std::nullopt);
    list.clear();
    EXPECT_EQ(list.find(7, "ab", sameBytes), std::nullopt);
}

TEST(ForEachKeyword, SplitsAtEveryByteOutsideTheWordCharacters) {
    // Word bytes are lowercase letters, "-" and "_", so commas, spaces, semicolons, tabs and line
    // breaks all separate words.
    const CharSet word = CharSet{"-_"}.insertRange('a', 'z');
    std::vector<std::pair<std::string, int>> words;
    forEachKeyword(4, "  color, font-size;\n\tz-index", word,
                   [&](std::string_view keyword, int kind) { words.emplace_back(keyword, kind); });
    EXPECT_EQ(words, (std::vector<std::pair<std::string, int>>{
                         {"color", 4}, {"font-size", 4}, {"z-index", 4}}));
    forEachKeyword(4, "a b", word, nullptr);  // nothing happens without a handler
}

}  // namespace
}  // namespace tarn::highlight
