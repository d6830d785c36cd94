// Find and replace driven through the dialogs, as the user does it.
#include <QTest>
#include <vector>

#include "app/search_commands.h"
#include "main_window_fixture.h"

namespace tarn::test {
namespace {

using ReplaceAnswer = app::Interaction::ReplaceAnswer;

// A selection as a half-open byte range [start, end), printed that way in gtest failures. The
// defaulted == compares both ends.
struct Selection {
    long start;
    long end;

    friend bool operator==(const Selection&, const Selection&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Selection& selection) {
        return out << "[" << selection.start << ", " << selection.end << ")";
    }
};

// A Text Not Found leaves an empty selection here.
constexpr Selection notFoundAt(long position) {
    return {position, position};
}

class FindReplaceTest : public MainWindowTest {
protected:
    void load(const QByteArray& bytes) {
        start();
        window->document().openDocumentFile(writeFile(QStringLiteral("page.html"), bytes));
    }

    void select(long anchor, long caret) {
        // Anchor goes in wParam and caret in lParam; an anchor after the caret gives a backward
        // selection.
        window->editor().SendScintilla(QsciScintillaBase::SCI_SETSEL,
                                       static_cast<unsigned long>(anchor), caret);
    }

    Selection selection() const {
        // Start is never after end, whichever way the selection was made, so expected selections
        // are written low to high.
        return {window->editor().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
                window->editor().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)};
    }

