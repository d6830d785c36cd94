/*
 * Carries out the Interaction calls with real modal Qt dialogs: message boxes titled with the
 * application name, file dialogs for opening and saving, and exec() runs of the search and
 * confirm-replace dialogs. Each call blocks until the user answers and turns the result into the
 * type the caller expects. A dismissed dialog becomes Cancel, false or an empty optional.
 */
#include "app/dialog_interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>

#include "app/confirm_replace_dialog.h"
#include "app/text_search_dialog.h"

namespace tarn::app {

namespace {

// The setup shared by the open and save dialogs: name filters, the default suffix and the starting
// folder.
void prepare(QFileDialog& dialog, const Interaction::FileDialogRequest& request) {
    // Qt's own dialog, so that it can carry the read-only check box and looks the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(request.nameFilters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setDirectory(request.folder);
}

}  // namespace

Interaction::Answer DialogInteraction::askYesNoCancel(QWidget* parent, const QString& text) {
    const auto button = QMessageBox::question(
        parent, QApplication::applicationName(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (button == QMessageBox::Yes) return Answer::Yes;
    if (button == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

std::optional<Interaction::OpenChoice> DialogInteraction::chooseFileToOpen(
    QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QCheckBox* readOnly = nullptr;
    // The check box is added only when the caller offers read-only and the dialog's layout is a
    // QGridLayout. It goes into a new last row spanning every column.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid && request.offerReadOnly) {
        readOnly = new QCheckBox(QObject::tr("Open as &read-only"), &dialog);
        grid->addWidget(readOnly, grid->rowCount(), 0, 1, -1);
    }
    // An empty optional means the user cancelled or selected no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // Read-only is false whenever the check box was never created.
    return OpenChoice{dialog.selectedFiles().first(), readOnly && readOnly->isChecked()};
}

std::optional<QString> DialogInteraction::chooseFileToSave(QWidget* parent,
                                                           const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type the name of a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The callers ask their own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void DialogInteraction::showError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationName(), text);
}

void DialogInteraction::showInformation(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationName(), text);
}

bool DialogInteraction::runSearchDialog(TextSearchDialog& dialog) {
    // True only when the dialog was accepted; any other ending counts as false.
    return dialog.exec() == QDialog::Accepted;
}

Interaction::ReplaceAnswer DialogInteraction::confirmReplace(ConfirmReplaceDialog& dialog) {
    return ConfirmReplaceDialog::answerFor(dialog.exec());
}

}  // namespace tarn::app
