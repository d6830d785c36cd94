/*
 * Builds the modal question asked before each single replacement and places it beside the
 * occurrence. placeNear puts the shortened occurrence into the label, resizes the dialog to fit
 * and moves it to the spot from confirmationPosition. exec() then ends with the code of the button
 * pressed, which answerFor turns into an Interaction answer. The layout's fixed-size constraint
 * makes adjustSize give the exact size that the position is worked out from.
 */
#include "app/confirm_replace_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tarn::app {

namespace {

// Results of exec(); a rejected dialog (0) is a Cancel.
enum Result { ResultYes = 1, ResultNo, ResultYesToAll };

constexpr int kLabelWidth = 300;
// A longer occurrence is shown by its beginning and end, so the dialog stays on the screen.
constexpr qsizetype kShownCharacters = 200;

// A text of up to 200 characters is shown whole. A longer one keeps its first and last 100
// characters around an ellipsis; a 250-character occurrence, for example, shows as 201 characters.
QString shownText(const QString& text) {
    if (text.size() <= kShownCharacters) return text;
    constexpr qsizetype half = kShownCharacters / 2;
    return text.left(half) + QChar(0x2026) + text.right(half);
}

}  // namespace

// Example: an area of 1000×900 at the origin, a 300×100 dialog, x 900, y1 700 and y2 720. Since
// 900 + 300 > 1000, x becomes 700. Two thirds of the height is (1800 + 1) / 3 = 600, and 720 >
// 600, so the dialog goes above the line at y 700 − 100 − 4 = 596.
QPoint confirmationPosition(const QRect& area, int x, int y1, int y2, const QSize& dialog) {
    const int w = area.width();
    const int h = area.height();
    const int areaRight = area.left() + w;
    // An area narrower than the dialog centres it, with the dialog overhanging both sides; for
    // example, an area 200 wide starting at 0 with a 300-wide dialog gives x −50.
    if (w <= dialog.width())
        x = area.left() - (dialog.width() - w) / 2;
    else if (x + dialog.width() > areaRight)
        x = areaRight - dialog.width();
    // Two thirds of the height, rounded to the nearest pixel.
    const int twoThirds = (h * 2 + 1) / 3;
    // The 4-pixel gap keeps the dialog off the line itself, above or below it.
    const int y = y2 > area.top() + twoThirds ? y1 - dialog.height() - 4 : y2 + 4;
    return {x, y};
}

ConfirmReplaceDialog::ConfirmReplaceDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Confirm replace"));
    setModal(true);

    auto* icon = new QLabel;
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    confirmation_ = new QLabel;
    confirmation_->setObjectName(QStringLiteral("lblConfirmation"));
    confirmation_->setWordWrap(true);
    confirmation_->setTextFormat(Qt::PlainText);  // the occurrence may well be markup
    confirmation_->setFixedWidth(kLabelWidth);

    auto* question = new QHBoxLayout;
    question->addWidget(icon);
    question->addWidget(confirmation_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Cancel ends with QDialog::Rejected (0), the same code that Escape and the close button give,
    // so all three mean Cancel.
    const struct {
        const char* name;
        QString caption;
        int result;
    } choices[] = {
        {"btnReplace", tr("&Yes"), ResultYes},
        {"btnSkip", tr("&No"), ResultNo},
        {"btnCancel", tr("Cancel"), Rejected},
        {"btnReplaceAll", tr("Yes to &all"), ResultYesToAll},
    };
    for (const auto& choice : choices) {
        auto* button = new QPushButton(choice.caption);
        button->setObjectName(QLatin1String(choice.name));
        // With autoDefault off on every button, Enter presses only the default button, which is
        // Yes.
        button->setAutoDefault(false);
        const int result = choice.result;
        // done(result) ends exec() with this button's code.
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(button);
        if (result == ResultYes) button->setDefault(true);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(question);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size hint, so the label's new text resizes
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ConfirmReplaceDialog::placeNear(const QRect& area, int x, int y1, int y2,
                                     const QString& text) {
    confirmation_->setText(QString::fromUtf8("Заменить \"%1\"?").arg(shownText(text)));
    // adjustSize must come before move, because the position is worked out from size().
    adjustSize();
    move(confirmationPosition(area, x, y1, y2, size()));
}

// Rejected and any other unknown code fall to the default case and mean Cancel.
Interaction::ReplaceAnswer ConfirmReplaceDialog::answerFor(int result) {
    switch (result) {
        case ResultYes:
            return Interaction::ReplaceAnswer::Yes;
        case ResultNo:
            return Interaction::ReplaceAnswer::No;
        case ResultYesToAll:
            return Interaction::ReplaceAnswer::YesToAll;
        default:
            return Interaction::ReplaceAnswer::Cancel;
    }
}

}  // namespace tarn::app
