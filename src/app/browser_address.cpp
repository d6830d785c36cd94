/*
 * Converts between the text shown or typed in the browser's address box and the URLs it loads. It
 * also builds the HTML page shown in place of a local file that does not exist.
 */
#include "app/browser_address.h"

#include <QCoreApplication>
#include <QDir>

namespace tarn::app {

namespace {

// Free functions have no QObject context of their own, so their texts are looked up for
// translation under this context name.
QString tr(const char* text) {
    return QCoreApplication::translate("tarn::app::BrowserAddress", text);
}

}  // namespace

QString displayAddress(const QUrl& url) {
    // Only a file URL with no query or fragment is shown as a native path, because toLocalFile
    // would drop those parts; otherwise the URL form is kept.
    if (url.isLocalFile() && !url.hasQuery() && !url.hasFragment())
        return QDir::toNativeSeparators(url.toLocalFile());
    return url.toDisplayString();
}

QUrl urlForTypedAddress(const QString& text) {
    return QUrl::fromUserInput(text.trimmed());
}

// Text that parses as a file URL becomes its path; anything else, including a path typed as a
// plain path, comes back trimmed.
QString localFileForAddress(const QString& text) {
    const QUrl url(text.trimmed());
    return url.isLocalFile() ? url.toLocalFile() : text.trimmed();
}

QString missingFilePage(const QString& address) {
    // The address is escaped once and goes into both the title and the message.
    const QString shown = address.toHtmlEscaped();
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
               "<style>body{font-family:sans-serif;margin:2em;color:#222}"
               "h1{font-size:1.4em;color:#8a1c14}code{background:#f4f4f4;padding:0 .3em}"
               "</style></head><body><h1>%1</h1><p>%2</p><p>%3</p></body></html>")
        .arg(tr("File not found"),
             tr("There is no file <code>%1</code>, so there is nothing to show.").arg(shown),
             tr("If it is a document, save it first; if it is a help page, it is missing from "
                "the Help folder beside the program."));
}

}  // namespace tarn::app
