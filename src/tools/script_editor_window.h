#pragma once

#include <QMainWindow>

#include "app/program_paths.h"

namespace tarn::tools {

// The window in which scripts are written, compiled and run. It lives for the whole run;
// closing it only hides it, and it remembers its placement in the settings file.
class ScriptEditorWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ScriptEditorWindow(app::ProgramPaths paths, QWidget* parent = nullptr);

    const QString& scriptFileName() const { return scriptFileName_; }
    void setScriptFileName(const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void loadWindowPlacement();
    void saveWindowPlacement();

    app::ProgramPaths paths_;
    QString scriptFileName_;
};

}  // namespace tarn::tools
