/*
 * Drives a shown SourceEditor with key clicks and drag-and-drop events to test End, Tab alignment,
 * loading raw bytes and dropped files. The fixture loads text after detecting its format from the
 * bytes, and reads the document back as bytes, so tests compare exact byte content.
 */
#include "app/source_editor.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "support/qt_printers.h"

namespace tarn::app {
namespace {

class SourceEditorTest : public ::testing::Test {
protected:
    // The editor is shown and exposed before each test so that key and drop events reach a visible
    // widget.
    void SetUp() override {
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    void load(const QByteArray& text) {
        editor.setDocumentBytes(text,
                                detectDocumentFormat({text.constData(), size_t(text.size())}));
    }

    QByteArray text() const {
        const auto bytes = editor.documentText();
        return {bytes.data(), static_cast<qsizetype>(bytes.size())};
    }

    SourceEditor editor;
};

// In "  word   " the text ends at column 7 and the line at column 10. A first End goes to 7, a
// second to 10, and a third back to 7.
TEST_F(SourceEditorTest, EndGoesToTheTextEndThenPastTrailingBlanks) {
    load("  word   \nnext");
    editor.setCursorPosition(0, 0);
    QTest::keyClick(&editor, Qt::Key_End);
    EXPECT_EQ(editor.caretPosition().column, 7);
    QTest::keyClick(&editor, Qt::Key_End);
    EXPECT_EQ(editor.caretPosition().column, 10);
    QTest::keyClick(&editor, Qt::Key_End);
    EXPECT_EQ(editor.caretPosition().column, 7);
}

TEST_F(SourceEditorTest, TabLinesUpWithTheNextWordAboveOrInsertsSpaces) {
    const struct {
        QByteArray text;
        int line, column;
        QByteArray expected;
    } cases[] = {
        {"<td>  <b>x</b>\n<td>", 1, 4, "<td>  <b>x</b>\n<td>  "},  // under "<b>"
        {"ab cd\n\n", 2, 0, "ab cd\n\n   "},                       // nearest non-blank line
        {"abc\nabcdef", 1, 6, "abc\nabcdef  "},                    // nothing above: tab stop
        {"", 0, 0, "        "},                                    // first line: tab stop
    };
    // A Tab lines up with the next word start after the caret on the nearest non-blank line above.
    // In the first case "<b>" starts at column 6, so two spaces go in after column 4, and in the
    // second "cd" at column 3 gives three. Without such a word, spaces run to the next tab stop:
    // two from column 6, eight from column 0.
    for (const auto& c : cases) {
        load(c.text);
        editor.setCursorPosition(c.line, c.column);
        QTest::keyClick(&editor, Qt::Key_Tab);
        EXPECT_EQ(text(), c.expected) << c.text.toStdString();
    }
}

TEST_F(SourceEditorTest, LoadingKeepsBytesAndClearsHistory) {
    editor.setReadOnly(true);
    // Latin-1 é with CRLF must come back byte for byte. The read-only state set before loading is
    // kept, and the load leaves neither a modified flag nor undo history.
    load(QByteArray("caf\xE9\r\n", 6));
    EXPECT_EQ(text(), QByteArray("caf\xE9\r\n", 6));
    EXPECT_FALSE(editor.isUtf8());
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(editor.isUndoAvailable());
    EXPECT_EQ(editor.wrapMode(), QsciScintilla::WrapWord);
}

TEST_F(SourceEditorTest, DroppedFilesAreReportedAndNotInsertedAsText) {
    load("text");
    QSignalSpy dropped(&editor, &SourceEditor::filesDropped);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a.html"), QUrl::fromLocalFile("/tmp/b.html")});
    mime.setText("/tmp/a.html");
    // The mime data carries both URLs and text; the drop must report the URLs as local paths and
    // insert nothing.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.viewport(), &drop);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped[0][0].toStringList(), QStringList({"/tmp/a.html", "/tmp/b.html"}));
    EXPECT_EQ(text(), "text");
}

}  // namespace
}  // namespace tarn::app
