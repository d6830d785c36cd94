// The main window's browser commands: the document preview, the help pages, and what the two
// browser windows ask of the main window.
#include <QFileInfo>

#include "app/document_session.h"
#include "app/main_window.h"
#include "app/preview_form.h"

namespace tarn::app {

// A document whose save failed is not previewed: the browser would show the old file as if it
// were the current text. An unnamed document whose Save As was cancelled keeps the name
// "NONAME", for which the preview shows that there is no such file.
void MainWindow::previewDocument() {
    if (document_->save() == SaveOutcome::Failed) return;
    PreviewForm* preview = programWindows_.preview;
    if (!preview) return;
    preview->showFile(document_->fileName());
    showWindow(preview);
    preview->focusBrowser();
}

void MainWindow::showHelp(HelpPage page) {
    showWindow(helpWindow_);
    helpWindow_->showFile(paths_.helpPage(page));
    helpWindow_->focusBrowser();
}

void MainWindow::connectBrowserWindow(PreviewForm& form) {
    connect(&form, &PreviewForm::editRequested, this,
            [this, &form](const QString& fileName) { editShownFile(form, fileName); });
    connect(&form, &PreviewForm::helpRequested, this, [this] { showHelp(HelpPage::Index); });
    connect(&form, &PreviewForm::aboutRequested, this,
            [this] { showWindow(programWindows_.aboutBox); });
}

// "Edit": the shown file becomes the document. Unsaved changes are asked about first, as Open
// does, and Cancel leaves everything as it was.
void MainWindow::editShownFile(PreviewForm& form, const QString& fileName) {
    if (QFileInfo(fileName).isFile()) {
        if (!document_->askSaveChanges()) return;
        document_->openDocumentFile(fileName);
    }
    if (programWindows_.scriptEditor) programWindows_.scriptEditor->hide();
    form.hide();
}

}  // namespace tarn::app
