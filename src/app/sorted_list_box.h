#pragma once

#include <QListWidget>

namespace tarn::app {

// A list box that keeps its entries in alphabetical order without regard to case.
class SortedListBox : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

    void addSorted(const QString& text);
};

}  // namespace tarn::app
