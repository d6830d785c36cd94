/*
 * Tests reading and writing the main window settings and the recent-file list through IniDocument.
 * It covers the defaults when keys are missing, the exact keys written under [MainWindow], how a
 * maximized state keeps the earlier normal bounds, and how [MRUFiles] entries are numbered,
 * skipped and filtered.
 */
#include "app/main_window_settings.h"

#include <gtest/gtest.h>

namespace tarn::app {
namespace {

TEST(MainWindowSettings, DefaultsWhenNothingIsStored) {
    const MainWindowSettings settings = readMainWindowSettings(IniDocument());
    EXPECT_EQ(settings.placement.left, 50);
    EXPECT_EQ(settings.placement.top, 50);
    EXPECT_EQ(settings.placement.width, 600);
    EXPECT_EQ(settings.placement.height, 500);
    EXPECT_FALSE(settings.placement.maximized);
    EXPECT_FALSE(settings.showScriptsPanel);
    EXPECT_FALSE(settings.showStatusBar);
    EXPECT_EQ(settings.scriptsPanelWidth, 100);
    EXPECT_TRUE(readRecentFiles(IniDocument()).empty());
}

TEST(MainWindowSettings, WrittenValuesReadBack) {
    MainWindowSettings written;
    written.placement = {10, 20, 800, 700, false};
    written.showScriptsPanel = true;
    written.showStatusBar = true;
    written.scriptsPanelWidth = 150;
    IniDocument ini;
    writeMainWindowSettings(ini, written);
    // The order of the keys in the written text is part of what is checked.
    EXPECT_EQ(ini.toBytes(),
              "[MainWindow]\nLeft=10\nTop=20\nWidth=800\nHeight=700\nMaximized=0\n"
              "ShowStatusBar=1\nShowScriptsPanel=1\nScriptsPanelWidth=150\n");
    const MainWindowSettings read = readMainWindowSettings(ini);
    EXPECT_EQ(read.placement.width, 800);
    EXPECT_EQ(read.placement.height, 700);
    EXPECT_TRUE(read.showScriptsPanel);
    EXPECT_TRUE(read.showStatusBar);
    EXPECT_EQ(read.scriptsPanelWidth, 150);
}

TEST(MainWindowSettings, MaximizedKeepsTheLastNormalBounds) {
    IniDocument ini =
        IniDocument::fromBytes("[MainWindow]\nLeft=1\nTop=2\nWidth=640\nHeight=480\nMaximized=0\n");
    // Writing a maximized placement sets Maximized but keeps the stored normal bounds, so
    // 1920x1080 is never stored and 640x480 reads back.
    writeWindowPlacement(ini, "MainWindow", {0, 0, 1920, 1080, true});
    const WindowPlacement read = readWindowPlacement(ini, "MainWindow");
    EXPECT_TRUE(read.maximized);
    EXPECT_EQ(read.width, 640);
    EXPECT_EQ(read.height, 480);
}

TEST(MainWindowSettings, RecentFilesKeepTheirKeysAndEmptyOnesAreDeleted) {
    IniDocument ini = IniDocument::fromBytes(
        "[MRUFiles]\nMRUFile1=/a\nMRUFile2=\nMRUFile3=/c\nMRUFile4=/d\nMRUFile5=/e\n");
    // The empty MRUFile2 is skipped, and the other entries keep their file order.
    EXPECT_EQ(readRecentFiles(ini), (std::vector<std::string>{"/a", "/c", "/d", "/e"}));

    RecentFileList list;
    list.add("/y");
    list.add("/x");
    writeRecentFiles(ini, list);
    // The most recently added name becomes MRUFile1, and MRUFile3 to MRUFile5 are deleted rather
    // than left behind.
    EXPECT_EQ(ini.toBytes(), "[MRUFiles]\nMRUFile1=/x\nMRUFile2=/y\n");
}

TEST(MainWindowSettings, ANameThatCannotStandOnOneLineIsNotRemembered) {
    RecentFileList list;
    list.add("/b");
    list.add("/evil\n[MainWindow]\nMaximized=1");
    IniDocument ini;
    writeRecentFiles(ini, list);
    // The name with line breaks cannot be written, so slot MRUFile1 stays absent while /b keeps
    // its number 2, and the embedded Maximized line never reaches the file.
    EXPECT_EQ(ini.toBytes(), "[MRUFiles]\nMRUFile2=/b\n");
    EXPECT_FALSE(readMainWindowSettings(ini).placement.maximized);
}

}  // namespace
}  // namespace tarn::app
