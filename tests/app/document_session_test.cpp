/*
 * Drives the document commands of MainWindow through the MainWindowTest fixture. It covers
 * byte-exact open and save, line-break styles, new and unnamed documents, save prompts and their
 * answers, failed saves, read-only mode, the recent-files list, and clipboard and undo. Each test
 * queues answers on `interaction` before triggering an action by its object name. It then checks
 * the editor, the files on disk and what was asked or reported. FileSizeLimit makes writes fail as
 * on a full disk, and looping tests call window.reset() so each start() builds a fresh window.
 */
#include <sys/resource.h>

#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <functional>

#include "app/recent_files_menu.h"
#include "main_window_fixture.h"

namespace tarn::test {
namespace {

using Answer = app::Interaction::Answer;

// Reads one slot of the recent-files list; the tests expect "" in a slot that holds no file.
QString recentFile(app::MainWindow& window, int index) {
    return window.recentFiles().at(index);
}

// Makes every write beyond `bytes` fail, as on a full disk, for as long as it lives.
class FileSizeLimit {
public:
    // Saves the current RLIMIT_FSIZE so the destructor can put it back. It then ignores SIGXFSZ
    // before lowering the limit, because a write past the limit raises that signal and its default
    // action ends the process; with it ignored, the write fails instead. Only the soft limit
    // rlim_cur is lowered, so the hard limit still allows the destructor to raise it again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Lifts the limit before restoring the old SIGXFSZ handler, so no write between the two steps
    // can meet the signal's default action.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    // The limits in force at construction, restored unchanged on destruction.
    rlimit saved_{};
    // What std::signal returned when SIGXFSZ was set to be ignored.
    void (*previousHandler_)(int) = nullptr;
};

using DocumentSessionTest = MainWindowTest;

// Every fixture is opened, compared byte for byte with the editor, saved unchanged and read back.
// The file must match exactly: BOM kept, breaks not rewritten, no final break added, NUL kept.
// Latin-1 bytes must load as non-UTF-8, and no error may be reported for any fixture.
TEST_F(DocumentSessionTest, OpenAndSaveKeepEveryByte) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool utf8;
    } fixtures[] = {
        {"utf8.html", QByteArray("<p>caf\xC3\xA9 \xE2\x82\xAC</p>\r\n<p>two</p>\r\n"), true},
        {"latin1.html", QByteArray("<p>caf\xE9 \xA4 \xFF</p>\r\n"), false},
        {"crlf.html", QByteArray("a\r\nb\r\n\r\n"), true},
        {"lf.html", QByteArray("a\nb\n"), true},
        {"cr.html", QByteArray("a\rb\r"), true},
        {"no-final-break.html", QByteArray("a\nlast line"), true},
        {"empty.html", QByteArray(), true},
        {"nul.html", QByteArray("x\0y\nz", 5), true},
        {"bom.html", QByteArray("\xEF\xBB\xBF<html>\n"), true},
    };
    start();
    for (const auto& fixture : fixtures) {
        // Names the fixture in any failure raised during this round of the loop.
        SCOPED_TRACE(fixture.name);
        const QString file = writeFile(QLatin1String(fixture.name), fixture.bytes);
        ASSERT_TRUE(window->document().openDocumentFile(file));
        EXPECT_EQ(editorBytes(), fixture.bytes);
        EXPECT_EQ(window->editor().isUtf8(), fixture.utf8);
        // Opening must leave the document unmodified, so the save that follows writes only what
        // was loaded.
        EXPECT_FALSE(window->editor().isModified());
        trigger("miSave");
        EXPECT_EQ(readFile(file), fixture.bytes);
    }
    EXPECT_TRUE(interaction.errors.isEmpty()) << interaction.errors.join('\n').toStdString();
}

// The first case has CR LF, lone LF and lone CR, so detection picks CrLf and every break is saved
// as CR LF. The second case has lone LF only, so it is saved unchanged.
TEST_F(DocumentSessionTest, MixedLineBreaksAreSavedInTheRememberedStyle) {
    const struct {
        QByteArray bytes, saved;
    } cases[] = {
        {"a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd"},  // CR and LF both occur: CR LF
        {"a\n\nb\n", "a\n\nb\n"},
    };
    start();
    for (const auto& c : cases) {
        const QString file = writeFile(QStringLiteral("mixed.html"), c.bytes);
        window->document().openDocumentFile(file);
        trigger("miSave");
        EXPECT_EQ(readFile(file), c.saved);
    }
}

