// The preview and help windows with their browser, offscreen.
#include "app/preview_form.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QWebEngineView>

#include "main_window_fixture.h"

namespace tarn::test {
namespace {

using Answer = app::Interaction::Answer;

// Milliseconds to wait for a page load or a JavaScript result, both of which finish
// asynchronously.
constexpr int kLoadTimeout = 20000;

class PreviewTest : public MainWindowTest {
protected:
    // A main window with the document preview window attached, as the program has it.
    void startWithPreview(const app::ProgramPaths& programPaths) {
        window = std::make_unique<app::MainWindow>(programPaths, interaction);
        // The third slot holds the document preview window, after the script editor and an empty
        // about-box slot.
        window->attachProgramWindows({&scriptEditor, nullptr, &preview});
    }

    // Runs a command and waits until the page it shows has loaded.
    static void waitForPage(app::PreviewForm& form, const std::function<void()>& command) {
        // The spy is set up before command runs so that a load finishing during the command is not
        // missed.
        QSignalSpy loaded(form.browser().page(), &QWebEnginePage::loadFinished);
        command();
        // As an ASSERT inside a helper, a timeout returns from waitForPage only and the test goes
        // on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kLoadTimeout));
    }

    static QString evaluate(app::PreviewForm& form, const QString& script) {
        QString result;
        bool done = false;
        // runJavaScript delivers its result through the callback later, so qWaitFor processes
        // events until the callback sets done.
        form.browser().page()->runJavaScript(script, [&](const QVariant& value) {
            result = value.toString();
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kLoadTimeout)) << script.toStdString();
        return result;
    }

    static QStringList addressList(app::PreviewForm& form) {
        QStringList entries;
        const auto* urls = form.findChild<QComboBox*>(QStringLiteral("URLs"));
        for (int i = 0; i < urls->count(); ++i)
            entries << urls->itemText(i);
        return entries;
    }

    static QString statusText(app::PreviewForm& form) {
        // Reads the first QLabel found under the status bar as the status text.
        return form.statusBar()->findChild<QLabel*>()->text();
    }

    QWidget scriptEditor;
    app::PreviewForm preview{QStringLiteral("Preview")};
};

TEST_F(PreviewTest, PreviewSavesTheDocumentThenShowsTheSavedFileWithItsStylesAndScripts) {
    QDir(folder.path()).mkpath(QStringLiteral("site"));
    writeFile(QStringLiteral("site/style.css"), "body { color: rgb(255, 0, 0); }");
    const QString page = writeFile(
        QStringLiteral("site/page.html"),
        "<html><head><title>Old</title><link rel=\"stylesheet\" href=\"style.css\"></head>"
        "<body><script>document.body.dataset.ran = 'yes';</script>text</body></html>");
    startWithPreview(paths());
    window->document().openDocumentFile(page);
    // SCI_SETSEL takes byte positions, and the type() call that follows replaces the selection.
    window->editor().SendScintilla(QsciScintillaBase::SCI_SETSEL, 19UL, 22L);  // "Old"
    type(QStringLiteral("Current"));

    // Previewing saves the modified document first, so the file on disk has the new title and the
    // editor is no longer modified. The browser loads the file by its URL, which lets the relative
    // stylesheet apply and the inline script run.
    waitForPage(preview, [&] { trigger("Preview1"); });
    EXPECT_TRUE(readFile(page).contains("<title>Current</title>"));
    EXPECT_FALSE(window->editor().isModified());
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.browser().url(), QUrl::fromLocalFile(page));
    EXPECT_EQ(evaluate(preview, "document.title"), "Current");
    EXPECT_EQ(evaluate(preview, "getComputedStyle(document.body).color"), "rgb(255, 0, 0)");
    EXPECT_EQ(evaluate(preview, "document.body.dataset.ran"), "yes");
    EXPECT_EQ(preview.addressText(), page);
    EXPECT_EQ(statusText(preview), page);

