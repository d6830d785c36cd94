/*
 * Answers each window question from the queue of replies through next, which logs the question in
 * asked and takes the front reply only if its kind matches. Otherwise next records a non-fatal
 * test failure and the caller falls back to a cancel. Before a find or replace dialog is answered,
 * stateOf copies what it shows into lastSearchDialog. fill may then type the queued input, and OK
 * is clicked. Widgets are found by object name and by the radio buttons' &Backward and &Forward
 * texts.
 */
#include "support/scripted_interaction.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/confirm_replace_dialog.h"
#include "app/text_replace_dialog.h"

namespace tarn::test {

namespace {

// Index i here pairs with the i-th field in optionField, and both loops count to 5.
const char* const kOptionBoxes[] = {"cbSearchCaseSensitive", "cbSearchWholeWords",
                                    "cbSearchFromCursor", "cbSearchSelectedOnly",
                                    "cbRegularExpression"};

// box must be 0 to 4.
bool* optionField(SearchDialogInput& input, int box) {
    bool* fields[] = {&input.caseSensitive, &input.wholeWords, &input.fromCaret,
                      &input.selectedOnly, &input.regularExpression};
    return fields[box];
}

QComboBox* combo(QWidget& dialog, const char* name) {
    return dialog.findChild<QComboBox*>(QLatin1String(name));
}

QStringList items(const QComboBox* box) {
    QStringList texts;
    // A null box gives an empty list.
    for (int i = 0; box && i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Reads the dialog's widgets as the user sees them.
SearchDialogState stateOf(app::TextSearchDialog& dialog) {
    SearchDialogState state;
    state.caption = dialog.windowTitle();
    state.shown.searchFor = combo(dialog, "cbSearchText")->currentText();
    state.searchHistory = items(combo(dialog, "cbSearchText"));
    // Only the replace dialog has cbReplaceText, so for the find dialog replaceWith and
    // replaceHistory stay empty.
    if (QComboBox* replace = combo(dialog, "cbReplaceText")) {
        state.shown.replaceWith = replace->currentText();
        state.replaceHistory = items(replace);
    }
    for (int i = 0; i < 5; ++i)
        *optionField(state.shown, i) =
            dialog.findChild<QCheckBox*>(QLatin1String(kOptionBoxes[i]))->isChecked();
    // If no button reads &Backward, backward keeps its default of false.
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
        if (button->text() == QLatin1String("&Backward"))
            state.shown.backward = button->isChecked();
    return state;
}

// Types and ticks as the user would.
void fill(app::TextSearchDialog& dialog, SearchDialogInput input) {
    combo(dialog, "cbSearchText")->setEditText(input.searchFor);
    if (QComboBox* replace = combo(dialog, "cbReplaceText"))
        replace->setEditText(input.replaceWith);
    for (int i = 0; i < 5; ++i)
        dialog.findChild<QCheckBox*>(QLatin1String(kOptionBoxes[i]))
            ->setChecked(*optionField(input, i));
    // Unlike setChecked, click() also emits clicked, so the dialog reacts as it would to the user.
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
        if (button->text() == QLatin1String(input.backward ? "&Backward" : "&Forward"))
            button->click();
}

}  // namespace

std::optional<ScriptedInteraction::Reply> ScriptedInteraction::next(Reply::Kind kind,
                                                                    const QString& question) {
    asked << question;
    // Every question ending in " dialog" (open, save, search and replace) also accepts a queued
    // CancelDialog.
    const bool isFileDialog = question.endsWith(QLatin1String(" dialog"));
    if (!replies_.empty()) {
        const Reply reply = replies_.front();
        // Only the front reply is checked; a reply of another kind stays queued and is not
        // skipped.
        if (reply.kind == kind || (isFileDialog && reply.kind == Reply::Kind::CancelDialog)) {
            replies_.pop_front();
            // A CancelDialog reply becomes nullopt, so callers report no choice and
            // runSearchDialog returns false.
            if (reply.kind == Reply::Kind::CancelDialog) return std::nullopt;
            return reply;
        }
    }
    // Reached on an empty queue or a kind mismatch.
    ADD_FAILURE() << "Unexpected: " << question.toStdString();
    return std::nullopt;
}

app::Interaction::Answer ScriptedInteraction::askYesNoCancel(QWidget*, const QString& text) {
    const auto reply = next(Reply::Kind::Answer, text);
    // With no matching reply, the answer is Cancel.
    return reply ? reply->answer : Answer::Cancel;
}

std::optional<app::Interaction::OpenChoice> ScriptedInteraction::chooseFileToOpen(
    QWidget*, const FileDialogRequest& request) {
    lastFileDialog = request;
    const auto reply = next(Reply::Kind::File, QStringLiteral("open dialog"));
    if (!reply) return std::nullopt;
    // Returns the queued path and readOnly flag.
    return reply->file;
}

std::optional<QString> ScriptedInteraction::chooseFileToSave(QWidget*,
                                                             const FileDialogRequest& request) {
    lastFileDialog = request;
    const auto reply = next(Reply::Kind::File, QStringLiteral("save dialog"));
    if (!reply) return std::nullopt;
    return reply->file.path;
}

void ScriptedInteraction::showError(QWidget*, const QString& text) {
    // asked records only the word "error"; the message itself goes to errors.
    asked << QStringLiteral("error");
    errors << text;
}

void ScriptedInteraction::showInformation(QWidget*, const QString& text) {
    asked << text;
    information << text;
}

bool ScriptedInteraction::runSearchDialog(app::TextSearchDialog& dialog) {
    // Taken before fill, so tests see what the dialog showed when it opened.
    lastSearchDialog = stateOf(dialog);
    // The replace dialog is told apart by its type, which gives it its own question text.
    const bool replace = qobject_cast<app::TextReplaceDialog*>(&dialog) != nullptr;
    const auto reply = next(Reply::Kind::SearchDialog, replace ? QStringLiteral("replace dialog")
                                                               : QStringLiteral("search dialog"));
    if (!reply) return false;
    if (reply->searchInput) fill(dialog, *reply->searchInput);
    // Returns the dialog's result after the OK click rather than assuming it was accepted.
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    return dialog.result() == QDialog::Accepted;
}

app::Interaction::ReplaceAnswer ScriptedInteraction::confirmReplace(
    app::ConfirmReplaceDialog& dialog) {
    // Records each confirmation's on-screen frame, including the window border, before it is
    // answered.
    confirmationPlaces << dialog.frameGeometry();
    // The label text serves as the question, so asked shows the confirmation message.
    const auto reply = next(Reply::Kind::Confirm,
                            dialog.findChild<QLabel*>(QStringLiteral("lblConfirmation"))->text());
    return reply ? reply->replaceAnswer : ReplaceAnswer::Cancel;
}

}  // namespace tarn::test