// Position (0, 3) is just after "<p>". Return there must insert the file's CR LF, so the saved
// bytes become "<p>\r\n\r\n</p>".
TEST_F(DocumentSessionTest, NewLinesTypedIntoADocumentFollowItsStyle) {
    start();
    const QString file = writeFile(QStringLiteral("page.html"), "<p>\r\n</p>");
    window->document().openDocumentFile(file);
    window->editor().show();
    window->editor().setCursorPosition(0, 3);
    QTest::keyClick(&window->editor(), Qt::Key_Return);
    trigger("miSave");
    EXPECT_EQ(readFile(file), "<p>\r\n\r\n</p>");
}

// Answering No to the save prompt drops "draft". The new document holds a single space, is
// unmodified, is named NONAME, and its status panel 1 is empty.
TEST_F(DocumentSessionTest, NewDocumentHoldsOneSpaceAndIsNotModified) {
    start();
    type(QStringLiteral("draft"));
    interaction.answer(Answer::No);
    trigger("miNew");
    EXPECT_EQ(editorBytes(), " ");
    EXPECT_FALSE(window->editor().isModified());
    EXPECT_EQ(window->document().fileName(), "NONAME");
    EXPECT_EQ(window->windowTitle(), "NONAME - Tarnwick");
    EXPECT_EQ(window->statusPanelText(1), "");
}

// With no name yet, Save shows only the save dialog, offering suffix html in the fixture folder.
// The text typed into the new document lands before its single space, so the file holds "<html> ".
// The saved name then appears in the title and at the front of the recent list.
TEST_F(DocumentSessionTest, SavingAnUnnamedDocumentAsksForAName) {
    start();
    type(QStringLiteral("<html>"));
    EXPECT_EQ(window->statusPanelText(1), "Changed");
    interaction.chooseFile(path(QStringLiteral("new.html")));
    trigger("miSave");
    EXPECT_EQ(interaction.asked, QStringList{"save dialog"});
    EXPECT_EQ(interaction.lastFileDialog.defaultSuffix, "html");
    EXPECT_EQ(interaction.lastFileDialog.folder, folder.path());
    EXPECT_EQ(readFile(path(QStringLiteral("new.html"))), "<html> ");
    EXPECT_EQ(window->windowTitle(), "new.html - Tarnwick");
    EXPECT_EQ(window->statusPanelText(1), "");
    EXPECT_EQ(recentFile(*window, 0), path(QStringLiteral("new.html")));
}

// For each answer to the overwrite question, only Yes writes "new " over "old", renames the
// document and clears its modified flag. No and Cancel leave both the file and the unnamed
// document as they were.
TEST_F(DocumentSessionTest, SaveAsOverAnExistingFileAsksFirst) {
    const QString target = writeFile(QStringLiteral("existing.html"), "old");
    for (const Answer answer : {Answer::No, Answer::Cancel, Answer::Yes}) {
        start();
        type(QStringLiteral("new"));
        interaction.chooseFile(target);
        interaction.answer(answer);
        trigger("miSaveAs");
        EXPECT_EQ(interaction.asked.last(), "Overwrite " + target + "?");
        const bool saved = answer == Answer::Yes;
        EXPECT_EQ(readFile(target), saved ? QByteArray("new ") : QByteArray("old"));
        EXPECT_EQ(window->document().fileName(), saved ? target : QStringLiteral("NONAME"));
        EXPECT_EQ(window->editor().isModified(), !saved);
        window.reset();
    }
}

// A 4-byte limit is smaller than the edited text, so the write fails. The error must name the file
// and say "too large". The old file stays as it was, and no other file remains in the folder. The
// document stays modified and unsaved, and the failed save puts nothing in recent slot 0.
TEST_F(DocumentSessionTest, FailedSaveKeepsTheOldFileAndTheDocument) {
    const QString file = writeFile(QStringLiteral("page.html"), "old");
    start();
    window->document().openDocumentFile(file);
    type(QStringLiteral("an edit that makes the file longer than the limit "));
    {
        // The limit lives only for this block, so it is lifted before the checks read files.
        const FileSizeLimit fullDisk(4);
        trigger("miSave");
    }
    ASSERT_EQ(interaction.errors.size(), 1);
    EXPECT_TRUE(interaction.errors[0].contains(file)) << interaction.errors[0].toStdString();
    EXPECT_TRUE(interaction.errors[0].contains("too large")) << interaction.errors[0].toStdString();
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"page.html"});
    EXPECT_TRUE(window->editor().isModified());
    EXPECT_EQ(window->statusPanelText(1), "Changed");
    EXPECT_TRUE(editorBytes().startsWith("an edit"));
    EXPECT_EQ(recentFile(*window, 0), "");
}