    // Previewing again shows the text as it is now.
    window->editor().SendScintilla(QsciScintillaBase::SCI_SETSEL, 19UL, 26L);
    type(QStringLiteral("Newer"));
    waitForPage(preview, [&] { trigger("Preview1"); });
    EXPECT_EQ(evaluate(preview, "document.title"), "Newer");
    EXPECT_TRUE(interaction.errors.isEmpty());
}

TEST_F(PreviewTest, PreviewShowsNothingStaleWhenTheSaveFailsOrIsCancelled) {
    QDir(folder.path()).mkpath(QStringLiteral("folder"));
    const QString page = writeFile(QStringLiteral("folder/page.html"), "<title>Saved</title>");
    startWithPreview(paths());

    // An unnamed document whose Save As is cancelled: a page that says there is no such file.
    type(QStringLiteral("<title>Unsaved</title>"));
    interaction.cancelDialog();
    // With Save As cancelled, the preview still opens, but it shows a generated "File not found"
    // page that names NONAME.
    waitForPage(preview, [&] { trigger("Preview1"); });
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.addressText(), "NONAME");
    EXPECT_EQ(evaluate(preview, "document.title"), "File not found");
    EXPECT_TRUE(evaluate(preview, "document.body.innerText").contains("NONAME"));

    // A named document whose save fails: the error, and the old file is not shown as current.
    preview.hide();
    window->document().openDocumentFile(page);
    type(QStringLiteral("changed "));
    QDir(path(QStringLiteral("folder"))).removeRecursively();
    // A plain file now stands where the folder was, so saving page.html fails.
    writeFile(QStringLiteral("folder"), "a file where the folder was");
    trigger("Preview1");
    ASSERT_EQ(interaction.errors.size(), 1);
    EXPECT_TRUE(interaction.errors[0].contains("page.html")) << interaction.errors[0].toStdString();
    // After the failed save the preview stays hidden, its address still says NONAME from the
    // earlier step, and the document remains modified.
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.addressText(), "NONAME");
    EXPECT_TRUE(window->editor().isModified());
}

