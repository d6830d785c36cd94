/*
 * Inserts each entry at its case-insensitive sorted place by binary search, after any equal
 * entries. The search relies on the list already being in that order.
 */
#include "app/sorted_list_box.h"

namespace tarn::app {

void SortedListBox::addSorted(const QString& text) {
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (QString::compare(item(middle)->text(), text, Qt::CaseInsensitive) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    insertItem(low, text);
}

}  // namespace tarn::app
