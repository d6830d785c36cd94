#pragma once

#include <QString>
#include <QStringList>

namespace tarn::app {

// What the find and replace dialogs last accepted. It lives as long as the program and is
// never stored in the settings file.
struct SearchOptions {
    bool backwards = false;
    bool matchCase = false;
    bool fromCaret = false;
    bool selectionOnly = false;
    bool wholeWords = false;
    bool regularExpression = false;
    QString searchText;
    QStringList searchHistory;  // most recent first
    QString replaceText;
    QStringList replaceHistory;
};

}  // namespace tarn::app