    long caret() const {
        return window->editor().SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    }
};

// A command and the selection it should leave; a Text Not Found shows the message.
struct Step {
    const char* command;  // "miFind", "tbFindNext" or "tbFindPrev"
    Selection expected;
};

// Each case loads a document, sets anchor and caret, then runs its steps. The first miFind fills
// the dialog with the case's input, and a later miFind accepts the dialog as shown. Every step
// expecting an empty selection is a Text Not Found, and the number of information messages must
// equal that count. In "one two one two" with the caret at 5, the whole-document search still
// starts at the top and selects {4, 7}. In the beyond-ASCII case positions are bytes:
// "CAF\xC3\x89" spans 2 to 7 and "caf\xC3\xA9" spans 8 to 13.
TEST_F(FindReplaceTest, FindSelectsEachOccurrenceInTurn) {
    const struct {
        const char* name;
        QByteArray document;
        Selection initial;  // anchor, caret
        SearchDialogInput input;
        std::vector<Step> steps;
    } cases[] = {
        {"plain text, then Find Next to the end",
         "one two one two",
         {5, 5},
         {.searchFor = "two"},
         {{"miFind", {4, 7}}, {"tbFindNext", {12, 15}}, {"tbFindNext", notFoundAt(15)}}},
        {"no wrap at the end; the dialog starts at the top again",
         "ab ab",
         {0, 0},
         {.searchFor = "ab"},
         {{"miFind", {0, 2}},
          {"tbFindNext", {3, 5}},
          {"tbFindNext", notFoundAt(5)},
          {"miFind", {0, 2}}}},
        {"case sensitivity",
         "Abc abc ABC",
         {0, 0},
         {.searchFor = "abc", .caseSensitive = true},
         {{"miFind", {4, 7}}, {"tbFindNext", notFoundAt(7)}}},
        {"case ignored, also beyond ASCII",
         "x CAF\xC3\x89 caf\xC3\xA9",
         {0, 0},
         {.searchFor = QString::fromUtf8("caf\xC3\xA9")},
         {{"miFind", {2, 7}}, {"tbFindNext", {8, 13}}}},
        {"whole words only",
         "concat cat cats cat.",
         {0, 0},
         {.searchFor = "cat", .wholeWords = true},
         {{"miFind", {7, 10}}, {"tbFindNext", {16, 19}}, {"tbFindNext", notFoundAt(19)}}},
        {"regular expression with a group",
         "a1 b22 c333",
         {0, 0},
         {.searchFor = "[bc](\\d+)", .regularExpression = true},
         {{"miFind", {3, 6}}, {"tbFindNext", {7, 11}}}},
        {"line anchors in a CR LF document",
         "ab\r\nab\r\n",
         {0, 0},
         {.searchFor = "b$", .regularExpression = true},
         {{"miFind", {1, 2}}, {"tbFindNext", {5, 6}}}},
        {"backwards over the whole document, then Find Prev.",
         "x1 x2 x3",
         {3, 3},
         {.searchFor = "x", .backward = true},
         {{"miFind", {6, 7}},
          {"tbFindPrev", {3, 4}},
          {"tbFindPrev", {0, 1}},
          {"tbFindPrev", notFoundAt(0)}}},
        {"Find Prev. after a forward search goes back with the same options",
         "aXa aXa aXa",
         {0, 0},
         {.searchFor = "axa"},
         {{"miFind", {0, 3}}, {"tbFindNext", {4, 7}}, {"tbFindPrev", {0, 3}}}},
        {"from the caret",
         "ab ab ab",
         {4, 4},
         {.searchFor = "ab", .fromCaret = true},
         {{"miFind", {6, 8}}}},
        {"whole document when not from the caret",
         "ab ab ab",
         {4, 4},
         {.searchFor = "ab"},
         {{"miFind", {0, 2}}}},
        {"selected text only",
         "x a x a x",
         {2, 7},
         {.searchFor = "x", .selectedOnly = true},
         {{"miFind", {4, 5}}}},
        {"no match", "abc def", {1, 3}, {.searchFor = "zzz"}, {{"miFind", notFoundAt(3)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.document);
        select(c.initial.start, c.initial.end);
        int notFound = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // Only miFind shows the dialog; Find Next and Find Prev reuse the last search without
            // asking.
            if (QLatin1String(step.command) == QLatin1String("miFind")) {
                if (i == 0)
                    interaction.fillSearchDialog(c.input);
                else
                    interaction.acceptSearchDialog();
            }
            trigger(step.command);
            EXPECT_EQ(selection(), step.expected) << i << " " << step.command;
            // An empty expected selection marks a step that shows Text Not Found.
            if (step.expected.start == step.expected.end) ++notFound;
        }
        EXPECT_EQ(interaction.information.size(), notFound);
        for (const QString& text : interaction.information)
            EXPECT_EQ(text, "Text Not Found");
        // Cleared so the next case counts its own messages from zero.
        interaction.information.clear();
        EXPECT_TRUE(interaction.allRepliesUsed());
    }
}

// In "one two two", Find Next lands on {8, 11} with the caret at the end, 11. Find Prev goes back
// to {4, 7} with the caret at the start, 4.
TEST_F(FindReplaceTest, FindSelectsForwardsWithTheCaretAtTheEndAndBackwardsAtTheStart) {
    load("one two two");
    interaction.fillSearchDialog({.searchFor = "two"});
    trigger("miFind");
    trigger("tbFindNext");
    EXPECT_EQ(selection(), (Selection{8, 11}));
    EXPECT_EQ(caret(), 11);
    trigger("tbFindPrev");
    EXPECT_EQ(selection(), (Selection{4, 7}));
    EXPECT_EQ(caret(), 4);
}

// With no search done yet, Find Next has nothing to look for and only reports Text Not Found.
TEST_F(FindReplaceTest, FindNextBeforeAnySearchFindsNothing) {
    load("text");
    trigger("tbFindNext");
    EXPECT_EQ(interaction.information, QStringList{"Text Not Found"});
}

// "a(b" is no valid pattern. The error quotes it and gives the reason, no Text Not Found follows,
// and the text stays unchanged and unmodified.
TEST_F(FindReplaceTest, InvalidRegularExpressionIsReportedAndChangesNothing) {
    load("a(b");
    interaction.fillSearchDialog(
        {.searchFor = "a(b", .replaceWith = "x", .regularExpression = true});
    trigger("miReplace");
    ASSERT_EQ(interaction.errors.size(), 1);
    EXPECT_TRUE(interaction.errors[0].contains("\"a(b\"")) << interaction.errors[0].toStdString();
    EXPECT_TRUE(interaction.errors[0].contains("missing closing parenthesis"))
        << interaction.errors[0].toStdString();
    EXPECT_TRUE(interaction.information.isEmpty());
    EXPECT_EQ(editorBytes(), "a(b");
    EXPECT_FALSE(window->editor().isModified());
}

TEST_F(FindReplaceTest, ReplaceAsksBeforeEachOccurrence) {
    // The expected question, with %1 replaced by the occurrence as it stands in the text.
    const QString ask = QString::fromUtf8("Заменить \"%1\"?");
    // Each case queues its answers and compares the questions asked after the dialog itself.
    // "a-a-a" answered Yes, No, Yes becomes "bb-a-bb". Searching backward from the end, a3 gets
    // No, a2 gets Yes and YesToAll covers a1, giving "b1 b2 a3". In the group case, $2 and ${1}
    // insert groups and \$ a literal dollar. With case ignored, "A a A" asks only about the middle
    // "a", since each "A" already equals its replacement. The single-byte case matches é and É and
    // writes back 0xE8 bytes.
    const struct {
        const char* name;
        QByteArray document;
        Selection initial;
        SearchDialogInput input;
        std::vector<ReplaceAnswer> answers;
        QByteArray expected;
        QStringList asked;  // confirmation texts, and a Text Not Found
    } cases[] = {
        {"yes, no, yes",
         "a-a-a",
         {0, 0},
         {.searchFor = "a", .replaceWith = "bb"},
         {ReplaceAnswer::Yes, ReplaceAnswer::No, ReplaceAnswer::Yes},
         "bb-a-bb",
         {ask.arg("a"), ask.arg("a"), ask.arg("a")}},
        {"cancel keeps what was replaced",
         "a-a-a",
         {0, 0},
         {.searchFor = "a", .replaceWith = "b"},
         {ReplaceAnswer::Yes, ReplaceAnswer::Cancel},
         "b-a-a",
         {ask.arg("a"), ask.arg("a")}},
        {"yes to all at the first question",
         "a-a-a-a",
         {0, 0},
         {.searchFor = "a", .replaceWith = "b"},
         {ReplaceAnswer::YesToAll},
         "b-b-b-b",
         {ask.arg("a")}},
        {"regular expression with groups, the question shows the occurrence",
         "x@y, pp@qq",
         {0, 0},
         {.searchFor = "(\\w+)@(\\w+)", .replaceWith = "$2 at ${1}\\$", .regularExpression = true},
         {ReplaceAnswer::Yes, ReplaceAnswer::YesToAll},
         "y at x$, qq at pp$",
         {ask.arg("x@y"), ask.arg("pp@qq")}},
        {"whole words only",
         "cat concat cat",
         {0, 0},
         {.searchFor = "cat", .replaceWith = "dog", .wholeWords = true},
         {ReplaceAnswer::YesToAll},
         "dog concat dog",
         {ask.arg("cat")}},
        {"backwards, from the end",
         "a1 a2 a3",
         {0, 0},
         {.searchFor = "a", .replaceWith = "b", .backward = true},
         {ReplaceAnswer::No, ReplaceAnswer::Yes, ReplaceAnswer::YesToAll},
         "b1 b2 a3",
         {ask.arg("a"), ask.arg("a"), ask.arg("a")}},
        {"selected text only",
         "a a a a",
         {2, 5},
         {.searchFor = "a", .replaceWith = "long", .selectedOnly = true},
         {ReplaceAnswer::Yes, ReplaceAnswer::Yes},
         "a long long a",
         {ask.arg("a"), ask.arg("a")}},
        {"empty occurrences at every line start",
         "a\nb\n",
         {0, 0},
         {.searchFor = "^", .replaceWith = "> ", .regularExpression = true},
         {ReplaceAnswer::YesToAll},
         "> a\n> b\n",
         {ask.arg("")}},
        {"an occurrence equal to its replacement is skipped without a question",
         "A a A",
         {0, 0},
         {.searchFor = "a", .replaceWith = "A"},
         {ReplaceAnswer::Yes},
         "A A A",
         {ask.arg("a")}},
        {"search text equal to the replacement: no questions, no change",
         "a a",
         {0, 0},
         {.searchFor = "a", .replaceWith = "a", .caseSensitive = true},
         {},
         "a a",
         {}},
        {"one byte per character document keeps its encoding",
         "caf\xE9 CAF\xC9 x",
         {0, 0},
         {.searchFor = QString::fromUtf8("\xC3\xA9"), .replaceWith = QString::fromUtf8("\xC3\xA8")},
         {ReplaceAnswer::YesToAll},
         "caf\xE8 CAF\xE8 x",
         {ask.arg(QString::fromUtf8("\xC3\xA9"))}},
        {"no match",
         "abc",
         {0, 0},
         {.searchFor = "z", .replaceWith = "y"},
         {},
         "abc",
         {"Text Not Found"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.document);
        select(c.initial.start, c.initial.end);
        interaction.fillSearchDialog(c.input);
        for (const ReplaceAnswer answer : c.answers)
            interaction.confirm(answer);
        // Cleared just before the command, so only the texts this replace shows are compared.
        interaction.asked.clear();
        trigger("miReplace");
        EXPECT_EQ(editorBytes(), c.expected);
        EXPECT_EQ(interaction.asked.mid(1), c.asked);  // after "replace dialog"
        EXPECT_TRUE(interaction.allRepliesUsed());
        // The document must count as modified exactly when its bytes changed.
        EXPECT_EQ(window->editor().isModified(), c.expected != c.document);
    }
}

// After typing, one replace run, whether YesToAll or a mix of answers, must be undone by a single
// undo back to the typed text. Redo then undo again checks that the step round-trips.
TEST_F(FindReplaceTest, OneReplaceCommandIsOneUndoStep) {
    const QByteArray original = "a-a-a-a\na-a\n";
    for (const auto& answers :
         {std::vector{ReplaceAnswer::YesToAll},
          std::vector{ReplaceAnswer::Yes, ReplaceAnswer::No, ReplaceAnswer::YesToAll}}) {
        load(original);
        type(QStringLiteral("typed "));
        const QByteArray typed = editorBytes();
        interaction.fillSearchDialog({.searchFor = "a", .replaceWith = "bcd"});
        for (const ReplaceAnswer answer : answers)
            interaction.confirm(answer);
        trigger("miReplace");
        EXPECT_NE(editorBytes(), typed);
        trigger("tbUndo");
        EXPECT_EQ(editorBytes(), typed);
        trigger("tbRedo");
        trigger("tbUndo");
        EXPECT_EQ(editorBytes(), typed);
    }
}

// In a read-only document the replace still finds the first "a" and selects {0, 1}, but changes no
// byte.
TEST_F(FindReplaceTest, ReadOnlyDocumentIsSearchedButNotChanged) {
    load("a a");
    window->editor().setReadOnly(true);
    interaction.fillSearchDialog({.searchFor = "a", .replaceWith = "b"});
    trigger("miReplace");
    EXPECT_EQ(editorBytes(), "a a");
    EXPECT_EQ(selection(), (Selection{0, 1}));
}

// The replace dialog's options are stored even though its first confirmation is cancelled. The
// find dialog then opens with them. Eleven searches and then TEXT5 leave ten entries, newest
// first: text1 fell off when text11 came in. TEXT5 takes the place of text5, which differs only in
// case, and moves to the front.
TEST_F(FindReplaceTest, DialogsRememberOptionsAndTheTenMostRecentTexts) {
    load("text");
    interaction.fillSearchDialog({.searchFor = "t.x",
                                  .replaceWith = "r",
                                  .caseSensitive = true,
                                  .regularExpression = true,
                                  .backward = true});
    interaction.confirm(ReplaceAnswer::Cancel);
    trigger("miReplace");
    const app::SearchOptions& options = window->search().options();
    EXPECT_TRUE(options.regularExpression);
    EXPECT_TRUE(options.matchCase);
    EXPECT_TRUE(options.backwards);
    EXPECT_EQ(options.replaceText, "r");

    // The find dialog opens with the options of the replace dialog, and Find Next keeps using
    // the regular-expression engine.
    interaction.cancelDialog();
    trigger("miFind");
    EXPECT_EQ(interaction.lastSearchDialog.caption, "Search Text");
    EXPECT_EQ(interaction.lastSearchDialog.shown.searchFor, "t.x");
    EXPECT_TRUE(interaction.lastSearchDialog.shown.regularExpression);
    EXPECT_TRUE(interaction.lastSearchDialog.shown.caseSensitive);
    EXPECT_TRUE(interaction.lastSearchDialog.shown.backward);
    // Puts the caret at the top, so Find Next with the pattern "t.x" selects "tex" at {0, 3}.
    window->editor().SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    trigger("tbFindNext");
    EXPECT_EQ(selection(), (Selection{0, 3}));

    for (int i = 1; i <= 11; ++i) {
        interaction.fillSearchDialog({.searchFor = QStringLiteral("text%1").arg(i)});
        trigger("miFind");
    }
    interaction.fillSearchDialog({.searchFor = "TEXT5"});  // moves the entry equal but for case
    trigger("miFind");
    interaction.cancelDialog();
    trigger("miReplace");
    EXPECT_EQ(interaction.lastSearchDialog.caption, "Replace text");
    EXPECT_EQ(interaction.lastSearchDialog.searchHistory,
              QStringList({"TEXT5", "text11", "text10", "text9", "text8", "text7", "text6", "text4",
                           "text3", "text2"}));
    EXPECT_EQ(interaction.lastSearchDialog.replaceHistory, QStringList{"r"});
    EXPECT_EQ(interaction.lastSearchDialog.shown.replaceWith, "r");

    // Cancelling a dialog changes nothing, not even the histories.
    interaction.cancelDialog();
    trigger("miFind");
    // After the cancelled dialog, the history still holds ten entries and the search text is still
    // TEXT5.
    EXPECT_EQ(window->search().options().searchHistory.size(), 10);
    EXPECT_EQ(window->search().options().searchText, "TEXT5");
}

// One needle sits on the first line and one on the last, 81 lines further down. The window is
// shown and exposed, so positions can be mapped to screen coordinates. lineTop maps the y that
// Scintilla gives in viewport coordinates to global coordinates. The first confirmation's top must
// be 4 pixels below the first line's bottom, and the second confirmation's bottom must be 4 pixels
// above the last needle's line.
TEST_F(FindReplaceTest, ConfirmationStandsBelowAnOccurrenceHighUpAndAboveOneLowDown) {
    load("needle\n" + QByteArray("line\n").repeated(80) + "needle");
    window->resize(600, 500);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    app::SourceEditor& editor = window->editor();
    const auto lineTop = [&](long position) {
        const long y =
            editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position);
        return editor.viewport()->mapToGlobal(QPoint(0, static_cast<int>(y))).y();
    };
    const int lineHeight =
        static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    const int firstLineTop = lineTop(0);

    interaction.fillSearchDialog({.searchFor = "needle", .replaceWith = "pin"});
    // No moves on past the first needle, and Cancel ends the run at the second, so exactly two
    // places are recorded.
    interaction.confirm(ReplaceAnswer::No);
    interaction.confirm(ReplaceAnswer::Cancel);
    trigger("miReplace");
    ASSERT_EQ(interaction.confirmationPlaces.size(), 2);
    const QRect high = interaction.confirmationPlaces[0];
    const QRect low = interaction.confirmationPlaces[1];
    EXPECT_EQ(high.top(), firstLineTop + lineHeight + 4);
    const long last = static_cast<long>(editorBytes().lastIndexOf("needle"));
    EXPECT_EQ(low.top(), lineTop(last) - low.height() - 4);
}

}  // namespace
}  // namespace tarn::test
