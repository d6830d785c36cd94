#pragma once

#include <string>
#include <vector>

#include "app/ini_document.h"
#include "app/recent_file_list.h"
#include "app/window_placement.h"

namespace tarn::app {

// The main window's part of the settings file.
struct MainWindowSettings {
    WindowPlacement placement;
    bool showScriptsPanel = false;
    bool showStatusBar = false;
    int scriptsPanelWidth = 100;
};

MainWindowSettings readMainWindowSettings(const IniDocument& settings);
void writeMainWindowSettings(IniDocument& settings, const MainWindowSettings& values);

// The names stored under "MRUFile1" to "MRUFile5", most recent first; empty keys are skipped.
std::vector<std::string> readRecentFiles(const IniDocument& settings);
// Writes entry i as key i+1 and deletes the keys of entries that do not exist. A name that
// cannot stand on one line is not remembered.
void writeRecentFiles(IniDocument& settings, const RecentFileList& list);

}  // namespace tarn::app
