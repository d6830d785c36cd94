/*
 * Checks that the script editor window takes its size from the ScriptWindow section of a settings
 * file in a temporary folder, and that closing writes its size and maximized state back. The
 * fixture lets each test seed the raw settings bytes and read them back.
 */
#include "tools/script_editor_window.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/qt_printers.h"

namespace tarn::tools {
namespace {

class ScriptEditorWindowTest : public ::testing::Test {
protected:
    // Each call builds the paths from the same temporary folder, so every window in a test uses
    // one settings file.
    app::ProgramPaths paths() const {
        return {folder.path(), folder.filePath(QStringLiteral("tarnwick.ini"))};
    }

    void writeSettings(const QByteArray& bytes) {
        QFile file(paths().settingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray settings() const {
        QFile file(paths().settingsFile);
        // Empty bytes mean the file could not be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

TEST_F(ScriptEditorWindowTest, StartsUnnamedWithItsStoredSize) {
    writeSettings("[ScriptWindow]\nWidth=420\nHeight=300\n");
    ScriptEditorWindow window(paths());
    EXPECT_EQ(window.windowTitle(), "NONAME - Script Editor");
    EXPECT_EQ(window.size(), QSize(420, 300));
    EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
    window.setScriptFileName(folder.filePath(QStringLiteral("table.ps")));
    EXPECT_EQ(window.windowTitle(), "table.ps - Script Editor");
}

TEST_F(ScriptEditorWindowTest, ClosingStoresItsPlacementBesideTheOtherSections) {
    writeSettings("[MainWindow]\nWidth=640\n");
    {
        ScriptEditorWindow window(paths());
        // With no ScriptWindow section stored, the window opens at 600 by 500.
        EXPECT_EQ(window.size(), QSize(600, 500));
        window.resize(480, 360);
        EXPECT_TRUE(window.close());
    }
    // The inner block destroys the window before the file is read.
    EXPECT_TRUE(settings().startsWith("[MainWindow]\nWidth=640\n\n[ScriptWindow]\n"));
    ScriptEditorWindow reopened(paths());
    EXPECT_EQ(reopened.size(), QSize(480, 360));

    reopened.setWindowState(Qt::WindowMaximized);
    reopened.close();
    // After maximizing, the stored width and height stay 480 by 360 and Maximized=1 is added.
    EXPECT_TRUE(settings().contains("Width=480\nHeight=360\nMaximized=1"));
}

}  // namespace
}  // namespace tarn::tools