// A regular file named not-a-folder stands where the chosen path needs a folder, so Save As cannot
// write. The error names the path, and the document keeps its NONAME name and its modified flag.
TEST_F(DocumentSessionTest, FailedSaveAsKeepsTheNameAndTheDocument) {
    writeFile(QStringLiteral("not-a-folder"), "");
    start();
    type(QStringLiteral("text"));
    interaction.chooseFile(path(QStringLiteral("not-a-folder/page.html")));
    trigger("miSaveAs");
    ASSERT_EQ(interaction.errors.size(), 1);
    EXPECT_TRUE(interaction.errors[0].contains("not-a-folder/page.html"));
    EXPECT_EQ(window->document().fileName(), "NONAME");
    EXPECT_TRUE(window->editor().isModified());
}

// Answering Yes and then not saving (Save As cancelled, or the save failing) must not let the
// command go on and discard the document.
TEST_F(DocumentSessionTest, CommandsStopWhenTheSaveTheyAskedForDidNotHappen) {
    // For each command, the save prompt is answered Yes and the save dialog is then cancelled.
    // allRepliesUsed confirms that both the prompt and the dialog appeared. The command must then
    // leave the typed text, the modified flag and the name untouched, and closing the window must
    // report false.
    const QString other = writeFile(QStringLiteral("other.html"), "other");
    const std::function<void(MainWindowTest&)> commands[] = {
        [](MainWindowTest& t) { t.trigger("miNew"); },
        [](MainWindowTest& t) { t.trigger("miOpen"); },
        [&](MainWindowTest& t) { t.window->document().openRecentFile(other); },
        [&](MainWindowTest& t) { t.window->document().openDroppedFiles({other}); },
        [](MainWindowTest& t) { EXPECT_FALSE(t.window->close()); },
    };
    for (const auto& command : commands) {
        start();
        type(QStringLiteral("unsaved"));
        interaction.answer(Answer::Yes);
        interaction.cancelDialog();
        command(*this);
        EXPECT_EQ(editorBytes(), "unsaved ");
        EXPECT_TRUE(window->editor().isModified());
        EXPECT_EQ(window->document().fileName(), "NONAME");
        EXPECT_TRUE(interaction.allRepliesUsed());
        window.reset();
    }
}

// Two files are dropped while the document is unsaved. Cancel keeps "unsaved ". No discards the
// text and the editor shows "other". Yes first saves to kept.html through the chosen file and then
// also shows "other". The prompt names the document as NONAME in each case.
TEST_F(DocumentSessionTest, SavePromptAnswersDecideWhatHappensToTheDocument) {
    const QString other = writeFile(QStringLiteral("other.html"), "other");
    const QString kept = path(QStringLiteral("kept.html"));
    const struct {
        Answer answer;
        QByteArray editorAfter;
        bool keptWritten;
    } cases[] = {
        {Answer::Cancel, "unsaved ", false},
        {Answer::No, "other", false},
        {Answer::Yes, "other", true},
    };
    for (const auto& c : cases) {
        // Deletes kept.html so a file left by an earlier Yes round cannot satisfy the exists
        // check.
        QFile::remove(kept);
        start();
        type(QStringLiteral("unsaved"));
        interaction.answer(c.answer);
        if (c.answer == Answer::Yes) interaction.chooseFile(kept);
        window->document().openDroppedFiles({other, path(QStringLiteral("second.html"))});
        EXPECT_EQ(interaction.asked.first(), "Save changes in NONAME?");
        EXPECT_EQ(editorBytes(), c.editorAfter);
        EXPECT_EQ(QFile::exists(kept), c.keptWritten);
        interaction.asked.clear();
        window.reset();
    }
}

// Ticking read-only in the open dialog makes the editor read-only, and miNew keeps that state, so
// the paste leaves the single space. Opening again without the box clears it. The open dialog
// offers suffix htm, while the save dialog offers html.
TEST_F(DocumentSessionTest, ReadOnlyFromTheOpenDialogCarriesOverToNewDocuments) {
    const QString file = writeFile(QStringLiteral("page.html"), "text");
    start();
    interaction.chooseFileToOpen(file, true);
    trigger("miOpen");
    EXPECT_EQ(interaction.lastFileDialog.defaultSuffix, "htm");
    EXPECT_TRUE(interaction.lastFileDialog.offerReadOnly);
    EXPECT_TRUE(window->editor().isReadOnly());
    trigger("miNew");
    EXPECT_TRUE(window->editor().isReadOnly());
    EXPECT_EQ(editorBytes(), " ");
    trigger("miInsert");  // paste does nothing in a read-only editor
    EXPECT_EQ(editorBytes(), " ");

    interaction.chooseFileToOpen(file, false);
    trigger("miOpen");
    EXPECT_FALSE(window->editor().isReadOnly());
}

