#pragma once

#include "app/text_search_dialog.h"

namespace tarn::app {

// The replace dialog ("Replace text"): the find dialog with the replacement text and its
// history below the search text.
class TextReplaceDialog : public TextSearchDialog {
    Q_OBJECT

public:
    explicit TextReplaceDialog(QWidget* parent = nullptr);

    QString replaceWith() const;
    void setReplaceWith(const QString& text);
    QStringList replaceHistory() const;
    void setReplaceHistory(const QStringList& history);

protected:
    void rememberTexts() override;

private:
    QComboBox* replaceText_ = nullptr;
};

}  // namespace tarn::app
