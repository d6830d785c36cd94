/*
 * Builds the browser window's menus, tool bar and address box, and routes every navigation through
 * one browser made on first need. Typed addresses go through navigateToAddress and file names
 * through showFile; both end in navigateTo or showMissingFile, which call browser(). The page's
 * navigationStarting signal reaches beforeNavigate, which writes the address into the box and
 * status panel and, for typed addresses, into the box's list. addressTyped_ and ownPageAddress_
 * carry state from the request to that signal, so each is set before the browser is asked to load.
 */
#include "app/preview_form.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "app/browser_address.h"
#include "app/browser_page.h"
#include "app/window_geometry.h"

namespace tarn::app {

namespace {

// Prefers the desktop theme's icon and falls back to the bundled SVG of the second name.
QIcon themedIcon(const char* themeName, const char* bundledName) {
    return QIcon::fromTheme(
        QLatin1String(themeName),
        QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(bundledName))));
}

// The action is owned by its parent; with the default empty sequence it has no shortcut.
QAction* action(QObject* parent, const char* name, const QString& caption,
                const QKeySequence& shortcut = {}) {
    auto* created = new QAction(caption, parent);
    created->setObjectName(QLatin1String(name));
    created->setShortcut(shortcut);
    return created;
}

// The busy icon tells the user a load is running and Stop has something to stop.
QIcon stopIcon(bool busy) {
    return busy ? QIcon(QStringLiteral(":/icons/stop-busy.svg"))
                : QIcon(QStringLiteral(":/icons/stop.svg"));
}

}  // namespace

PreviewForm::PreviewForm(const QString& caption, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(caption);
    // Actions come first because the menus and the cool bar add them, and the cool bar must exist
    // before the layout below adds it.
    createActions();
    createMenus();
    createCoolBar();

    // Holds the place of the browser, which browser() adds only when it is first needed; stretch 1
    // gives it all spare height.
    browserArea_ = new QWidget;
    auto* browserLayout = new QVBoxLayout(browserArea_);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(coolBar_);
    layout->addWidget(browserArea_, 1);
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusPanel_ = new QLabel;
    statusPanel_->setMinimumWidth(50);
    statusPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addWidget(statusPanel_, 1);

    // The size is set before centring, which places the window by its size.
    resize(770, 523);
    centreWindow(*this, CentreArea::Screen);
}

void PreviewForm::createActions() {
    back_ = action(this, "Back1", tr("Back"));
    forward_ = action(this, "Forward1", tr("Forward"));
    stop_ = action(this, "Stop", tr("Stop"));
    refresh_ = action(this, "Refresh", tr("Refresh"));
    back_->setIcon(themedIcon("go-previous", "back"));
    forward_->setIcon(themedIcon("go-next", "forward"));
    stop_->setIcon(stopIcon(false));
    refresh_->setIcon(themedIcon("view-refresh", "refresh"));
    // Back and Forward start disabled; once the browser exists they follow its history.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    edit_ = action(this, "Edit1", tr("Edit"), Qt::Key_F4);
    exit_ = action(this, "Exit1", tr("E&xit"), Qt::Key_Escape);
    showToolbar_ = action(this, "Toolbar1", tr("&Toolbar"));
    showStatusBar_ = action(this, "StatusBar2", tr("Status &Bar"));
    help_ = action(this, "Help1", tr("Help..."), Qt::Key_F1);
    about_ = action(this, "About1", tr("&About..."));
    // Both start checked because the tool bar and the status bar start visible.
    for (QAction* toggle : {showToolbar_, showStatusBar_}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }

    connect(back_, &QAction::triggered, this, [this] {
        // A running load is stopped before moving through history.
        stopIfBusy();
        browser().back();
    });
    connect(forward_, &QAction::triggered, this, [this] {
        stopIfBusy();
        browser().forward();
    });
    connect(stop_, &QAction::triggered, this, [this] {
        // Checks the pointer instead of calling browser(), so Stop never creates a browser.
        if (browser_) browser_->stop();
    });
    connect(refresh_, &QAction::triggered, this, &PreviewForm::navigateToAddress);
    // The address box text, not the page's own URL, decides which file is offered for editing.
    connect(edit_, &QAction::triggered, this,
            [this] { emit editRequested(localFileForAddress(addressText())); });
    connect(exit_, &QAction::triggered, this, &QWidget::close);
    connect(showToolbar_, &QAction::toggled, this,
            [this](bool shown) { coolBar_->setVisible(shown); });
    connect(showStatusBar_, &QAction::toggled, statusBar(), &QWidget::setVisible);
    connect(help_, &QAction::triggered, this, &PreviewForm::helpRequested);
    connect(about_, &QAction::triggered, this, &PreviewForm::aboutRequested);

    // Alt with an arrow goes back or forward wherever the focus is, as the buttons would.
    const std::pair<QKeySequence, QAction*> historyKeys[] = {
        {Qt::ALT | Qt::Key_Left, back_},
        {Qt::ALT | Qt::Key_Right, forward_},
    };
    // Each shortcut acts only while its button is enabled, so Alt+Left with no history does
    // nothing.
    for (const auto& [key, button] : historyKeys) {
        connect(new QShortcut(key, this), &QShortcut::activated, button, [target = button] {
            if (target->isEnabled()) target->trigger();
        });
    }
}

