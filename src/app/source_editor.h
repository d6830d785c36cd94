#pragma once

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QStringList>
#include <string_view>

#include "app/document_format.h"

class QKeySequence;

namespace tarn::app {

// The source-editor control: QScintilla set up as the editor of this program, holding a
// document's bytes exactly as they were read.
//
// The control announces changes only before they happen: the notice after an insertion or
// deletion costs time in proportion to its position in the document. textChanged() and
// linesChanged() therefore come once per turn of the event loop after any number of changes.
class SourceEditor : public QsciScintilla {
    Q_OBJECT

public:
    explicit SourceEditor(QWidget* parent = nullptr);

    // Replaces the whole text without marking the document modified and without undo history.
    // Works also while the editor is read-only.
    void setDocumentBytes(const QByteArray& bytes, const DocumentFormat& format);
    // The document's bytes as the editor holds them, not converted in any way. The view is valid
    // until the next change of the text.
    std::string_view documentText() const;

    struct CaretPosition {
        int line;    // 1-based
        int column;  // 1-based, tabs expanded, virtual space included
    };
    CaretPosition caretPosition() const;

    // Lets a menu shortcut reach its menu: the editor otherwise takes every key it binds first.
    void releaseKey(const QKeySequence& key);

signals:
    // Before the editor handles the key, and after its release.
    void keyDown(QKeyEvent* event);
    void keyUp(QKeyEvent* event);
    void filesDropped(const QStringList& paths);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyEditorOptions();
    void noteTextChange(int position, int type);
    void reportTextChange();
    void updateGutterWidth();
    void showScrollHint(int firstVisibleLine);
    bool moveToEnhancedLineEnd(bool extendSelection);
    bool insertSmartTab();

    bool textChangePending_ = false;
    int reportedLineCount_ = 1;
};

}  // namespace tarn::app
