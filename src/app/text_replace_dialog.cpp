/*
 * Adds one row to the find dialog for the replacement text. That row is an editable history combo,
 * and it is handled by the same helpers as the search text: they read and set its entries, and on
 * OK they move the accepted text to the top.
 */
#include "app/text_replace_dialog.h"

#include <QComboBox>
#include <QFormLayout>

#include "app/search_history.h"

namespace tarn::app {

namespace {

constexpr int kReplaceDialogHeight = 210;

}  // namespace

TextReplaceDialog::TextReplaceDialog(QWidget* parent)
    : TextSearchDialog(tr("Replace text"), kReplaceDialogHeight, parent) {
    replaceText_ = historyComboBox("cbReplaceText");
    textRows().addRow(tr("&Replace with:"), replaceText_);
    // Tab goes from the search text to the replacement, as the rows stand.
    setTabOrder(&searchTextBox(), replaceText_);
}

QString TextReplaceDialog::replaceWith() const {
    return replaceText_->currentText();
}

void TextReplaceDialog::setReplaceWith(const QString& text) {
    replaceText_->setEditText(text);
}

QStringList TextReplaceDialog::replaceHistory() const {
    return keptHistory(comboHistory(*replaceText_));
}

void TextReplaceDialog::setReplaceHistory(const QStringList& history) {
    setComboHistory(*replaceText_, history);
}

// The search text is remembered first and then the replacement. Each combo keeps its own history
// list.
void TextReplaceDialog::rememberTexts() {
    TextSearchDialog::rememberTexts();
    rememberComboText(*replaceText_);
}

}  // namespace tarn::app
