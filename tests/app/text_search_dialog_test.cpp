/*
 * Tests the replace dialog's Tab order and least size, and how it updates its two histories when
 * accepted but not when rejected. Child combo boxes are found by object name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "app/text_replace_dialog.h"
#include "support/qt_printers.h"

namespace tarn::app {
namespace {

QComboBox* combo(QWidget& dialog, const char* name) {
    return dialog.findChild<QComboBox*>(QLatin1String(name));
}

TEST(TextReplaceDialogTest, TabGoesFromTheSearchTextToTheReplacement) {
    TextReplaceDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    combo(dialog, "cbSearchText")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Focus may rest on a child of the combo box, so ancestry is checked rather than identity.
    EXPECT_TRUE(combo(dialog, "cbReplaceText")->isAncestorOf(QApplication::focusWidget()));
    EXPECT_GE(dialog.height(), 210);
    EXPECT_GE(dialog.width(), 332);
}

TEST(TextReplaceDialogTest, OkMovesBothTextsToTheTopOfTheirHistories) {
    TextReplaceDialog dialog;
    dialog.setSearchHistory({"a", "b"});
    dialog.setReplaceHistory({"x"});
    dialog.setSearchFor(QStringLiteral("B"));
    dialog.setReplaceWith(QStringLiteral("y"));
    dialog.accept();
    // "B" matches "b" ignoring case, so it replaces that entry at the top rather than standing
    // beside it.
    EXPECT_EQ(dialog.searchHistory(), QStringList({"B", "a"}));
    EXPECT_EQ(dialog.replaceHistory(), QStringList({"y", "x"}));
    EXPECT_EQ(dialog.searchFor(), "B");

    TextReplaceDialog cancelled;
    cancelled.setSearchHistory({"a"});
    cancelled.setSearchFor(QStringLiteral("new"));
    cancelled.reject();
    // Rejecting keeps the history as it was set.
    EXPECT_EQ(cancelled.searchHistory(), QStringList{"a"});
}

}  // namespace
}  // namespace tarn::app
