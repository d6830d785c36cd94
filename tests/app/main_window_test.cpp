/*
 * Drives the whole main window through MainWindowTest: startup defaults, the names, captions and
 * shortcuts of the menus and tool bar, the caret panel, the scripts list, the recent-files menu,
 * the attached program windows, the close sequence, and settings that survive a restart. Close
 * tests check that an attached window which refuses to close stops the close before any document
 * prompt, and that cancelling the save prompt writes nothing. Settings tests supply missing,
 * corrupt, unreadable and unwritable settings files and expect the window to start with defaults
 * and report one error at most.
 */
#include <Qsci/qscicommandset.h>

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "app/about_box.h"
#include "app/preview_form.h"
#include "app/recent_files_menu.h"
#include "app/sorted_list_box.h"
#include "main_window_fixture.h"

namespace tarn::test {
namespace {

using Answer = app::Interaction::Answer;

// A script editor whose close query can refuse, as one with an unsaved script whose save
// question was cancelled.
class RefusingWindow : public QWidget {
public:
    // refuse decides whether closeEvent accepts the close, and asked counts the close queries that
    // reached this window.
    bool refuse = true;
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++asked;
        event->setAccepted(!refuse);
    }
};

// Returns null when no child widget has that object name; callers dereference the result directly.
QWidget* component(app::MainWindow& window, const char* name) {
    return window.findChild<QWidget*>(QLatin1String(name));
}

QMenu* recentFilesMenu(app::MainWindow& window) {
    return window.findChild<QMenu*>(QStringLiteral("RecentFiles"));
}

using MainWindowStartTest = MainWindowTest;

TEST_F(MainWindowStartTest, FirstStartUsesTheDefaults) {
    start();
    EXPECT_EQ(window->windowTitle(), "NONAME - Tarnwick");
    // A fresh document holds a single space yet is reported unmodified.
    EXPECT_EQ(editorBytes(), " ");
    EXPECT_FALSE(window->editor().isModified());
    EXPECT_EQ(window->size(), QSize(600, 500));
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // The frame must be centred on the virtual desktop to within 2 pixels, which allows for
    // rounding.
    EXPECT_LE((window->frameGeometry().center() - desktop.center()).manhattanLength(), 2);
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(component(*window, "Panel2")->isHidden());
    EXPECT_TRUE(window->statusBar()->isHidden());
    EXPECT_FALSE(recentFilesMenu(*window)->menuAction()->isEnabled());
    EXPECT_EQ(window->helpWindow().windowTitle(), "Tarnwick Help");
    EXPECT_FALSE(window->windowIcon().pixmap(16, 16).isNull());
    EXPECT_FALSE(QFile::exists(paths().settingsFile));  // read, not written, at start
}

TEST_F(MainWindowStartTest, MenusCarryTheirCaptionsShortcutsAndNames) {
    start();
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } items[] = {
        {"miNew", "&New", Qt::CTRL | Qt::Key_N},
        {"miOpen", "&Open...", Qt::CTRL | Qt::Key_O},
        {"miSave", "&Save...", Qt::CTRL | Qt::Key_S},
        {"miSaveAs", "Save &as...", {}},
        {"Preview1", "Previe&w", Qt::CTRL | Qt::Key_W},
        {"miPrint", "&Print...", Qt::CTRL | Qt::Key_P},
        {"N3", "&Exit", Qt::ALT | Qt::Key_F4},
        {"miFind", "Find...", Qt::CTRL | Qt::Key_F},
        {"miReplace", "Replace...", Qt::CTRL | Qt::Key_R},
        {"miCut", "Cut", Qt::CTRL | Qt::Key_X},
        {"miCopy", "Copy", Qt::CTRL | Qt::Key_C},
        {"miInsert", "Paste", Qt::CTRL | Qt::Key_V},
        {"ShowStatusBar1", "Show Status &Bar", {}},
        {"ShowScriptsPanel1", "Show &Scripts Panel", Qt::Key_F11},
        {"miEditScripts", "&Scripts editor...", Qt::CTRL | Qt::Key_E},
        {"Help2", "&Help", Qt::Key_F1},
        {"QuickStart1", "Quick Start", {}},
        {"About1", "&About...", {}},
    };
    for (const auto& item : items) {
        const QAction* action = window->findChild<QAction*>(QLatin1String(item.name));
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), item.caption) << item.name;
        // The whole key sequence is compared, and an empty QKeySequence stands for no shortcut.
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
        // The editor must not swallow the key before the menu sees it.
        if (!item.shortcut.isEmpty()) {
            // A null result from boundTo on the first key combination means the editor's command
            // set has no binding for that key.
            EXPECT_EQ(window->editor().standardCommands()->boundTo(item.shortcut[0].toCombined()),
                      nullptr)
                << item.name;
        }
    }

    QStringList menus;
    for (const QAction* action : window->menuBar()->actions())
        menus << action->menu()->objectName() + "=" + action->text();
    EXPECT_EQ(menus, QStringList({"miFile=&File", "miEdit=&Edit", "View1=&View",
                                  "miSripts=&Scripts", "Help1=&Help"}));
    QStringList fileItems;
    for (const QAction* action : window->findChild<QMenu*>("miFile")->actions())
        fileItems << action->objectName();
    // Separators are named here too, and one entry has an empty object name; both the order and
    // the length of the list are checked.
    EXPECT_EQ(fileItems, QStringList({"miNew", "miOpen", "miSave", "miSaveAs", "N1", "", "N2",
                                      "Preview1", "N5", "miPrint", "N7", "N3"}));
    EXPECT_EQ(recentFilesMenu(*window)->title(), "RecentFiles");

    const QToolBar* toolBar = window->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(toolBar, nullptr);
    QStringList buttons;
    for (const QAction* action : toolBar->actions()) {
        // Separators are recorded as "|" so the joined string shows the grouping, and every other
        // button must have an icon.
        buttons << (action->isSeparator() ? QStringLiteral("|") : action->text());
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
    EXPECT_EQ(buttons.join(' '),
              "&New &Open... &Save... | &Print... | Cut Copy Paste | Undo Redo | Find... "
              "Find Next Find Prev. Replace... | &Scripts editor... | Previe&w | &Help");
}

