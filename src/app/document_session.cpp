/*
 * Carries the main window's single document through the new, open and save commands, tracking its
 * path, its detected format and the folder where file dialogs start. Each user command first calls
 * askSaveChanges, which may itself run save. Open, recent and dropped files then go through
 * openDocumentFile, which reads the bytes, detects the format and hands both to the editor. Every
 * save goes through writeTo and then markSaved. Changes of name and of the changed state reach the
 * window only through the fileNameChanged and modifiedChanged signals.
 */
#include "app/document_session.h"

#include <QFileInfo>

#include "app/document_name.h"
#include "app/file_io.h"
#include "app/recent_files_menu.h"
#include "app/source_editor.h"

namespace tarn::app {

namespace {

const QString kNoNameText = QString::fromUtf8(kNoName.data(), kNoName.size());

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

DocumentSession::DocumentSession(SourceEditor& editor, Interaction& interaction,
                                 RecentFilesMenu& recentFiles, QWidget& dialogParent,
                                 QString dialogFolder)
    : editor_(editor),
      interaction_(interaction),
      recentFiles_(recentFiles),
      dialogParent_(dialogParent),
      dialogFolder_(std::move(dialogFolder)),
      fileName_(kNoNameText) {}

void DocumentSession::setFileName(const QString& name) {
    fileName_ = name;
    emit fileNameChanged(name);
}

void DocumentSession::setModified(bool modified) {
    emit modifiedChanged(modified);
}

bool DocumentSession::askSaveChanges() {
    if (!editor_.isModified()) return true;
    // A Yes answer runs save, which for an unnamed document opens the save-as dialog.
    switch (interaction_.askYesNoCancel(&dialogParent_, tr("Save changes in %1?").arg(fileName_))) {
        case Interaction::Answer::Yes:
            return save() == SaveOutcome::Saved;
        case Interaction::Answer::No:
            return true;
        case Interaction::Answer::Cancel:
            break;
    }
    return false;
}

void DocumentSession::newDocument() {
    if (!askSaveChanges()) return;
    setFileName(kNoNameText);
    format_ = DocumentFormat{};
    // A new document holds one line made of a single space.
    editor_.setDocumentBytes(QByteArrayLiteral(" "), format_);
    setModified(false);
}

bool DocumentSession::openDocumentFile(const QString& name) {
    const QFileInfo file(name);
    if (!file.isFile()) return false;
    const QString path = file.absoluteFilePath();
    // The outgoing document's name goes into the recent list even when the read below fails. The
    // opened path is taken out of that list at the end, so the current file is not listed.
    recentFiles_.add(fileName_);
    QByteArray bytes;
    if (const FileResult read = readFileBytes(path, bytes); !read.ok) {
        interaction_.showError(&dialogParent_, read.message);
        return false;
    }
    // The format is detected from the raw bytes and kept in format_, so writeTo writes back the
    // same line-break style.
    format_ = detectDocumentFormat(view(bytes));
    editor_.setDocumentBytes(bytes, format_);
    setFileName(path);
    editor_.setFocus();
    setModified(false);
    recentFiles_.remove(path);
    return true;
}

void DocumentSession::open() {
    if (!askSaveChanges()) return;
    Interaction::FileDialogRequest request = dialogRequest(QStringLiteral("htm"));
    request.offerReadOnly = true;
    const auto choice = interaction_.chooseFileToOpen(&dialogParent_, request);
    if (!choice) return;
    rememberDialogFolder(choice->path);
    // The read-only state stays with the editor, so later documents inherit it until the next
    // Open.
    if (openDocumentFile(choice->path)) editor_.setReadOnly(choice->readOnly);
}

SaveOutcome DocumentSession::save() {
    if (fileName_ == kNoNameText) return saveAs();
    if (!writeTo(fileName_)) return SaveOutcome::Failed;
    markSaved();
    return SaveOutcome::Saved;
}

SaveOutcome DocumentSession::saveAs() {
    const auto chosen =
        interaction_.chooseFileToSave(&dialogParent_, dialogRequest(QStringLiteral("html")));
    if (!chosen) return SaveOutcome::Cancelled;
    rememberDialogFolder(*chosen);
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    // Any answer other than Yes to the overwrite question, No included, counts as a cancel.
    if (QFileInfo::exists(path) &&
        interaction_.askYesNoCancel(&dialogParent_, tr("Overwrite %1?").arg(path)) !=
            Interaction::Answer::Yes)
        return SaveOutcome::Cancelled;
    if (!writeTo(path)) return SaveOutcome::Failed;
    // The name changes only after the write has succeeded, so a failed save-as keeps the old name.
    setFileName(path);
    markSaved();
    return SaveOutcome::Saved;
}

void DocumentSession::openRecentFile(const QString& name) {
    if (name.isEmpty() || !askSaveChanges()) return;
    openDocumentFile(name);
}

void DocumentSession::openDroppedFiles(const QStringList& paths) {
    // Only the first dropped path is used. It is checked for being a file before any question
    // about unsaved changes, so dropping a folder never prompts.
    if (paths.isEmpty() || !QFileInfo(paths.first()).isFile()) return;
    if (!askSaveChanges()) return;
    openDocumentFile(paths.first());
}

// Lines are written with the document's remembered line-break style; a file that used only that
// style is written back byte for byte.
bool DocumentSession::writeTo(const QString& path) {
    const std::string bytes = normalizeLineBreaks(editor_.documentText(), format_.lineBreaks);
    // fromRawData wraps the std::string's bytes without copying them, so `bytes` must stay alive
    // until the write returns, which it does here.
    const FileResult written = writeFileAtomically(
        path, QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!written.ok) interaction_.showError(&dialogParent_, written.message);
    return written.ok;
}

void DocumentSession::markSaved() {
    // Both flags must be cleared: setModified only updates the indicator and leaves the editor's
    // own modified flag as it is.
    editor_.setModified(false);
    setModified(false);
    recentFiles_.add(fileName_);
}

Interaction::FileDialogRequest DocumentSession::dialogRequest(const QString& defaultSuffix) const {
    // Both dialogs list HTML files first; only the default suffix differs, htm for open and html
    // for save.
    return {{tr("HTML Files (*.html *.htm)"), tr("All Files (*)")}, defaultSuffix, dialogFolder_};
}

void DocumentSession::rememberDialogFolder(const QString& chosenPath) {
    // The next dialog starts in the folder of the file just chosen.
    dialogFolder_ = QFileInfo(chosenPath).absolutePath();
}

}  // namespace tarn::app
