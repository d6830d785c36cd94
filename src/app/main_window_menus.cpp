// The main window's menus and tool bar: captions, shortcuts and component names as users and
// scripts know them.
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "app/document_session.h"
#include "app/main_window.h"
#include "app/recent_files_menu.h"
#include "app/search_commands.h"
#include "app/source_editor.h"

namespace tarn::app {

namespace {

// A theme icon where the desktop has one, our own otherwise, so the tool bar is never blank.
QIcon themedIcon(const char* themeName, const char* bundledName) {
    // QIcon::fromTheme falls back to the second argument when the theme lacks the name; "new"
    // becomes ":/icons/new.svg".
    return QIcon::fromTheme(
        QLatin1String(themeName),
        QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(bundledName))));
}

// The default empty key sequence leaves the item without a shortcut. QMenu::addAction parents the
// action to the menu, so findChildren on the window reaches it.
QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                 const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

// QMenuBar::addMenu creates the menu as a child of the bar.
QMenu* addMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

// Separators get object names too, like the other menu entries.
void addSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QLatin1String(name));
}

// A command whose window arrives with a later part of the program: visible where users expect
// it, but not yet usable.
void markUnavailable(std::initializer_list<QAction*> actions) {
    for (QAction* action : actions)
        action->setEnabled(false);
}

}  // namespace

