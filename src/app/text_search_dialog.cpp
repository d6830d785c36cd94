/*
 * Builds the find dialog's widgets in code. Each search option is a getter and setter pair over a
 * check box or radio button. The texts live in editable combo boxes whose entries are their
 * history: callers set a history before showing the dialog and read it back after it closes. The
 * history changes only in accept(), which records the texts before the dialog closes.
 */
#include "app/text_search_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/search_history.h"

namespace tarn::app {

namespace {

constexpr int kDialogWidth = 332;
constexpr int kSearchDialogHeight = 180;
constexpr QPoint kScreenPosition{132, 168};

QCheckBox* checkBox(const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    return box;
}

}  // namespace

QStringList comboHistory(const QComboBox& combo) {
    QStringList history;
    for (int i = 0; i < combo.count(); ++i)
        history << combo.itemText(i);
    return history;
}

// Clearing an editable combo empties its edit field, and adding items to an empty combo selects
// the first one. The text being edited is therefore saved first and restored last.
void setComboHistory(QComboBox& combo, const QStringList& history) {
    const QString text = combo.currentText();
    combo.clear();
    combo.addItems(history);
    combo.setEditText(text);
}

// Copies the entries to a list, lets rememberInHistory place the current text, then writes the
// list back with the edited text kept in the field.
void rememberComboText(QComboBox& combo) {
    QStringList history = comboHistory(combo);
    rememberInHistory(history, combo.currentText());
    setComboHistory(combo, history);
}

TextSearchDialog::TextSearchDialog(QWidget* parent)
    : TextSearchDialog(tr("Search Text"), kSearchDialogHeight, parent) {}

// The widgets are created without parents and are adopted by the dialog when the layout is
// installed on it. textRows_ sits above the option groups, so a row that a subclass adds later
// still appears under the search text.
TextSearchDialog::TextSearchDialog(const QString& caption, int minimumHeight, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);

    searchText_ = historyComboBox("cbSearchText");
    textRows_ = new QFormLayout;
    textRows_->addRow(tr("&Search for:"), searchText_);

    auto* options = new QGroupBox(tr("Options"));
    options->setObjectName(QStringLiteral("gbSearchOptions"));
    caseSensitive_ = checkBox("cbSearchCaseSensitive", tr("C&ase sensitivity"));
    wholeWords_ = checkBox("cbSearchWholeWords", tr("&Whole words only"));
    fromCursor_ = checkBox("cbSearchFromCursor", tr("Search from &caret"));
    selectedOnly_ = checkBox("cbSearchSelectedOnly", tr("&Selected text only"));
    regularExpression_ = checkBox("cbRegularExpression", tr("&Regular expression"));
    auto* optionsLayout = new QVBoxLayout(options);
    for (QCheckBox* box :
         {caseSensitive_, wholeWords_, fromCursor_, selectedOnly_, regularExpression_})
        optionsLayout->addWidget(box);

    auto* direction = new QGroupBox(tr("Direction"));
    direction->setObjectName(QStringLiteral("rgSearchDirection"));
    forward_ = new QRadioButton(tr("&Forward"));
    backward_ = new QRadioButton(tr("&Backward"));
    // Forward stays checked until setBackwards says otherwise. The two buttons share a group box,
    // so checking one unchecks the other.
    forward_->setChecked(true);
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(forward_);
    directionLayout->addWidget(backward_);
    directionLayout->addStretch();

    auto* groups = new QHBoxLayout;
    groups->addWidget(options, 3);
    groups->addWidget(direction, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // As the default button, OK is pressed by Enter.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // This connects through the virtual accept(), so OK reaches this class's override and the
    // texts are remembered.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(textRows_);
    layout->addLayout(groups);
    layout->addWidget(buttons);

    // The minimum height is 180 for find and 210 for replace, leaving room for the extra row. The
    // width is the same for both.
    setMinimumSize(kDialogWidth, minimumHeight);
    move(kScreenPosition);
}

// Editable, and never inserting on its own: the history changes only when the dialog closes
// with OK. Completion keeps the case of what the user typed, since case can matter to a search.
QComboBox* TextSearchDialog::historyComboBox(const char* name) {
    auto* combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

bool TextSearchDialog::backwards() const {
    return backward_->isChecked();
}

// Passing false checks Forward, which unchecks Backward.
void TextSearchDialog::setBackwards(bool backwards) {
    (backwards ? backward_ : forward_)->setChecked(true);
}

bool TextSearchDialog::matchCase() const {
    return caseSensitive_->isChecked();
}

void TextSearchDialog::setMatchCase(bool matchCase) {
    caseSensitive_->setChecked(matchCase);
}

bool TextSearchDialog::fromCaret() const {
    return fromCursor_->isChecked();
}

void TextSearchDialog::setFromCaret(bool fromCaret) {
    fromCursor_->setChecked(fromCaret);
}

bool TextSearchDialog::selectionOnly() const {
    return selectedOnly_->isChecked();
}

void TextSearchDialog::setSelectionOnly(bool selectionOnly) {
    selectedOnly_->setChecked(selectionOnly);
}

bool TextSearchDialog::wholeWords() const {
    return wholeWords_->isChecked();
}

void TextSearchDialog::setWholeWords(bool wholeWords) {
    wholeWords_->setChecked(wholeWords);
}

bool TextSearchDialog::regularExpression() const {
    return regularExpression_->isChecked();
}

void TextSearchDialog::setRegularExpression(bool regularExpression) {
    regularExpression_->setChecked(regularExpression);
}

QString TextSearchDialog::searchFor() const {
    return searchText_->currentText();
}

void TextSearchDialog::setSearchFor(const QString& text) {
    searchText_->setEditText(text);
}

QStringList TextSearchDialog::searchHistory() const {
    return keptHistory(comboHistory(*searchText_));
}

void TextSearchDialog::setSearchHistory(const QStringList& history) {
    setComboHistory(*searchText_, history);
}

// Remembering the texts before QDialog::accept ends exec() means the histories are already updated
// when the caller reads them.
void TextSearchDialog::accept() {
    rememberTexts();
    QDialog::accept();
}

// A fixed frame, at least as large as the dialog was designed, larger where the fonts need it.
void TextSearchDialog::showEvent(QShowEvent* event) {
    // Sizing at show time includes any rows a subclass added after construction. For example, a
    // hint of 320 by 230 against a 332 by 210 minimum gives a fixed 332 by 230.
    setFixedSize(sizeHint().expandedTo(minimumSize()));
    QDialog::showEvent(event);
}

void TextSearchDialog::rememberTexts() {
    rememberComboText(*searchText_);
}

}  // namespace tarn::app
