/*
 * Declares DialogInteraction, a final implementation of Interaction that overrides seven calls: a
 * yes, no or cancel question, choosing a file to open or save, error and information messages,
 * running a search dialog and confirming a replacement. DocumentSession reaches such calls only
 * through an Interaction reference.
 */
#pragma once

#include "app/interaction.h"

namespace tarn::app {

// The program's interaction: real message boxes and file dialogs.
class DialogInteraction final : public Interaction {
public:
    Answer askYesNoCancel(QWidget* parent, const QString& text) override;
    std::optional<OpenChoice> chooseFileToOpen(QWidget* parent,
                                               const FileDialogRequest& request) override;
    std::optional<QString> chooseFileToSave(QWidget* parent,
                                            const FileDialogRequest& request) override;
    void showError(QWidget* parent, const QString& text) override;
    void showInformation(QWidget* parent, const QString& text) override;
    bool runSearchDialog(TextSearchDialog& dialog) override;
    ReplaceAnswer confirmReplace(ConfirmReplaceDialog& dialog) override;
};

}  // namespace tarn::app
