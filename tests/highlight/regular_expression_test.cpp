/*
 * Checks that literalPatternText gives a pattern's text only when the pattern has no regex
 * operators, with escaped punctuation read as itself. It checks that a failed compile reports the
 * message and the byte position where it failed, and that find answers the leftmost match. It
 * checks that a runaway backtracking search ends with no match. A seeded random test then compares
 * the plain-text search with the engine on the same pattern wrapped in a group, with and without
 * case.
 */
#include "highlight/regular_expression.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "highlight/literal_pattern.h"

namespace tarn::highlight {
namespace {

TEST(LiteralPattern, PlainTextOnceEscapesAreRead) {
    EXPECT_EQ(literalPatternText("<\\?"), "<?");
    EXPECT_EQ(literalPatternText("\\?>"), "?>");
    EXPECT_EQ(literalPatternText("<style type=\"text/css\">"), "<style type=\"text/css\">");
    // The doubled backslash reads as one backslash and the escaped space as a space, while a lone
    // ']' or '}' stays literal text.
    EXPECT_EQ(literalPatternText("a]}\\\\\\ #"), "a]}\\ #");
    // The length is given explicitly so the NUL byte is part of the pattern; NUL and 0xFF pass
    // through as plain bytes.
    EXPECT_EQ(literalPatternText(std::string_view("\0\xFF", 2)), std::string("\0\xFF", 2));
    // Each of these holds an operator, a class escape, a backreference, a quoting span, a trailing
    // lone backslash, or a backslash before a non-ASCII byte, so none is plain text.
    for (const char* pattern : {"a.b", "^a", "a$", "a|b", "(a)", "a?", "a*", "a+", "a{2}", "[a]",
                                "\\d", "\\1", "\\Qa\\E", "a\\", "\\\xE9"})
        EXPECT_EQ(literalPatternText(pattern), std::nullopt) << pattern;
}

TEST(RegularExpression, ReportsWhereAnExpressionFails) {
    try {
        RegularExpression("ab[c", CaseSensitivity::sensitive);
        FAIL() << "compiled";
    } catch (const RegularExpressionError& error) {
        // The reported position is 4, the byte just past the end of the 4-byte pattern.
        EXPECT_EQ(error.position(), 4u);
        EXPECT_STREQ(error.what(), "missing terminating ] for character class");
    }
}

TEST(RegularExpression, FindsTheLeftmostMatch) {
    const RegularExpression expression("b+|ab", CaseSensitivity::sensitive);
    // At offset 2 "b+" fails on 'a' and "ab" matches, so the answer is {2, 2}, and not the longer
    // "bbb" that starts later at 3.
    const auto match = expression.find("xxabbb");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->position, 2u);
    EXPECT_EQ(match->length, 2u);
    EXPECT_FALSE(expression.find("xxa"));
    EXPECT_FALSE(expression.find({}));
    EXPECT_FALSE(expression.isPlainText());
    // Catastrophic backtracking gives up: no match, no stall.
    const RegularExpression nested("(a+)+$", CaseSensitivity::sensitive);
    // The subject is 64 'a' bytes plus a 'b' that makes '$' fail, so the nested quantifiers try
    // exponentially many splits before the engine gives up.
    EXPECT_FALSE(nested.find(std::string(64, 'a') + "b"));
}

// The plain-text search finds what the expression engine finds, with and without case.
TEST(RegularExpression, PlainTextSearchAgreesWithTheEngine) {
    // A fixed seed makes every failing pattern and subject reproducible.
    std::mt19937 random(20240611);
    // The alphabet mixes letters in both cases, regex metacharacters and two high bytes, so
    // patterns hit escapes, operators and case folding.
    const std::string alphabet = "aAbB<?>\\]}\xC9\xE9";
    auto pick = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < 2000; ++round) {
        // Patterns are 1 to 3 bytes long and subjects 0 to 11 bytes, so short texts and empty
        // subjects both occur.
        const std::string pattern = pick(1 + random() % 3);
        for (const CaseSensitivity sensitivity :
             {CaseSensitivity::sensitive, CaseSensitivity::insensitive}) {
            std::unique_ptr<RegularExpression> compiled;
            try {
                compiled = std::make_unique<RegularExpression>(pattern, sensitivity);
            } catch (const RegularExpressionError&) {
                continue;  // such as "?a"
            }
            const RegularExpression& plain = *compiled;
            // A group around the text keeps the engine from seeing it as plain text.
            const RegularExpression engine("(?:" + pattern + ")", sensitivity);
            // A pattern compiles to the plain-text search exactly when literalPatternText accepts
            // it.
            ASSERT_EQ(plain.isPlainText(), literalPatternText(pattern).has_value()) << pattern;
            ASSERT_FALSE(engine.isPlainText());
            const std::string subject = pick(random() % 12);
            const auto expected = engine.find(subject);
            const auto found = plain.find(subject);
            ASSERT_EQ(found.has_value(), expected.has_value()) << pattern << " in " << subject;
            if (found) {
                EXPECT_EQ(found->position, expected->position) << pattern << " in " << subject;
                EXPECT_EQ(found->length, expected->length) << pattern << " in " << subject;
            }
        }
    }
}

}  // namespace
}  // namespace tarn::highlight
