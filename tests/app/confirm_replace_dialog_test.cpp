/*
 * Tests the placement of the replace confirmation next to a found line, and the dialog itself. The
 * dialog goes 4 pixels below the line, or above it once the line passes two thirds of the area's
 * height, and is kept inside the area across. Other tests check the dialog's text and buttons,
 * each answer it gives and how it shortens a long occurrence.
 */
#include "app/confirm_replace_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "support/qt_printers.h"

namespace tarn::app {
namespace {

TEST(ConfirmationPositionTest, BelowTheLineUnlessItIsInTheLowerThirdAndInsideTheArea) {
    const QRect area(100, 50, 600, 300);  // two thirds of the height: 200, so the limit is 250
    const QSize dialog(200, 80);
    const struct {
        const char* name;
        int x, y1, y2;
        QPoint expected;
    } cases[] = {
        {"upper two thirds: 4 pixels below", 150, 100, 116, {150, 120}},
        {"line ending on the limit still counts as upper", 150, 234, 250, {150, 254}},
        {"lower third: 4 pixels above", 150, 240, 256, {150, 156}},
        {"kept inside the right edge", 650, 100, 116, {500, 120}},
    };
    // Below the line the expected y is y2 + 4, e.g. 116 + 4 = 120; above it, y1 - 4 - 80, e.g. 240
    // - 4 - 80 = 156. An x of 650 is pulled back to 700 - 200 = 500.
    for (const auto& c : cases)
        EXPECT_EQ(confirmationPosition(area, c.x, c.y1, c.y2, dialog), c.expected) << c.name;

    // An area narrower than the dialog gets it centred across.
    EXPECT_EQ(confirmationPosition(QRect(100, 0, 100, 300), 150, 10, 26, dialog), QPoint(50, 30));
    // Two thirds of 100 rounds to 67.
    EXPECT_EQ(confirmationPosition(QRect(0, 0, 600, 100), 0, 50, 67, dialog), QPoint(0, 71));
    // An end of 68 passes the limit of 67, so the dialog goes above the line: 50 - 4 - 80 = -34,
    // which is not held inside the area.
    EXPECT_EQ(confirmationPosition(QRect(0, 0, 600, 100), 0, 50, 68, dialog), QPoint(0, -34));
}

TEST(ConfirmReplaceDialogTest, AsksAboutTheOccurrenceWithFourAnswers) {
    ConfirmReplaceDialog dialog;
    dialog.placeNear(QRect(0, 0, 800, 600), 10, 10, 26, QStringLiteral("<b>x</b>"));
    EXPECT_EQ(dialog.windowTitle(), "Confirm replace");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblConfirmation")->text(),
              QString::fromUtf8("Заменить \"<b>x</b>\"?"));
    QStringList captions;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        captions << button->text();
    // Captions are compared in the order findChildren returns them, and the first of them must be
    // the default button.
    EXPECT_EQ(captions, QStringList({"&Yes", "&No", "Cancel", "Yes to &all"}));
    EXPECT_TRUE(dialog.findChildren<QPushButton*>().front()->isDefault());

    using Answer = Interaction::ReplaceAnswer;
    const std::pair<const char*, Answer> clicks[] = {
        {"btnReplace", Answer::Yes},
        {"btnSkip", Answer::No},
        {"btnCancel", Answer::Cancel},
        {"btnReplaceAll", Answer::YesToAll},
    };
    // After each click, result() must map through answerFor to that button's answer.
    for (const auto& [name, answer] : clicks) {
        dialog.findChild<QPushButton*>(QLatin1String(name))->click();
        EXPECT_EQ(ConfirmReplaceDialog::answerFor(dialog.result()), answer) << name;
    }
    dialog.reject();  // Esc and the close box
    EXPECT_EQ(ConfirmReplaceDialog::answerFor(dialog.result()), Answer::Cancel);
}

TEST(ConfirmReplaceDialogTest, AVeryLongOccurrenceIsShortenedInTheMiddle) {
    ConfirmReplaceDialog dialog;
    const QString occurrence = QString(150, u'a') + QString(150, u'z');
    dialog.placeNear(QRect(0, 0, 800, 600), 10, 10, 26, occurrence);
    const QString text = dialog.findChild<QLabel*>("lblConfirmation")->text();
    // The 300 characters are cut to their first 100 and last 100, joined by an ellipsis; only the
    // start of the label is checked.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Заменить \"") + QString(100, u'a') +
                                QChar(0x2026) + QString(100, u'z') + "\"?"))
        << text.toStdString();
}

}  // namespace
}  // namespace tarn::app