TEST_F(MainWindowStartTest, MenuShortcutsReachTheMenusWhileTheEditorHasFocus) {
    start();
    window->show();
    window->activateWindow();
    window->editor().setFocus();
    // The window must be active so that the key click goes through Qt's shortcut handling.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    type(QStringLiteral("x"));
    interaction.cancelDialog();
    QTest::keyClick(&window->editor(), Qt::Key_S, Qt::ControlModifier);
    // Typing marks the unnamed document modified, so Ctrl+S asks for a save dialog that the script
    // cancels. Seeing "save dialog" in asked shows the key reached miSave and not the editor.
    EXPECT_EQ(interaction.asked, QStringList{"save dialog"});
}

TEST_F(MainWindowStartTest, CaretPanelShowsLineAndColumnOnKeys) {
    start();
    window->show();
    window->document().openDocumentFile(
        writeFile(QStringLiteral("lines.html"), QByteArray("line\n").repeated(20)));
    window->editor().setCursorPosition(11, 4);
    QTest::keyClick(&window->editor(), Qt::Key_Shift);
    EXPECT_EQ(window->statusPanelText(0), "  12 :   5");
}

TEST_F(MainWindowStartTest, ScriptsListShowsScriptSourcesSorted) {
    // A folder named like a script is listed first, in brackets, and c.txt is left out. The .ps
    // names sort regardless of case: A.ps, b.ps, C.PS.
    QDir(folder.path()).mkpath(QStringLiteral("Scripts/folder.ps"));
    for (const char* name : {"b.ps", "A.ps", "c.txt", "C.PS"})
        writeFile(QStringLiteral("Scripts/") + QLatin1String(name), "x");
    start();
    const auto* list = window->findChild<app::SortedListBox*>(QStringLiteral("ScriptList"));
    ASSERT_NE(list, nullptr);
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    EXPECT_EQ(names, QStringList({"[folder.ps]", "A.ps", "b.ps", "C.PS"}));
}

