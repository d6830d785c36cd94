/*
 * Thin helpers that drive the Scintilla editor through messages. They read its text and encoding
 * for searching, encode replacement text, replace or select byte ranges, and bracket changes in
 * one undo action. Every position is a byte offset.
 */
#include "app/editor_text_edit.h"

#include "app/source_editor.h"

namespace tarn::app {

DocumentEncoding documentEncoding(const SourceEditor& editor) {
    return editor.isUtf8() ? DocumentEncoding::Utf8 : DocumentEncoding::Latin1;
}

SearchSubject searchSubject(const SourceEditor& editor) {
    return SearchSubject(editor.documentText(), documentEncoding(editor));
}

QByteArray encodeForDocument(const QString& text, DocumentEncoding encoding) {
    return encoding == DocumentEncoding::Utf8 ? text.toUtf8() : text.toLatin1();
}

void replaceDocumentRange(SourceEditor& editor, long start, long end, std::string_view bytes) {
    editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                         end);
    // The explicit length makes Scintilla insert exactly these bytes, embedded zero bytes
    // included.
    editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()),
                         bytes.empty() ? "" : bytes.data());
}

void selectDocumentRange(SourceEditor& editor, long start, long end, CaretEnd caret) {
    // The anchor is the end away from the caret: start 4 and end 9 with CaretEnd::Start give
    // anchor 9 and caret 4.
    const long anchor = caret == CaretEnd::End ? start : end;
    const long position = caret == CaretEnd::End ? end : start;
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor),
                         position);
    editor.SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, static_cast<unsigned long>(anchor),
                         position);
}

UndoStep::UndoStep(SourceEditor& editor) : editor_(editor) {
    // The begin and end undo actions are paired by this object's lifetime, so an early return
    // still closes the group.
    editor_.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
}

UndoStep::~UndoStep() {
    editor_.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
}

}  // namespace tarn::app
