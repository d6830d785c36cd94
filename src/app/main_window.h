#pragma once

#include <QMainWindow>
#include <array>

#include "app/program_paths.h"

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
class SortedListBox;
class SourceEditor;

// The program-wide windows that the main window's commands show. They are created after the
// main window, so they reach it through attachProgramWindows.
struct ProgramWindows {
    QWidget* scriptEditor = nullptr;
    QWidget* aboutBox = nullptr;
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
    QString statusPanelText(int panel) const;

    void loadSettings();
    void saveSettings();
    void loadScriptsNames();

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

    ProgramPaths paths_;
    Interaction& interaction_;
    ProgramWindows programWindows_;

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
    int hiddenScriptsPanelWidth_ = 100;
};

}  // namespace tarn::app
