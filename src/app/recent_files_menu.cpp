/*
 * Keeps the recent-files list and its sub-menu in step. The constructor makes one action per list
 * slot with a placeholder text, and the menu's aboutToShow fills their texts and visibility from
 * the list. Because of that, add and remove only change the list and the menu's enabled state.
 */
#include "app/recent_files_menu.h"

#include <QAction>
#include <QMenu>

namespace tarn::app {

RecentFilesMenu::RecentFilesMenu(QMenu& menu) : QObject(&menu), menu_(menu) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        QAction* item = menu_.addAction(QStringLiteral("[MRU%1]").arg(number));
        item->setObjectName(QStringLiteral("miFileMRU%1").arg(number));
        connect(item, &QAction::triggered, this, [this, i] {
            // The slot is read when the item is triggered, so the name is the one listed now; an
            // empty slot emits nothing.
            const QString name = at(static_cast<int>(i));
            if (!name.isEmpty()) emit fileChosen(name);
        });
        items_[i] = item;
    }
    // Starts disabled because a new list is empty.
    menu_.setEnabled(false);
    connect(&menu_, &QMenu::aboutToShow, this, &RecentFilesMenu::showListedNames);
}

void RecentFilesMenu::add(const QString& name) {
    list_.add(name.toStdString());
    menu_.setEnabled(true);
}

void RecentFilesMenu::remove(const QString& name) {
    list_.remove(name.toStdString());
    if (list_.empty()) menu_.setEnabled(false);
}

QString RecentFilesMenu::at(int index) const {
    return QString::fromStdString(list_.at(index));
}

void RecentFilesMenu::showListedNames() {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const QString name = at(static_cast<int>(i));
        items_[i]->setVisible(!name.isEmpty());
        // "&" would otherwise turn the next letter of the path into an accelerator.
        items_[i]->setText(QString(name).replace(u'&', QStringLiteral("&&")));
    }
}

}  // namespace tarn::app