// Runs from the constructor after recentFiles_, document_ and search_ exist, because the
// connections at the end use them. It runs before loadSettings, which sets the check state of the
// two View actions stored here.
void MainWindow::createMenusAndToolBar(QMenu* recentFilesMenu) {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = addMenu(bar, "miFile", tr("&File"));
    QAction* newItem = addItem(file, "miNew", tr("&New"), Qt::CTRL | Qt::Key_N);
    QAction* open = addItem(file, "miOpen", tr("&Open..."), Qt::CTRL | Qt::Key_O);
    QAction* save = addItem(file, "miSave", tr("&Save..."), Qt::CTRL | Qt::Key_S);
    QAction* saveAs = addItem(file, "miSaveAs", tr("Save &as..."));
    addSeparator(file, "N1");
    // The constructor builds the recent-files submenu beforehand; this line only places it.
    file->addMenu(recentFilesMenu);
    addSeparator(file, "N2");
    QAction* preview = addItem(file, "Preview1", tr("Previe&w"), Qt::CTRL | Qt::Key_W);
    addSeparator(file, "N5");
    QAction* print = addItem(file, "miPrint", tr("&Print..."), Qt::CTRL | Qt::Key_P);
    addSeparator(file, "N7");
    // Exit triggers close, so it goes through the same closeEvent checks as closing the window.
    QAction* exit = addItem(file, "N3", tr("&Exit"), Qt::ALT | Qt::Key_F4);

    QMenu* edit = addMenu(bar, "miEdit", tr("&Edit"));
    QAction* find = addItem(edit, "miFind", tr("Find..."), Qt::CTRL | Qt::Key_F);
    QAction* replace = addItem(edit, "miReplace", tr("Replace..."), Qt::CTRL | Qt::Key_R);
    addSeparator(edit, "N4");
    QAction* cut = addItem(edit, "miCut", tr("Cut"), Qt::CTRL | Qt::Key_X);
    QAction* copy = addItem(edit, "miCopy", tr("Copy"), Qt::CTRL | Qt::Key_C);
    QAction* paste = addItem(edit, "miInsert", tr("Paste"), Qt::CTRL | Qt::Key_V);

    QMenu* view = addMenu(bar, "View1", tr("&View"));
    showStatusBarAction_ = addItem(view, "ShowStatusBar1", tr("Show Status &Bar"));
    showScriptsPanelAction_ =
        addItem(view, "ShowScriptsPanel1", tr("Show &Scripts Panel"), Qt::Key_F11);
    // Both actions are checkable, so triggered passes the new checked state to the slots connected
    // below.
    showStatusBarAction_->setCheckable(true);
    showScriptsPanelAction_->setCheckable(true);

    QMenu* scripts = addMenu(bar, "miSripts", tr("&Scripts"));
    QAction* editScripts =
        addItem(scripts, "miEditScripts", tr("&Scripts editor..."), Qt::CTRL | Qt::Key_E);

    QMenu* help = addMenu(bar, "Help1", tr("&Help"));
    QAction* helpItem = addItem(help, "Help2", tr("&Help"), Qt::Key_F1);
    QAction* quickStart = addItem(help, "QuickStart1", tr("Quick Start"));
    addSeparator(help, "N6");
    QAction* about = addItem(help, "About1", tr("&About..."));

    // Tool-bar commands that have no menu item.
    auto toolBarOnly = [this](const char* name, const QString& caption) {
        // Parented to the window because no menu owns these actions; they carry no shortcut.
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    QAction* undo = toolBarOnly("tbUndo", tr("Undo"));
    QAction* redo = toolBarOnly("tbRedo", tr("Redo"));
    QAction* findNext = toolBarOnly("tbFindNext", tr("Find Next"));
    QAction* findPrevious = toolBarOnly("tbFindPrev", tr("Find Prev."));

    // Each entry pairs an action with a theme name and a bundled fallback. Actions shown only in
    // menus, such as Save as and Exit, get no icon.
    const std::pair<QAction*, QIcon> icons[] = {
        {newItem, themedIcon("document-new", "new")},
        {open, themedIcon("document-open", "open")},
        {save, themedIcon("document-save", "save")},
        {print, themedIcon("document-print", "print")},
        {cut, themedIcon("edit-cut", "cut")},
        {copy, themedIcon("edit-copy", "copy")},
        {paste, themedIcon("edit-paste", "paste")},
        {undo, themedIcon("edit-undo", "undo")},
        {redo, themedIcon("edit-redo", "redo")},
        {find, themedIcon("edit-find", "find")},
        {findNext, themedIcon("go-down", "find-next")},
        {findPrevious, themedIcon("go-up", "find-previous")},
        {replace, themedIcon("edit-find-replace", "replace")},
        {editScripts, themedIcon("accessories-text-editor", "scripts-editor")},
        {preview, themedIcon("document-print-preview", "preview")},
        {helpItem, themedIcon("help-contents", "help")},
    };
    for (const auto& [action, icon] : icons)
        action->setIcon(icon);

    QToolBar* toolBar = addToolBar(tr("Tool Bar"));
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    // 16-pixel icons with no text, so the tool bar shows icons only.
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Each inner list is one group of buttons, with separators between the groups.
    const QList<QList<QAction*>> groups = {{newItem, open, save},
                                           {print},
                                           {cut, copy, paste},
                                           {undo, redo},
                                           {find, findNext, findPrevious, replace},
                                           {editScripts},
                                           {preview},
                                           {helpItem}};
    for (const auto& group : groups) {
        // A separator goes before every group but the first: once new, open and save are added,
        // the bar is no longer empty, so print gets one in front.
        if (!toolBar->actions().isEmpty()) toolBar->addSeparator();
        toolBar->addActions(group);
    }

    // Print stays in the menu and the tool bar but cannot be used.
    markUnavailable({print});

    connect(newItem, &QAction::triggered, document_, &DocumentSession::newDocument);
    connect(open, &QAction::triggered, document_, &DocumentSession::open);
    connect(save, &QAction::triggered, document_, &DocumentSession::save);
    connect(saveAs, &QAction::triggered, document_, &DocumentSession::saveAs);
    // A chosen recent file goes straight to the document session to be opened.
    connect(recentFiles_, &RecentFilesMenu::fileChosen, document_,
            &DocumentSession::openRecentFile);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(cut, &QAction::triggered, editor_, &QsciScintilla::cut);
    connect(copy, &QAction::triggered, editor_, &QsciScintilla::copy);
    connect(paste, &QAction::triggered, editor_, &QsciScintilla::paste);
    connect(undo, &QAction::triggered, editor_, &QsciScintilla::undo);
    connect(redo, &QAction::triggered, editor_, &QsciScintilla::redo);
    // triggered carries the checked state, which becomes the status bar's visibility.
    connect(showStatusBarAction_, &QAction::triggered, statusBar(), &QWidget::setVisible);
    // The checked state likewise decides whether the Scripts panel is shown or hidden.
    connect(showScriptsPanelAction_, &QAction::triggered, this, &MainWindow::showScriptsPanel);
    connect(editScripts, &QAction::triggered, this,
            [this] { showWindow(programWindows_.scriptEditor); });
    connect(about, &QAction::triggered, this, [this] { showWindow(programWindows_.aboutBox); });
    // search_ is the context object, so the connection is dropped if search_ is destroyed first.
    connect(find, &QAction::triggered, search_,
            [this] { search_->openSearchDialog(SearchKind::Find); });
    connect(replace, &QAction::triggered, search_,
            [this] { search_->openSearchDialog(SearchKind::Replace); });
    connect(findNext, &QAction::triggered, search_,
            [this] { search_->executeSearch(SearchKind::Find, SearchDirection::Forward); });
    connect(findPrevious, &QAction::triggered, search_,
            [this] { search_->executeSearch(SearchKind::Find, SearchDirection::Backward); });
    // Preview goes through previewDocument, which saves the document before showing it.
    connect(preview, &QAction::triggered, this, &MainWindow::previewDocument);
    connect(helpItem, &QAction::triggered, this, [this] { showHelp(HelpPage::Index); });
    connect(quickStart, &QAction::triggered, this, [this] { showHelp(HelpPage::QuickStart); });
}

}  // namespace tarn::app