void PreviewForm::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = bar->addMenu(tr("&File"));
    file->addAction(edit_);
    file->addSeparator();
    file->addAction(exit_);
    QMenu* view = bar->addMenu(tr("&View"));
    view->addAction(showToolbar_);
    view->addAction(showStatusBar_);
    view->addSeparator();
    view->addAction(stop_);
    view->addAction(refresh_);
    QMenu* go = bar->addMenu(tr("&Go"));
    go->addAction(back_);
    go->addAction(forward_);
    QMenu* help = bar->addMenu(tr("&Help"));
    help->addAction(help_);
    help->addSeparator();
    help->addAction(about_);
}

void PreviewForm::createCoolBar() {
    auto* toolBar = new QToolBar;
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(22, 22));
    toolBar->setMinimumHeight(40);
    const std::pair<QAction*, const char*> buttons[] = {
        {back_, "BackBtn"}, {forward_, "ForwardBtn"}, {stop_, "StopBtn"}, {refresh_, "RefreshBtn"}};
    for (const auto& [button, name] : buttons) {
        toolBar->addAction(button);
        QWidget* widget = toolBar->widgetForAction(button);
        widget->setObjectName(QLatin1String(name));
        widget->setMinimumSize(45, 40);
    }

    urls_ = new QComboBox;
    urls_->setObjectName(QStringLiteral("URLs"));
    urls_->setEditable(true);
    // The box never adds typed text by itself; rememberTypedAddress decides what enters the list
    // and where.
    urls_->setInsertPolicy(QComboBox::NoInsert);
    urls_->setToolTip(tr("URL"));
    urls_->setMinimumHeight(21);
    urls_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Enter in the box (see eventFilter), or an entry chosen from its list. The box would also
    // choose an entry whenever its text loses the focus while equal to one, which is no request
    // to navigate.
    disconnect(urls_->lineEdit(), &QLineEdit::editingFinished, urls_, nullptr);
    connect(urls_, &QComboBox::activated, this, &PreviewForm::navigateToAddress);
    urls_->lineEdit()->installEventFilter(this);
    auto* addressLabel = new QLabel(tr("Address"));
    addressLabel->setBuddy(urls_);
    auto* addressBand = new QHBoxLayout;
    addressBand->setContentsMargins(4, 0, 4, 2);
    addressBand->addWidget(addressLabel);
    addressBand->addWidget(urls_, 1);

    // The tool bar and the address row form one widget, so the Toolbar toggle hides or shows both
    // together.
    coolBar_ = new QWidget;
    coolBar_->setObjectName(QStringLiteral("CoolBar1"));
    auto* bands = new QVBoxLayout(coolBar_);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    bands->addWidget(toolBar);
    bands->addLayout(addressBand);
}