// Each open puts the previous document at the front of the list. After six opens the current file
// is files[5], and slots 0 to 4 hold files[4] down to files[0]. Opening files[2] from the list
// removes it and puts files[5] in slot 0.
TEST_F(DocumentSessionTest, OpeningMovesThePreviousDocumentIntoRecentFiles) {
    start();
    QStringList files;
    for (int i = 1; i <= 6; ++i) {
        files << writeFile(QStringLiteral("%1.html").arg(i), "x");
        interaction.chooseFile(files.last());
        trigger("miOpen");
    }
    EXPECT_EQ(window->document().fileName(), files[5]);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(recentFile(*window, i), files[4 - i]);

    // Choosing a listed file opens it and takes it off the list.
    window->document().openRecentFile(files[2]);
    EXPECT_EQ(recentFile(*window, 0), files[5]);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(recentFile(*window, i), files[2]);
}

// page.html sits in slot 0 once other.html is opened. Saving other.html as PAGE.HTML leaves only
// PAGE.HTML in slot 0 and an empty slot 1, so the entry that differs only in case is not kept
// beside it.
TEST_F(DocumentSessionTest, SavingUnderANameThatDiffersOnlyInCaseListsItOnce) {
    start();
    const QString lower = writeFile(QStringLiteral("page.html"), "x");
    window->document().openDocumentFile(lower);
    window->document().openDocumentFile(writeFile(QStringLiteral("other.html"), "y"));
    ASSERT_EQ(recentFile(*window, 0), lower);
    const QString upper = path(QStringLiteral("PAGE.HTML"));
    interaction.chooseFile(upper);
    trigger("miSaveAs");
    EXPECT_EQ(recentFile(*window, 0), upper);
    EXPECT_EQ(recentFile(*window, 1), "");
}

// A missing path and a folder both fail without any message. Reading /proc/self/mem fails and
// reports exactly one error naming it. In every case the typed "kept " stays, still modified and
// unnamed.
TEST_F(DocumentSessionTest, UnreadableOrMissingFilesLeaveTheDocumentAlone) {
    start();
    type(QStringLiteral("kept"));
    EXPECT_FALSE(window->document().openDocumentFile(path(QStringLiteral("missing.html"))));
    EXPECT_FALSE(window->document().openDocumentFile(folder.path()));  // a folder is no file
    EXPECT_TRUE(interaction.errors.isEmpty());
    // A regular file whose reading fails, whoever runs the test.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    EXPECT_FALSE(window->document().openDocumentFile(unreadable));
    ASSERT_EQ(interaction.errors.size(), 1);
    EXPECT_TRUE(interaction.errors[0].contains(unreadable)) << interaction.errors[0].toStdString();
    EXPECT_EQ(editorBytes(), "kept ");
    EXPECT_TRUE(window->editor().isModified());
    EXPECT_EQ(window->document().fileName(), "NONAME");
}

// Copying all of "abc" and pasting at the end gives "abcabc" and Changed. Undo returns to the
// saved state and clears the status. Redo brings back "abcabc", and cutting the first three
// characters leaves "abc".
TEST_F(DocumentSessionTest, ClipboardAndUndoCommands) {
    start();
    window->document().openDocumentFile(writeFile(QStringLiteral("page.html"), "abc"));
    window->editor().selectAll();
    trigger("miCopy");
    window->editor().setCursorPosition(0, 3);
    trigger("miInsert");
    EXPECT_EQ(editorBytes(), "abcabc");
    EXPECT_EQ(window->statusPanelText(1), "Changed");
    trigger("tbUndo");
    EXPECT_EQ(editorBytes(), "abc");
    EXPECT_EQ(window->statusPanelText(1), "");  // back at the saved state
    trigger("tbRedo");
    window->editor().setSelection(0, 0, 0, 3);
    trigger("miCut");
    EXPECT_EQ(editorBytes(), "abc");
}

}  // namespace
}  // namespace tarn::test
