/*
 * Tests three pieces of the search and replace code. These are expanding a replacement template
 * against a regular-expression match, turning an invalid pattern into a message for the user, and
 * keeping a search history. Each test calls the free functions directly, and the shared support
 * printers show Qt values on failure.
 */
#include "app/replacement_text.h"

#include <gtest/gtest.h>

#include <variant>

#include "app/search_history.h"
#include "support/qt_printers.h"

namespace tarn::app {
namespace {

TEST(ReplacementTextTest, RegularExpressionReplacementsInsertGroupsAndEscapes) {
    // Group 3 is optional and takes no part in matching "me@host", which the ($3) case relies on.
    const QRegularExpression expression(QStringLiteral("(\\w+)@(\\w+)(x)?"));
    const QRegularExpressionMatch match = expression.match(QStringLiteral("me@host"));
    const struct {
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"$2 at $1", "host at me"},
        {"[$0]", "[me@host]"},
        {"${2}9 $29", "host9 host9"},
        {"($3)($7)", "()()"},  // a group that took no part, one that does not exist
        {"\\$1 \\\\ \\n\\t", "$1 \\ \n\t"},
        {"$ ${} ${x} $", "$ ${} ${x} $"},
        {"trailing \\", "trailing \\"},
    };
    // As the table shows, $ takes a single digit, so $29 is group 2 followed by a literal 9. Forms
    // it does not know, such as ${}, ${x}, a lone $ and a trailing backslash, pass through
    // unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(
            replacementText(QLatin1String(c.replacement), PatternSyntax::RegularExpression, match),
            QLatin1String(c.expected))
            << c.replacement;
    }
    // With plain-text syntax the template is inserted literally, expanding neither $1 nor \n.
    EXPECT_EQ(replacementText(QStringLiteral("$1\\n"), PatternSyntax::PlainText, match), "$1\\n");
}

TEST(SearchPatternTest, InvalidExpressionsNameThePatternTheErrorAndItsPlace) {
    const auto compiled = compileSearchPattern(QStringLiteral("ab[c"),
                                               {PatternSyntax::RegularExpression, false, true});
    ASSERT_TRUE(std::holds_alternative<QString>(compiled));
    const QString message = std::get<QString>(compiled);
    EXPECT_TRUE(message.startsWith("The regular expression \"ab[c\" is not valid: "))
        << message.toStdString();
    // For "ab[c", four characters long, the reported place is character 5, one past the last
    // character.
    EXPECT_TRUE(message.endsWith(" at character 5.")) << message.toStdString();

    // The same text as plain text is no pattern at all.
    EXPECT_TRUE(std::holds_alternative<QRegularExpression>(
        compileSearchPattern(QStringLiteral("ab[c"), {PatternSyntax::PlainText, false, true})));
}

TEST(SearchHistoryTest, AcceptedTextMovesToTheTopReplacingAnEntryEqualButForCase) {
    QStringList history{"one", "Two", "three"};
    // Matching ignores case but the new spelling wins: "Two" is dropped and "two" goes first.
    rememberInHistory(history, QStringLiteral("two"));
    EXPECT_EQ(history, QStringList({"two", "one", "three"}));
    // An empty text leaves the history as it was.
    rememberInHistory(history, QString());
    EXPECT_EQ(history, QStringList({"two", "one", "three"}));
    for (int i = 0; i < 12; ++i)
        rememberInHistory(history, QString::number(i));
    // The history now holds fifteen entries, and keptHistory is expected to cut it to
    // kSearchHistoryLimit, newest first.
    EXPECT_EQ(keptHistory(history).size(), kSearchHistoryLimit);
    EXPECT_EQ(keptHistory(history).front(), "11");
}

}  // namespace
}  // namespace tarn::app
