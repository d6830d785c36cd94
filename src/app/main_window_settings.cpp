/*
 * Reads and writes the main window's placement, panel flags and panel width, and the recent-file
 * names, as keys of an INI-style settings document under the two sections named below.
 */
#include "app/main_window_settings.h"

namespace tarn::app {

namespace {

constexpr std::string_view kMainWindow = "MainWindow";
constexpr std::string_view kRecentFiles = "MRUFiles";

std::string recentFileKey(std::size_t number) {
    return "MRUFile" + std::to_string(number);
}

}  // namespace

MainWindowSettings readMainWindowSettings(const IniDocument& settings) {
    const MainWindowSettings defaults;
    MainWindowSettings values;
    values.placement = readWindowPlacement(settings, kMainWindow);
    // A missing flag reads as 0, so the scripts panel and status bar start hidden, as the struct's
    // own defaults have them.
    values.showScriptsPanel = settings.readInteger(kMainWindow, "ShowScriptsPanel", 0) != 0;
    values.showStatusBar = settings.readInteger(kMainWindow, "ShowStatusBar", 0) != 0;
    // The width falls back to the struct's default rather than a literal, so both places agree on
    // 100.
    values.scriptsPanelWidth =
        settings.readInteger(kMainWindow, "ScriptsPanelWidth", defaults.scriptsPanelWidth);
    return values;
}

void writeMainWindowSettings(IniDocument& settings, const MainWindowSettings& values) {
    writeWindowPlacement(settings, kMainWindow, values.placement);
    settings.writeInteger(kMainWindow, "ShowStatusBar", values.showStatusBar ? 1 : 0);
    settings.writeInteger(kMainWindow, "ShowScriptsPanel", values.showScriptsPanel ? 1 : 0);
    settings.writeInteger(kMainWindow, "ScriptsPanelWidth", values.scriptsPanelWidth);
}

std::vector<std::string> readRecentFiles(const IniDocument& settings) {
    std::vector<std::string> names;
    // Keys are numbered from 1; an empty or missing key is dropped, so later names move up and the
    // returned list never holds blanks.
    for (std::size_t number = 1; number <= RecentFileList::kCapacity; ++number) {
        std::string name = settings.readString(kRecentFiles, recentFileKey(number), "");
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

void writeRecentFiles(IniDocument& settings, const RecentFileList& list) {
    for (std::size_t number = 1; number <= RecentFileList::kCapacity; ++number) {
        // Positions past the list's end give an empty name, which deletes that key, so no entry
        // left from an earlier run survives.
        const std::string name = list.at(static_cast<std::ptrdiff_t>(number - 1));
        if (name.empty() || !settings.writeString(kRecentFiles, recentFileKey(number), name))
            settings.deleteKey(kRecentFiles, recentFileKey(number));
    }
}

}  // namespace tarn::app
