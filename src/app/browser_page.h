#pragma once

#include <QWebEnginePage>

namespace tarn::app {

// The page of the preview and help browser. It reports each navigation of the whole page before
// it starts, and stops one to a local file that does not exist, so that the window can show a
// page that names the file instead of the browser's generic error. Pages that ask for a new
// window open in this one.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit BrowserPage(QObject* parent = nullptr);

signals:
    void navigationStarting(const QUrl& url);
    void missingFileRequested(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace tarn::app
