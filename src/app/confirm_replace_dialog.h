#pragma once

#include <QDialog>

#include "app/interaction.h"

class QLabel;

namespace tarn::app {

// Where the confirmation stands beside an occurrence whose line spans y1 to y2 on the screen:
// below the line, or above it when the line is in the lower third of the area, and kept inside
// the area's width (centred on it when the area is narrower than the dialog).
QPoint confirmationPosition(const QRect& area, int x, int y1, int y2, const QSize& dialog);

// The question before one replacement ("Confirm replace"), placed next to the occurrence.
class ConfirmReplaceDialog : public QDialog {
    Q_OBJECT

public:
    explicit ConfirmReplaceDialog(QWidget* parent = nullptr);

    // Shows the question about `text` and moves the dialog next to the occurrence.
    void placeNear(const QRect& area, int x, int y1, int y2, const QString& text);

    // The answer that a result of exec() stands for; closing the dialog any other way cancels.
    static Interaction::ReplaceAnswer answerFor(int result);

private:
    QLabel* confirmation_ = nullptr;
};

}  // namespace tarn::app
