#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

#include "app/search_subject.h"

namespace tarn::app {

class SourceEditor;

// How the editor holds its text: UTF-8, or one byte per character.
DocumentEncoding documentEncoding(const SourceEditor& editor);

// The editor's current text, ready to be searched.
SearchSubject searchSubject(const SourceEditor& editor);

// Text as bytes for the editor's encoding; characters that one byte cannot hold become "?".
QByteArray encodeForDocument(const QString& text, DocumentEncoding encoding);

// Replaces the bytes in [start, end) as one edit.
void replaceDocumentRange(SourceEditor& editor, long start, long end, std::string_view bytes);

// Selects a range and scrolls it into view; the caret goes to its end, or to its start for a
// backward search.
enum class CaretEnd { Start, End };
void selectDocumentRange(SourceEditor& editor, long start, long end, CaretEnd caret);

// Everything the editor changes while one lives is undone by one undo.
class UndoStep {
public:
    explicit UndoStep(SourceEditor& editor);
    ~UndoStep();
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

private:
    SourceEditor& editor_;
};

}  // namespace tarn::app
