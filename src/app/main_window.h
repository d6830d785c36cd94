#pragma once

#include <QMainWindow>
#include <array>

#include "app/program_paths.h"
#include "highlight/document_highlighters.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QSplitter;

namespace tarn::app {

class DocumentSession;
class Interaction;
class PreviewForm;
class RecentFilesMenu;
class SearchCommands;
class SortedListBox;
class SourceEditor;

// The program-wide windows that the main window's commands show. They are created after the
// main window, so they reach it through attachProgramWindows.
struct ProgramWindows {
    QWidget* scriptEditor = nullptr;
    QWidget* aboutBox = nullptr;
    PreviewForm* preview = nullptr;  // the document preview
};

// The main window: one HTML document in the editor, with the Scripts panel beside it, and the
// menus, tool bar and status bar around it.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(ProgramPaths paths, Interaction& interaction, QWidget* parent = nullptr);
    ~MainWindow() override;

    void attachProgramWindows(const ProgramWindows& windows);

    SourceEditor& editor() { return *editor_; }
    DocumentSession& document() { return *document_; }
    RecentFilesMenu& recentFiles() { return *recentFiles_; }
    PreviewForm& helpWindow() { return *helpWindow_; }
    SearchCommands& search() { return *search_; }
    QString statusPanelText(int panel) const;

    void loadSettings();
    void saveSettings();
    void loadScriptsNames();

    // "Preview": saves the document, then shows the saved file in the preview window.
    void previewDocument();
    // Shows a help page in the help window.
    void showHelp(HelpPage page);

signals:
    // The window closed for good: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createComponents();
    void createMenusAndToolBar(QMenu* recentFilesMenu);
    void createStatusBar();
    void releaseMenuKeysFromEditor();
    void connectEditor();
    void showCaretPosition();
    void showScriptsPanel(bool visible);
    void setScriptsPanelWidth(int width);
    int scriptsPanelWidth() const;
    void showWindow(QWidget* window);
    void connectBrowserWindow(PreviewForm& form);
    void editShownFile(PreviewForm& form, const QString& fileName);

    ProgramPaths paths_;
    Interaction& interaction_;
    ProgramWindows programWindows_;
    highlight::DocumentHighlighters highlighters_;

    SourceEditor* editor_ = nullptr;
    QWidget* scriptsPanel_ = nullptr;  // Panel2
    QSplitter* mainSplitter_ = nullptr;
    QGroupBox* replaceGroup_ = nullptr;
    SortedListBox* replaceList_ = nullptr;
    SortedListBox* scriptList_ = nullptr;
    std::array<QLabel*, 3> statusPanels_{};
    QAction* showStatusBarAction_ = nullptr;
    QAction* showScriptsPanelAction_ = nullptr;
    RecentFilesMenu* recentFiles_ = nullptr;
    DocumentSession* document_ = nullptr;
    PreviewForm* helpWindow_ = nullptr;
    SearchCommands* search_ = nullptr;
    int hiddenScriptsPanelWidth_ = 100;
};

}  // namespace tarn::app