TEST_F(PreviewTest, HelpPagesExistLoadAndLinkOnlyToPagesThatExist) {
    const QString programFolder = QCoreApplication::applicationDirPath();
    // The test binary's folder serves as the program folder so the installed help pages are found,
    // while the settings stay in the temporary folder.
    startWithPreview({programFolder, path(QStringLiteral("tarnwick.ini"))});
    app::PreviewForm& help = window->helpWindow();
    const std::pair<const char*, const char*> commands[] = {
        {"Help2", "Help/index.html"},
        {"QuickStart1", "Help/quickstart/step1.html"},
    };
    for (const auto& [command, page] : commands) {
        // The init-capture copies the structured binding into the lambda.
        waitForPage(help, [&, command = command] { trigger(command); });
        EXPECT_TRUE(help.isVisible());
        EXPECT_EQ(help.browser().url(),
                  QUrl::fromLocalFile(QDir(programFolder).filePath(QLatin1String(page))));
        EXPECT_NE(evaluate(help, "document.title"), "File not found") << page;
        EXPECT_FALSE(evaluate(help, "document.title").isEmpty()) << page;
    }
    waitForPage(help, [&] { window->showHelp(app::HelpPage::Scripts); });
    // The scripts help page is expected with the .htm extension.
    EXPECT_TRUE(help.addressText().endsWith("Help/Scripts/index.htm"));
    EXPECT_NE(evaluate(help, "document.title"), "File not found");

    // Every link and picture of every help page leads to a file that is there.
    const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#:]+)[^\"]*\""));
    QDirIterator pages(QDir(programFolder).filePath(QStringLiteral("Help")),
                       {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int checked = 0;
    while (pages.hasNext()) {
        const QString file = pages.next();
        const QString text = QString::fromUtf8(readFile(file));
        for (const auto& match : reference.globalMatch(text)) {
            EXPECT_TRUE(QFileInfo::exists(QFileInfo(file).dir().filePath(match.captured(1))))
                << file.toStdString() << " -> " << match.captured(1).toStdString();
            ++checked;
        }
    }
    // Stops the check from passing vacuously when no pages or links are found.
    EXPECT_GT(checked, 3);
}

TEST_F(PreviewTest, MissingHelpPageShowsAPageThatNamesIt) {
    startWithPreview(paths());  // a program folder without help pages
    app::PreviewForm& help = window->helpWindow();
    waitForPage(help, [&] { trigger("Help2"); });
    // The address box is expected to show the path with native separators.
    const QString missing = QDir::toNativeSeparators(path(QStringLiteral("Help/index.html")));
    EXPECT_EQ(help.addressText(), missing);
    EXPECT_EQ(evaluate(help, "document.title"), "File not found");
    EXPECT_TRUE(evaluate(help, "document.body.innerText").contains(missing));

    // The preview window's Help... shows the help index in the help window.
    waitForPage(help, [&] { preview.findChild<QAction*>(QStringLiteral("Help1"))->trigger(); });
    EXPECT_EQ(help.addressText(), missing);
}

TEST_F(PreviewTest, AddressBoxKeepsTypedAddressesAndFollowsLinks) {
    const QString second = writeFile(QStringLiteral("second.html"), "<title>Second</title>");
    const QString first =
        writeFile(QStringLiteral("first.html"),
                  "<title>First</title><a id=\"next\" href=\"second.html\">x</a>");
    app::PreviewForm& form = preview;
    auto* urls = form.findChild<QComboBox*>(QStringLiteral("URLs"));
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Typing an address and pressing Enter twice lists it once, at the top.
    for (int i = 0; i < 2; ++i) {
        // Entering the same typed address twice must leave one list entry, not two.
        waitForPage(form, [&] {
            urls->setEditText(first);
            QTest::keyClick(urls->lineEdit(), Qt::Key_Return);
        });
    }
    EXPECT_EQ(addressList(form), QStringList{first});
    EXPECT_EQ(evaluate(form, "document.title"), "First");

    // A link changes the address box and the status bar, not the list.
    waitForPage(form, [&] { evaluate(form, "document.getElementById('next').click()"); });
    EXPECT_EQ(form.addressText(), second);
    EXPECT_EQ(statusText(form), second);
    EXPECT_EQ(addressList(form), QStringList{first});

    // A typed file that does not exist gets our own page and is listed like any address.
    const QString missing = path(QStringLiteral("missing.html"));
    waitForPage(form, [&] {
        urls->setEditText(missing);
        QTest::keyClick(urls->lineEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(form.addressText(), missing);
    EXPECT_EQ(evaluate(form, "document.title"), "File not found");
    EXPECT_EQ(addressList(form), QStringList({missing, first}));

    // Leaving the box with the text of a listed address chooses nothing.
    QSignalSpy chosen(urls, &QComboBox::activated);
    urls->setFocus();
    // Sets the text to the other listed address; moving the focus away afterwards must not emit
    // activated.
    urls->setEditText(urls->currentText() == first ? missing : first);
    form.browser().setFocus();
    ASSERT_FALSE(urls->hasFocus());
    EXPECT_EQ(chosen.count(), 0);

    // Alt+Left goes back, as the Back button does.
    auto* back = form.findChild<QAction*>(QStringLiteral("Back1"));
    // Back becomes enabled asynchronously once history exists, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return back->isEnabled(); }, kLoadTimeout));
    // Going back from the missing page returns to second.html, the page shown before it.
    waitForPage(form, [&] { QTest::keyClick(&form, Qt::Key_Left, Qt::AltModifier); });
    EXPECT_EQ(form.addressText(), second);
    EXPECT_EQ(evaluate(form, "document.title"), "Second");
    EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("Forward1"))->isEnabled());
}

TEST_F(PreviewTest, EditOpensTheShownFileAfterAskingAboutUnsavedChanges) {
    const QString shown = writeFile(QStringLiteral("shown.html"), "<title>Shown</title>");
    startWithPreview(paths());
    scriptEditor.show();
    type(QStringLiteral("unsaved"));
    // showFile loads a file in the preview without involving the main document.
    waitForPage(preview, [&] { preview.showFile(shown); });
    preview.show();
    QAction* edit = preview.findChild<QAction*>(QStringLiteral("Edit1"));
    ASSERT_EQ(edit->shortcut(), QKeySequence(Qt::Key_F4));

    interaction.answer(Answer::Cancel);
    edit->trigger();
    // Cancel at the prompt about the unsaved document keeps both the editor text and the preview.
    EXPECT_EQ(interaction.asked, QStringList{"Save changes in NONAME?"});
    EXPECT_EQ(editorBytes(), "unsaved ");
    EXPECT_TRUE(preview.isVisible());

    interaction.answer(Answer::No);
    edit->trigger();
    EXPECT_EQ(window->document().fileName(), shown);
    EXPECT_EQ(editorBytes(), "<title>Shown</title>");
    EXPECT_FALSE(preview.isVisible());
    // The answer No opens the shown file in the editor without saving the old text, and hides both
    // the preview and the script editor.
    EXPECT_FALSE(scriptEditor.isVisible());
}

}  // namespace
}  // namespace tarn::test
