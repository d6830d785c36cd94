/*
 * Builds the main window's widgets, wires them to the document session, search commands and
 * recent-files menu, and then restores its settings. The constructor's order matters. The editor
 * must exist before DocumentSession and SearchCommands take it. Those objects and the recent-files
 * menu must exist before the menus connect to them. The menus must exist before their shortcuts
 * are released from the editor and before loadSettings sets their check states. Settings are read
 * once at start through loadIniFile and written on close through updateIniFile, which keeps the
 * file's other keys. hiddenScriptsPanelWidth_ holds the Scripts panel's width while the panel is
 * hidden, so the width survives hiding and saving.
 */
#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/document_name.h"
#include "app/document_session.h"
#include "app/ini_file.h"
#include "app/interaction.h"
#include "app/main_window_settings.h"
#include "app/preview_form.h"
#include "app/recent_files_menu.h"
#include "app/search_commands.h"
#include "app/sorted_list_box.h"
#include "app/source_editor.h"
#include "app/window_geometry.h"
#include "highlight/qsci/highlighter_lexer.h"

// Resources of a static library must be registered by hand, outside any namespace.
static void registerIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace tarn::app {

namespace {

// setScriptsPanelWidth applies this lower bound as well as the widget's own minimum width.
constexpr int kScriptsPanelMinimumWidth = 70;

// Zero margins let the single child fill the panel; the splitter that later takes the panel
// becomes its parent.
QWidget* panel(const char* name) {
    auto* widget = new QWidget;
    widget->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

QGroupBox* groupBox(const char* name, const QString& caption, QWidget* content) {
    auto* box = new QGroupBox(caption);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
    return box;
}

}  // namespace

MainWindow::MainWindow(ProgramPaths paths, Interaction& interaction, QWidget* parent)
    : QMainWindow(parent), paths_(std::move(paths)), interaction_(interaction) {
    // Must run before any ":/icons/" path is used, so it comes first, before the window icon is
    // set.
    registerIconResources();
    setObjectName(QStringLiteral("mForm"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tarnwick.svg")));
    createComponents();
    auto* recentFilesMenu = new QMenu(tr("RecentFiles"), this);
    recentFilesMenu->setObjectName(QStringLiteral("RecentFiles"));
    recentFiles_ = new RecentFilesMenu(*recentFilesMenu);
    document_ =
        new DocumentSession(*editor_, interaction_, *recentFiles_, *this, paths_.programFolder);
    // Giving these objects the window as Qt parent makes them deleted together with it.
    document_->setParent(this);
    search_ = new SearchCommands(*this, *editor_, interaction_);
    search_->setParent(this);
    createMenusAndToolBar(recentFilesMenu);
    createStatusBar();
    releaseMenuKeysFromEditor();
    connectEditor();

    // The window starts with an empty, unnamed document before any settings are applied.
    document_->newDocument();
    loadScriptsNames();
    helpWindow_ = new PreviewForm(tr("Tarnwick Help"), this);
    connectBrowserWindow(*helpWindow_);
    loadSettings();
}

MainWindow::~MainWindow() = default;

void MainWindow::attachProgramWindows(const ProgramWindows& windows) {
    programWindows_ = windows;
    // Only the preview needs wiring. The script editor and about box are only shown, and
    // showWindow skips a null window.
    if (programWindows_.preview) connectBrowserWindow(*programWindows_.preview);
}

void MainWindow::createComponents() {
    editor_ = new SourceEditor;
    editor_->setObjectName(QStringLiteral("Editor"));
    editor_->setLexer(new highlight::qsci::HighlighterLexer(&highlighters_.multi(), editor_));
    QWidget* editorPanel = panel("Panel1");
    editorPanel->layout()->addWidget(editor_);

    replaceList_ = new SortedListBox;
    replaceList_->setObjectName(QStringLiteral("ReplaceList"));
    replaceGroup_ = groupBox("GroupBox1", tr("AutoReplace List"), replaceList_);
    // The AutoReplace group starts hidden at a fixed height, so the Scripts list takes the rest of
    // the vertical splitter.
    replaceGroup_->setFixedHeight(105);
    replaceGroup_->hide();
    scriptList_ = new SortedListBox;
    scriptList_->setObjectName(QStringLiteral("ScriptList"));
    auto* sidePanels = new QSplitter(Qt::Vertical);
    sidePanels->setObjectName(QStringLiteral("Splitter2"));
    sidePanels->addWidget(replaceGroup_);
    sidePanels->addWidget(groupBox("GroupBox2", tr("Scripts"), scriptList_));
    // Only the Scripts list is kept from collapsing; the AutoReplace group above it can be dragged
    // down to nothing.
    sidePanels->setCollapsible(1, false);

    scriptsPanel_ = panel("Panel2");
    scriptsPanel_->layout()->addWidget(sidePanels);
    scriptsPanel_->setMinimumWidth(kScriptsPanelMinimumWidth);
    scriptsPanel_->hide();

    mainSplitter_ = new QSplitter(Qt::Horizontal);
    mainSplitter_->setObjectName(QStringLiteral("Splitter1"));
    mainSplitter_->addWidget(scriptsPanel_);
    mainSplitter_->addWidget(editorPanel);
    // Neither side can be collapsed, and stretch factor 1 gives the editor all extra width when
    // the window grows.
    mainSplitter_->setCollapsible(0, false);
    mainSplitter_->setCollapsible(1, false);
    mainSplitter_->setStretchFactor(1, 1);
    setCentralWidget(mainSplitter_);
}

void MainWindow::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // Panel 0 shows the caret position and panel 1 the "Changed" mark; these values are minimum
    // widths.
    constexpr int widths[] = {60, 50, 50};
    for (std::size_t i = 0; i < statusPanels_.size(); ++i) {
        auto* label = new QLabel;
        label->setMinimumWidth(widths[i]);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The last panel takes the rest of the bar.
        bar->addWidget(label, i + 1 == statusPanels_.size() ? 1 : 0);
        statusPanels_[i] = label;
    }
    // Stays hidden until loadSettings applies the saved status-bar setting.
    bar->hide();
}

QString MainWindow::statusPanelText(int panel) const {
    // at() throws std::out_of_range for a panel outside 0 to 2. A negative index turns into a huge
    // size_t and throws as well.
    return statusPanels_.at(static_cast<std::size_t>(panel))->text();
}

// The editor binds many keys itself and would take them before the menus.
void MainWindow::releaseMenuKeysFromEditor() {
    // Must run after createMenusAndToolBar, since findChildren sees only actions that already
    // exist, including those parented to menus.
    for (const QAction* action : findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts())
            editor_->releaseKey(key);
}

void MainWindow::connectEditor() {
    connect(document_, &DocumentSession::fileNameChanged, this, [this](const QString& name) {
        // The title is the file-name part of the document's name, followed by the application name
        // set in main.
        setWindowTitle(
            QStringLiteral("%1 - %2").arg(QString::fromStdString(fileNamePart(name.toStdString())),
                                          QCoreApplication::applicationName()));
    });
    connect(document_, &DocumentSession::modifiedChanged, this, [this](bool modified) {
        // The text is cleared rather than the panel hidden, so the panel keeps its place in the
        // bar.
        statusPanels_[1]->setText(modified ? tr("Changed") : QString());
    });
    connect(editor_, &QsciScintilla::textChanged, this,
            [this] { document_->setModified(editor_->isModified()); });
    // Undoing back to the saved text clears the flag after the change itself was reported.
    connect(editor_, &QsciScintilla::modificationChanged, document_, &DocumentSession::setModified);
    // Only key events refresh the caret panel.
    connect(editor_, &SourceEditor::keyDown, this, &MainWindow::showCaretPosition);
    connect(editor_, &SourceEditor::keyUp, this, &MainWindow::showCaretPosition);
    connect(editor_, &SourceEditor::filesDropped, document_, &DocumentSession::openDroppedFiles);
}

void MainWindow::showCaretPosition() {
    const auto caret = editor_->caretPosition();
    statusPanels_[0]->setText(caret.line < 0 || caret.column < 0
                                  ? QString()
                                  : QString::asprintf(" %3d : %3d", caret.line, caret.column));
}

void MainWindow::showScriptsPanel(bool visible) {
    // The width must be read while the panel is still visible; once hidden, scriptsPanelWidth
    // reports the stored value instead.
    if (!visible) hiddenScriptsPanelWidth_ = scriptsPanelWidth();
    scriptsPanel_->setVisible(visible);
    if (visible) setScriptsPanelWidth(hiddenScriptsPanelWidth_);
}

void MainWindow::setScriptsPanelWidth(int width) {
    // Example: a saved width of 50 becomes 70. The width is also stored, so it comes back when a
    // hidden panel is shown again.
    width = std::max(width, kScriptsPanelMinimumWidth);
    hiddenScriptsPanelWidth_ = width;
    QList<int> sizes = mainSplitter_->sizes();
    // Before layout the splitter's sizes can be 0, so the window width stands in: width 70 in an
    // 800-wide window with sizes {0, 0} gives {70, 730}.
    const int total = std::max(sizes.value(0) + sizes.value(1), this->width());
    mainSplitter_->setSizes({width, std::max(total - width, 0)});
}

int MainWindow::scriptsPanelWidth() const {
    return scriptsPanel_->isVisible() ? scriptsPanel_->width() : hiddenScriptsPanelWidth_;
}

void MainWindow::showWindow(QWidget* window) {
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

void MainWindow::loadSettings() {
    const LoadedIniFile file = loadIniFile(paths_.settingsFile);
    const MainWindowSettings settings = readMainWindowSettings(file.document);
    // Placement comes first so that setScriptsPanelWidth below works from the restored window
    // width.
    applyWindowPlacement(*this, settings.placement, CentreArea::Desktop);
    showScriptsPanelAction_->setChecked(settings.showScriptsPanel);
    showScriptsPanel(settings.showScriptsPanel);
    showStatusBarAction_->setChecked(settings.showStatusBar);
    statusBar()->setVisible(settings.showStatusBar);
    // This runs after showScriptsPanel, so a hidden panel keeps the width for when it is shown.
    setScriptsPanelWidth(settings.scriptsPanelWidth);
    const auto names = readRecentFiles(file.document);
    // Each name goes to the top, so the most recent is added last.
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        recentFiles_->add(QString::fromStdString(*name));
}

void MainWindow::saveSettings() {
    MainWindowSettings settings;
    settings.placement = currentWindowPlacement(*this);
    settings.showStatusBar = showStatusBarAction_->isChecked();
    settings.showScriptsPanel = showScriptsPanelAction_->isChecked();
    settings.scriptsPanelWidth = scriptsPanelWidth();
    // updateIniFile reads the file again and changes only these keys, keeping everything else in
    // it.
    const FileResult saved = updateIniFile(paths_.settingsFile, [&](IniDocument& document) {
        writeMainWindowSettings(document, settings);
        writeRecentFiles(document, recentFiles_->list());
    });
    // A failed save only shows an error; closing still goes ahead afterwards.
    if (!saved.ok) interaction_.showError(this, saved.message);
}

// Script sources, and sub-folders whose names match, in brackets.
void MainWindow::loadScriptsNames() {
    scriptList_->clear();
    const QDir folder(paths_.scriptsFolder());
    // The *.ps filter also applies to folder names, so only folders whose names end in .ps are
    // listed; hidden and system entries are included.
    const auto entries =
        folder.entryInfoList({QStringLiteral("*.ps")}, QDir::Files | QDir::Dirs | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        scriptList_->addSorted(entry.isDir() ? QStringLiteral("[%1]").arg(entry.fileName())
                                             : entry.fileName());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The script editor is asked first. If it refuses to close, && skips the save question for the
    // document.
    const bool mayClose =
        (!programWindows_.scriptEditor || programWindows_.scriptEditor->close()) &&
        document_->askSaveChanges();
    if (!mayClose) {
        event->ignore();
        return;
    }
    // The unnamed placeholder document is never added to the recent list.
    if (document_->fileName() != QLatin1String(kNoName.data(), kNoName.size()))
        recentFiles_->add(document_->fileName());
    // Saved after that add, so the stored recent list includes the file just closed.
    saveSettings();
    event->accept();
    // main connects this signal to QApplication::quit, since quitting on the last closed window is
    // turned off there.
    emit closed();
}

}  // namespace tarn::app
