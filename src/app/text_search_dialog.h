#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QRadioButton;

namespace tarn::app {

// The find dialog ("Search Text"): the text with its history and the search options. It is
// made for one use; on OK it moves the accepted text to the top of its history.
class TextSearchDialog : public QDialog {
    Q_OBJECT

public:
    explicit TextSearchDialog(QWidget* parent = nullptr);

    bool backwards() const;
    void setBackwards(bool backwards);
    bool matchCase() const;
    void setMatchCase(bool matchCase);
    bool fromCaret() const;
    void setFromCaret(bool fromCaret);
    bool selectionOnly() const;
    void setSelectionOnly(bool selectionOnly);
    bool wholeWords() const;
    void setWholeWords(bool wholeWords);
    bool regularExpression() const;
    void setRegularExpression(bool regularExpression);

    QString searchFor() const;
    void setSearchFor(const QString& text);
    // The most recent texts first; reading gives at most as many as a history keeps.
    QStringList searchHistory() const;
    void setSearchHistory(const QStringList& history);

    void accept() override;

protected:
    // For the replace dialog, which adds a row of its own below the search text.
    TextSearchDialog(const QString& caption, int minimumHeight, QWidget* parent);
    QFormLayout& textRows() { return *textRows_; }
    QComboBox& searchTextBox() { return *searchText_; }
    static QComboBox* historyComboBox(const char* name);
    virtual void rememberTexts();
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* searchText_ = nullptr;
    QCheckBox* caseSensitive_ = nullptr;
    QCheckBox* wholeWords_ = nullptr;
    QCheckBox* fromCursor_ = nullptr;
    QCheckBox* selectedOnly_ = nullptr;
    QCheckBox* regularExpression_ = nullptr;
    QRadioButton* forward_ = nullptr;
    QRadioButton* backward_ = nullptr;
    QFormLayout* textRows_ = nullptr;
};

// The entries of a history combo box, and setting them while keeping the text being edited.
QStringList comboHistory(const QComboBox& combo);
void setComboHistory(QComboBox& combo, const QStringList& history);
// Moves the combo's text to the top of its entries, as a dialog does when it closes with OK.
void rememberComboText(QComboBox& combo);

}  // namespace tarn::app
