#pragma once

#include <QMainWindow>
#include <QUrl>

class QAction;
class QComboBox;
class QLabel;
class QToolButton;
class QWebEngineView;

namespace tarn::app {

class BrowserPage;

// The browser window: once for the document preview ("Preview") and once, owned by the main
// window, for the help pages. Closing it only hides it; its address list lasts as long as the
// program. The browser itself starts with the first page shown, so a window that is never used
// costs nothing.
class PreviewForm : public QMainWindow {
    Q_OBJECT

public:
    explicit PreviewForm(const QString& caption, QWidget* parent = nullptr);

    // Shows a local file; a name that is no existing file shows a page that says so.
    void showFile(const QString& fileName);
    // Goes to the address in the address box, as Enter there does.
    void navigateToAddress();
    void focusBrowser();

    QString addressText() const;
    // The browser, made on first use.
    QWebEngineView& browser();

signals:
    // "Edit": the file that the address box names should become the document.
    void editRequested(const QString& fileName);
    void helpRequested();
    void aboutRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createCoolBar();
    void navigateTo(const QUrl& url);
    void showMissingFile(const QString& address, const QUrl& url);
    void beforeNavigate(const QString& address);
    void rememberTypedAddress(const QString& address);
    void stopIfBusy();
    void setBusy(bool busy);

    QWidget* coolBar_ = nullptr;
    QComboBox* urls_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QWidget* browserArea_ = nullptr;
    QWebEngineView* browser_ = nullptr;
    BrowserPage* page_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* stop_ = nullptr;
    QAction* refresh_ = nullptr;
    QAction* edit_ = nullptr;
    QAction* exit_ = nullptr;
    QAction* showToolbar_ = nullptr;
    QAction* showStatusBar_ = nullptr;
    QAction* help_ = nullptr;
    QAction* about_ = nullptr;
    bool addressTyped_ = false;
    bool busy_ = false;
    // The address that our own page stands for while the browser loads it.
    QString ownPageAddress_;
};

}  // namespace tarn::app