QWebEngineView& PreviewForm::browser() {
    if (browser_) return *browser_;
    // Made lazily: a window that is never shown never starts the web engine.
    browser_ = new QWebEngineView;
    browser_->setObjectName(QStringLiteral("WebBrowser"));
    // The page is a child of the browser and is destroyed with it.
    page_ = new BrowserPage(browser_);
    browser_->setPage(page_);
    // Adding the browser to the layout places it inside browserArea_ under the cool bar.
    browserArea_->layout()->addWidget(browser_);

    connect(page_, &BrowserPage::navigationStarting, this,
            [this](const QUrl& url) { beforeNavigate(displayAddress(url)); });
    // Shown once the refused navigation has ended.
    connect(
        page_, &BrowserPage::missingFileRequested, this,
        [this](const QUrl& url) { showMissingFile(displayAddress(url), url); },
        Qt::QueuedConnection);
    connect(page_, &QWebEnginePage::loadStarted, this, [this] { setBusy(true); });
    connect(page_, &QWebEnginePage::loadFinished, this, [this] { setBusy(false); });
    // The page keeps its own Back and Forward actions; each change of their enabled state is
    // copied onto this window's buttons.
    const std::pair<QWebEnginePage::WebAction, QAction*> history[] = {
        {QWebEnginePage::Back, back_}, {QWebEnginePage::Forward, forward_}};
    for (const auto& [webAction, button] : history) {
        const QAction* state = page_->action(webAction);
        connect(state, &QAction::changed, button,
                [state, button = button] { button->setEnabled(state->isEnabled()); });
    }
    return *browser_;
}

void PreviewForm::showFile(const QString& fileName) {
    const QFileInfo file(fileName);
    // Only an absolute name of an existing file is loaded. A relative name such as "notes.txt"
    // shows the missing-file page with an empty base URL, while an absolute missing name keeps its
    // file URL, so Back, Refresh and Edit still see that path.
    if (file.isAbsolute() && file.exists()) {
        navigateTo(QUrl::fromLocalFile(file.absoluteFilePath()));
        return;
    }
    showMissingFile(QDir::toNativeSeparators(fileName),
                    file.isAbsolute() ? QUrl::fromLocalFile(fileName) : QUrl());
}

// Refresh comes here too: it goes again to what the address box says, not to the page shown.
void PreviewForm::navigateToAddress() {
    const QUrl url = urlForTypedAddress(addressText());
    // An address that gives no valid URL is ignored, and the box keeps the typed text.
    if (!url.isValid()) return;
    // Set before the load starts, so beforeNavigate knows that this navigation came from the box.
    addressTyped_ = true;
    navigateTo(url);
}

void PreviewForm::navigateTo(const QUrl& url) {
    browser().load(url);
}

// The page stands at the address of the missing file, so that Back, Refresh and Edit treat it
// as that address.
void PreviewForm::showMissingFile(const QString& address, const QUrl& url) {
    // Set before setHtml, so the next beforeNavigate shows this address instead of the one the
    // browser reports for the generated page.
    ownPageAddress_ = address;
    browser().setHtml(missingFilePage(address), url);
}

void PreviewForm::beforeNavigate(const QString& address) {
    // std::exchange clears the stored address, so it stands in for only this one navigation.
    const QString shown = ownPageAddress_.isEmpty() ? address : std::exchange(ownPageAddress_, {});
    if (addressTyped_) {
        addressTyped_ = false;
        rememberTypedAddress(shown);
    }
    urls_->setEditText(shown);
    statusPanel_->setText(shown);
}

void PreviewForm::rememberTypedAddress(const QString& address) {
    QString entry = address;
    // Typed addresses are compared ignoring case. For example, with "C:\A.htm" already listed,
    // typing "c:\a.htm" moves the listed spelling to the top instead of adding a second entry.
    for (int i = 0; i < urls_->count(); ++i) {
        if (urls_->itemText(i).compare(address, Qt::CaseInsensitive) == 0) {
            entry = urls_->itemText(i);
            urls_->removeItem(i);
            break;
        }
    }
    urls_->insertItem(0, entry);
}

// Enter is taken before the box sees it: the box would hand it back to its line edit, which
// would report it twice.
bool PreviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == urls_->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            navigateToAddress();
            // Returning true consumes the key, so neither the box nor its line edit handles Enter
            // again.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void PreviewForm::focusBrowser() {
    // Creates the browser if needed, so focus always has somewhere to go.
    browser().setFocus();
}

QString PreviewForm::addressText() const {
    // For an editable box this is the text in its edit field, typed or chosen.
    return urls_->currentText();
}

void PreviewForm::stopIfBusy() {
    // Only a load in progress is stopped, and the pointer test keeps this from creating a browser.
    if (busy_ && browser_) browser_->stop();
}

void PreviewForm::setBusy(bool busy) {
    // Called on load start and finish; busy_ is what stopIfBusy tests, and the icon shows the same
    // state.
    busy_ = busy;
    stop_->setIcon(stopIcon(busy));
}

}  // namespace tarn::app