TEST_F(MainWindowStartTest, RecentFilesMenuShowsTheListedNames) {
    start();
    const QString a = writeFile(QStringLiteral("a&b.html"), "a");
    const QString b = writeFile(QStringLiteral("b.html"), "b");
    window->document().openDocumentFile(a);
    window->document().openDocumentFile(b);
    window->document().openDocumentFile(writeFile(QStringLiteral("c.html"), "c"));
    QMenu* menu = recentFilesMenu(*window);
    EXPECT_TRUE(menu->menuAction()->isEnabled());
    // The menu fills in its entries when it is about to be shown, so the signal is emitted by hand
    // here.
    emit menu->aboutToShow();
    const auto items = menu->actions();
    // Of the five entries only two are visible: b.html first, as the most recent, then a.html. The
    // open document c.html is not among them.
    ASSERT_EQ(items.size(), 5);
    // The "&" in the name is doubled so that the caption shows it literally instead of treating it
    // as a mnemonic marker.
    EXPECT_EQ(items[0]->text(), QString(b).replace("&", "&&"));
    EXPECT_EQ(items[1]->text(), QString(a).replace("&", "&&"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(items[i]->isVisible(), i < 2) << i;

    type(QStringLiteral("edit"));
    interaction.answer(Answer::No);
    items[1]->trigger();
    EXPECT_EQ(window->document().fileName(), a);
    // Choosing a recent file while the document is modified first asks about saving c.html. The
    // answer No opens a.html without saving.
    EXPECT_EQ(interaction.asked, QStringList{"Save changes in " + path("c.html") + "?"});
}

TEST_F(MainWindowStartTest, AboutBoxAndScriptEditorAreShownByTheirCommands) {
    start();
    app::AboutBox about;
    QWidget scriptEditor;
    // Windows are attached by position: the script editor, the about box and, in the preview
    // tests, the preview window. nullptr leaves a slot empty.
    window->attachProgramWindows({&scriptEditor, &about});
    trigger("About1");
    EXPECT_TRUE(about.isVisible());
    // The about box is modeless, so trigger returns while it is still open.
    EXPECT_FALSE(about.isModal());
    EXPECT_EQ(about.windowTitle(), "About");
    auto* ok = about.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());

    trigger("miEditScripts");
    EXPECT_TRUE(scriptEditor.isVisible());
}

using MainWindowCloseTest = MainWindowTest;

TEST_F(MainWindowCloseTest, CancelKeepsTheWindowAndItsDocument) {
    start();
    type(QStringLiteral("unsaved"));
    interaction.answer(Answer::Cancel);
    QSignalSpy closed(window.get(), &app::MainWindow::closed);
    // The Cancel answer makes close() return false, with no closed signal, the text kept and no
    // settings file written.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(closed.count(), 0);
    // The typed text goes in before the single space of the fresh document.
    EXPECT_EQ(editorBytes(), "unsaved ");
    EXPECT_FALSE(QFile::exists(paths().settingsFile));
}

TEST_F(MainWindowCloseTest, ScriptEditorThatRefusesStopsTheCloseBeforeTheDocumentPrompt) {
    start();
    RefusingWindow scriptEditor;
    window->attachProgramWindows({&scriptEditor, nullptr});
    type(QStringLiteral("unsaved"));
    // The attached window is asked first, and its refusal ends the close before the save prompt,
    // so no scripted answer is used.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(scriptEditor.asked, 1);
    EXPECT_TRUE(interaction.asked.isEmpty());

    scriptEditor.refuse = false;
    // On the second attempt the script editor accepts, the prompt gets No, and closed fires once.
    interaction.answer(Answer::No);
    QSignalSpy closed(window.get(), &app::MainWindow::closed);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindowCloseTest, ClosingRecordsANamedDocumentButNotNoname) {
    start();
    window->close();
    // Closing with the unnamed document still writes the settings file, but with no MRUFiles
    // section.
    EXPECT_FALSE(readFile(paths().settingsFile).contains("MRUFiles"));

    const QString page = writeFile(QStringLiteral("page.html"), "x");
    // The second start() destroys the first window and builds a new one over the same folder.
    start();
    window->document().openDocumentFile(page);
    window->close();
    EXPECT_TRUE(readFile(paths().settingsFile).contains(("MRUFile1=" + page).toUtf8()));
}

using SettingsTest = MainWindowTest;

TEST_F(SettingsTest, StateSurvivesARestart) {
    const QString a = writeFile(QStringLiteral("a.html"), "a");
    const QString b = writeFile(QStringLiteral("b.html"), "b");
    start();
    trigger("ShowStatusBar1");
    trigger("ShowScriptsPanel1");
    window->resize(700, 450);
    window->document().openDocumentFile(a);
    window->document().openDocumentFile(b);
    // Closing writes the status bar, panel, size and recent files, and the next start() reads them
    // back.
    window->close();

    start();
    EXPECT_EQ(window->size(), QSize(700, 450));
    EXPECT_FALSE(window->statusBar()->isHidden());
    EXPECT_FALSE(component(*window, "Panel2")->isHidden());
    EXPECT_EQ(window->recentFiles().at(0), b);  // recorded at close
    EXPECT_EQ(window->recentFiles().at(1), a);
    EXPECT_TRUE(recentFilesMenu(*window)->menuAction()->isEnabled());
    const QByteArray stored = readFile(paths().settingsFile);
    EXPECT_TRUE(stored.contains("ShowStatusBar=1")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("ShowScriptsPanel=1"));
    // Only two files were opened, so no third entry may be written.
    EXPECT_FALSE(stored.contains("MRUFile3"));
}

TEST_F(SettingsTest, MaximizedWindowKeepsItsNormalSizeForTheNextStart) {
    writeFile(QStringLiteral("tarnwick.ini"),
              "[MainWindow]\nLeft=5\nTop=5\nWidth=640\nHeight=480\nMaximized=1\n");
    start();
    // A stored Maximized=1 starts the window maximized.
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    window->show();
    window->close();
    const QByteArray stored = readFile(paths().settingsFile);
    // After a maximized close the stored normal size is still 640x480, and the restore after the
    // next start returns to it.
    EXPECT_TRUE(stored.contains("Width=640\nHeight=480\nMaximized=1")) << stored.toStdString();

    start();
    window->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(window->size(), QSize(640, 480));
}

TEST_F(SettingsTest, ScriptsPanelWidthSurvivesShownOrHidden) {
    // Runs once with the panel hidden and once with it shown; the stored width must be kept in
    // both cases.
    for (const char* shown : {"0", "1"}) {
        writeFile(QStringLiteral("tarnwick.ini"),
                  QByteArray("[MainWindow]\nScriptsPanelWidth=180\nShowScriptsPanel=") + shown);
        start();
        window->show();
        EXPECT_EQ(component(*window, "Panel2")->isVisible(), shown[0] == '1');
        window->close();
        EXPECT_TRUE(readFile(paths().settingsFile).contains("ScriptsPanelWidth=180")) << shown;
    }
}

TEST_F(SettingsTest, CorruptSettingsGiveDefaultsForWhatCannotBeRead) {
    writeFile(
        QStringLiteral("tarnwick.ini"),
        QByteArray("\x00\xFF\n", 3) + "[MainWindow\nWidth=wide\nHeight=420\n[MRUFiles]\nMRUFile1=");
    start();
    EXPECT_EQ(window->size(), QSize(600, 420));
    EXPECT_TRUE(window->recentFiles().list().empty());
}

TEST_F(SettingsTest, UnreadableSettingsFileIsNeitherFatalNorOverwritten) {
    QDir(folder.path()).mkpath(QStringLiteral("tarnwick.ini"));  // a folder where the file belongs
    start();
    // A folder cannot be read as the settings file, so the defaults apply.
    EXPECT_EQ(window->size(), QSize(600, 500));
    EXPECT_TRUE(window->close());
    // ASSERT_EQ ends the test before errors[0] is indexed if no error was reported.
    ASSERT_EQ(interaction.errors.size(), 1);
    EXPECT_TRUE(interaction.errors[0].contains("tarnwick.ini"));
    // Close still succeeds, reports one error naming the file, and leaves the folder in place.
    EXPECT_TRUE(QFileInfo(paths().settingsFile).isDir());
}

TEST_F(SettingsTest, SettingsFileThatCannotBeWrittenLosesNothingElse) {
    // A plain file named "blocked" makes blocked/tarnwick.ini impossible to create.
    writeFile(QStringLiteral("blocked"), "");
    const QString page = writeFile(QStringLiteral("page.html"), "x");
    app::ProgramPaths blocked = paths();
    blocked.settingsFile = path(QStringLiteral("blocked/tarnwick.ini"));
    // The window is built directly because start() always uses paths().
    window = std::make_unique<app::MainWindow>(blocked, interaction);
    window->document().openDocumentFile(page);
    type(QStringLiteral("edit"));
    interaction.answer(Answer::Yes);  // save the document on close
    EXPECT_TRUE(window->close());
    // The caret is at the start, so "edit" lands before "x". The document save succeeds even
    // though the settings write fails, and that failure is reported once.
    EXPECT_EQ(readFile(page), "editx");
    ASSERT_EQ(interaction.errors.size(), 1);
    EXPECT_TRUE(interaction.errors[0].contains("blocked/tarnwick.ini"));
}

TEST_F(SettingsTest, KeysOfOtherSectionsAndOtherCopiesSurvive) {
    writeFile(QStringLiteral("tarnwick.ini"),
              "; mine\n[ScriptWindow]\nWidth=321\n[MainWindow]\nWidth=640\nCustom=kept\n");
    start();
    // Another copy of the program writes while this one runs.
    writeFile(QStringLiteral("tarnwick.ini"),
              "; mine\n[ScriptWindow]\nWidth=999\n[MainWindow]\nWidth=640\nCustom=kept\n");
    window->close();
    const QByteArray stored = readFile(paths().settingsFile);
    // The settings file is read again at close and merged. The other copy's Width=999 survives,
    // the unknown Custom key is kept, and the new MainWindow keys are added after the existing
    // ones.
    EXPECT_TRUE(stored.startsWith(
        "; mine\n[ScriptWindow]\nWidth=999\n[MainWindow]\nWidth=640\nCustom=kept\nLeft="))
        << stored.toStdString();
    EXPECT_TRUE(stored.contains("Custom=kept"));
}

}  // namespace
}  // namespace tarn::test
