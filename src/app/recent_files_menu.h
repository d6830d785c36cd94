#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "app/recent_file_list.h"

class QAction;
class QMenu;

namespace tarn::app {

// The recent-files list together with the "RecentFiles" sub-menu that shows it: the sub-menu is
// enabled by every addition and disabled when the list runs empty, and its five items show the
// listed names whenever it opens.
class RecentFilesMenu : public QObject {
    Q_OBJECT

public:
    explicit RecentFilesMenu(QMenu& menu);

    void add(const QString& name);
    void remove(const QString& name);
    QString at(int index) const;

    const RecentFileList& list() const { return list_; }

signals:
    void fileChosen(const QString& name);

private:
    void showListedNames();

    QMenu& menu_;
    RecentFileList list_;
    std::array<QAction*, RecentFileList::kCapacity> items_{};
};

}  // namespace tarn::app
