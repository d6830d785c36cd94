#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/document_format.h"
#include "app/interaction.h"

class QWidget;

namespace tarn::app {

class RecentFilesMenu;
class SourceEditor;

// How a save command ended: a cancelled one asked for a name or an overwrite and was refused; a
// failed one could not write, and has shown why.
enum class SaveOutcome { Saved, Cancelled, Failed };

// The one document of the main window: its name, its file format, and the commands that start,
// open and save it. Every command that would discard unsaved changes asks first, and a command
// whose save did not happen is abandoned, so no edit is ever lost without the user saying so.
class DocumentSession : public QObject {
    Q_OBJECT

public:
    DocumentSession(SourceEditor& editor, Interaction& interaction, RecentFilesMenu& recentFiles,
                    QWidget& dialogParent, QString dialogFolder);

    // The full path of the document, or "NONAME".
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& name);
    // Shows or clears the "Changed" indicator; the editor's own modified flag is not touched.
    void setModified(bool modified);

    // False when the user cancelled, or chose to save and the save did not happen: the calling
    // command must then stop and leave the document as it is.
    bool askSaveChanges();

    void newDocument();
    // Loads an existing file as the document without asking about the current one; a name that
    // is not an existing file does nothing. True when the file became the document.
    bool openDocumentFile(const QString& name);

    // The user's commands.
    void open();
    SaveOutcome save();
    SaveOutcome saveAs();
    void openRecentFile(const QString& name);
    void openDroppedFiles(const QStringList& paths);

signals:
    void fileNameChanged(const QString& name);
    void modifiedChanged(bool modified);

private:
    bool writeTo(const QString& path);
    void markSaved();
    Interaction::FileDialogRequest dialogRequest(const QString& defaultSuffix) const;
    void rememberDialogFolder(const QString& chosenPath);

    SourceEditor& editor_;
    Interaction& interaction_;
    RecentFilesMenu& recentFiles_;
    QWidget& dialogParent_;
    QString dialogFolder_;
    QString fileName_;
    DocumentFormat format_;
};

}  // namespace tarn::app
