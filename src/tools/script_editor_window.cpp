/*
 * Sets the script editor's title and keeps its placement in the settings file. The constructor
 * first gives the window the no-name file title, then restores its placement from the ScriptWindow
 * section. Each close writes the current placement back to that section before accepting the
 * event.
 */
#include "tools/script_editor_window.h"

#include <QCloseEvent>

#include "app/document_name.h"
#include "app/ini_file.h"
#include "app/window_geometry.h"

namespace tarn::tools {

namespace {

constexpr std::string_view kPlacementSection = "ScriptWindow";

}  // namespace

ScriptEditorWindow::ScriptEditorWindow(app::ProgramPaths paths, QWidget* parent)
    : QMainWindow(parent), paths_(std::move(paths)) {
    setObjectName(QStringLiteral("EditForm"));
    setScriptFileName(QString::fromUtf8(app::kNoName.data(), app::kNoName.size()));
    loadWindowPlacement();
}

void ScriptEditorWindow::setScriptFileName(const QString& name) {
    scriptFileName_ = name;
    // The title is the file-name part that app::fileNamePart takes from the name, followed by the
    // translated caption.
    setWindowTitle(QStringLiteral("%1 - %2").arg(
        QString::fromStdString(app::fileNamePart(name.toStdString())), tr("Script Editor")));
}

void ScriptEditorWindow::closeEvent(QCloseEvent* event) {
    saveWindowPlacement();
    event->accept();
}

void ScriptEditorWindow::loadWindowPlacement() {
    const auto file = app::loadIniFile(paths_.settingsFile);
    app::applyWindowPlacement(*this, app::readWindowPlacement(file.document, kPlacementSection),
                              app::CentreArea::Screen);
}

void ScriptEditorWindow::saveWindowPlacement() {
    const auto placement = app::currentWindowPlacement(*this);
    // The main window reports a settings file that cannot be written when it closes.
    app::updateIniFile(paths_.settingsFile, [&](app::IniDocument& document) {
        app::writeWindowPlacement(document, kPlacementSection, placement);
    });
}

}  // namespace tarn::tools
