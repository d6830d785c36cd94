/*
 * Test fixture that builds an app::MainWindow over a fresh QTemporaryDir used as the program
 * folder, with tarnwick.ini inside it, and a ScriptedInteraction that answers the window's prompts
 * from a script. Tests call start(), sometimes more than once to simulate a restart, and then
 * drive the window through trigger() by action object name or by typing into its editor. TearDown
 * fails the test if any scripted reply was never asked for.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/document_session.h"
#include "app/main_window.h"
#include "app/source_editor.h"
#include "support/qt_printers.h"
#include "support/scripted_interaction.h"

namespace tarn::test {

// A main window over a temporary program folder, driven through its actions and answering its
// questions from a script.
class MainWindowTest : public ::testing::Test {
public:
    void TearDown() override {
        EXPECT_TRUE(interaction.allRepliesUsed()) << "not every scripted reply was asked for";
    }

    app::ProgramPaths paths() const {
        return {folder.path(), folder.filePath(QStringLiteral("tarnwick.ini"))};
    }

    // Replacing the unique_ptr destroys any earlier window, and the new one is built from the same
    // paths, so a second call acts as a restart of the program.
    app::MainWindow& start() {
        window = std::make_unique<app::MainWindow>(paths(), interaction);
        return *window;
    }

    void trigger(const char* actionName) {
        QAction* action = window->findChild<QAction*>(QLatin1String(actionName));
        // Because ASSERT_NE sits in a void helper, a failure returns from trigger only; the
        // calling test goes on.
        ASSERT_NE(action, nullptr) << actionName;
        action->trigger();
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    static QByteArray readFile(const QString& filePath) {
        QFile file(filePath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << filePath.toStdString();
        return file.readAll();
    }

    // Copies the editor's raw bytes rather than a QString, so tests can compare exact contents
    // such as the single space a fresh document holds.
    QByteArray editorBytes() const {
        const auto text = window->editor().documentText();
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }

    // Types text at the caret as the user would, so the document becomes modified.
    void type(const QString& text) {
        // SCI_REPLACESEL replaces the selection, or inserts at the caret when nothing is selected,
        // and marks the document modified.
        window->editor().SendScintilla(QsciScintilla::SCI_REPLACESEL, text.toUtf8().constData());
    }

    QTemporaryDir folder;
    ScriptedInteraction interaction;
    std::unique_ptr<app::MainWindow> window;
};

}  // namespace tarn::test
