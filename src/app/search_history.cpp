/*
 * Keeps text histories most recent first. rememberInHistory puts a text at the front without
 * trimming, and keptHistory cuts a list to kSearchHistoryLimit entries.
 */
#include "app/search_history.h"

namespace tarn::app {

void rememberInHistory(QStringList& history, const QString& text) {
    if (text.isEmpty()) return;
    for (qsizetype i = 0; i < history.size(); ++i) {
        if (history[i].compare(text, Qt::CaseInsensitive) == 0) {
            history.removeAt(i);
            break;
        }
    }
    history.prepend(text);
}

QStringList keptHistory(const QStringList& history) {
    return history.mid(0, kSearchHistoryLimit);
}

}  // namespace tarn::app
