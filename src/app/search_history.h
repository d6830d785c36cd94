#pragma once

#include <QString>
#include <QStringList>

namespace tarn::app {

// How many earlier texts a search or replace history keeps.
inline constexpr int kSearchHistoryLimit = 10;

// Moves a text that the user accepted to the top of a history: an entry equal to it without
// regard to case gives way to it, so the history holds the text as last typed. An empty text
// leaves the history as it is.
void rememberInHistory(QStringList& history, const QString& text);

// The first entries of a history, as many as it keeps.
QStringList keptHistory(const QStringList& history);

}  // namespace tarn::app
