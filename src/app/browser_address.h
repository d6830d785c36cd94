#pragma once

#include <QString>
#include <QUrl>

namespace tarn::app {

// How an address appears in the address box and the status bar: a local file as its path, any
// other address as its URL.
QString displayAddress(const QUrl& url);

// The page that an address typed by the user stands for: a URL, or a path to a local file.
QUrl urlForTypedAddress(const QString& text);

// The local file that an address names, as a path; any other address as it is.
QString localFileForAddress(const QString& text);

// Our own page for an address whose file does not exist, in place of the browser's error page.
QString missingFilePage(const QString& address);

}  // namespace tarn::app
