#include "app/browser_page.h"

#include <QFileInfo>
#include <QWebEngineSettings>

namespace tarn::app {

BrowserPage::BrowserPage(QObject* parent) : QWebEnginePage(parent) {
    // A saved page shows as in a browser: with the styles, scripts, pictures and sounds it
    // loads from the web, and with its background sound playing.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (!isMainFrame) return true;
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        emit missingFileRequested(url);
        return false;
    }
    emit navigationStarting(url);
    return true;
}

QWebEnginePage* BrowserPage::createWindow(WebWindowType) {
    return this;
}

}  // namespace tarn::app
