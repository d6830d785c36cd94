/*
 * Builds the non-modal About dialog: a heading with the product label beside a live clock, a
 * credits browser, two link labels and an OK button. Both the credits and the link labels open
 * their links outside the dialog. The dialog gets a fixed size and is centred on the screen once,
 * when it is constructed. OK only hides it, so the same instance stays alive, and each time its
 * window is activated the keyboard focus goes to the credits.
 */
#include "app/about_box.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/analogue_clock.h"
#include "app/window_geometry.h"

namespace tarn::app {

namespace {

constexpr auto kWebPage = "https://tarnwick.example/";
constexpr auto kSupportMail = "support@tarnwick.example";

// Rich text is needed for the anchor to show as a link. setOpenExternalLinks hands a click to the
// desktop's handler instead of leaving it to a signal. Only the visible text is HTML-escaped; the
// target goes in as given.
QLabel* linkLabel(const QString& target, const QString& text) {
    auto* label =
        new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(target, text.toHtmlEscaped()));
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    return label;
}

// Goes through tr so the credits can be translated. Its links open outside the dialog because the
// browser below has setOpenExternalLinks set.
QString creditsText() {
    return QObject::tr(
        "<p><b>Tarnwick</b> is written in C++ on these libraries, with thanks to their "
        "authors:</p>"
        "<ul>"
        "<li>Qt, the application framework: <a href=\"https://www.qt.io/\">www.qt.io</a></li>"
        "<li>QScintilla and Scintilla, the source-editor control: "
        "<a href=\"https://www.riverbankcomputing.com/software/qscintilla/\">"
        "www.riverbankcomputing.com</a>, <a href=\"https://www.scintilla.org/\">"
        "www.scintilla.org</a></li>"
        "<li>PCRE2, the regular-expression engine: <a href=\"https://www.pcre.org/\">"
        "www.pcre.org</a></li>"
        "<li>libffi, the native call interface: <a href=\"https://sourceware.org/libffi/\">"
        "sourceware.org/libffi</a></li>"
        "</ul>");
}

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About"));
    // Only a title and a close button are asked for; the fixed-size hint works together with
    // setFixedSize below.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);

    auto* product = new QLabel(tr("<b style=\"font-size:16pt\">Tarnwick</b><br>Version 1.0"));
    auto* clock = new AnalogueClock;
    clock->setFixedSize(110, 110);
    auto* heading = new QHBoxLayout;
    heading->addWidget(product, 1);
    heading->addWidget(clock);

    credits_ = new QTextBrowser;
    credits_->setObjectName(QStringLiteral("Credits"));
    credits_->setOpenExternalLinks(true);
    credits_->setHtml(creditsText());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    // OK hides the dialog instead of accepting or closing it, so the same instance can be shown
    // again.
    connect(buttons, &QDialogButtonBox::accepted, this, &QWidget::hide);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    // A stretch factor of 1 gives the credits all the height that the other rows leave free.
    layout->addWidget(credits_, 1);
    layout->addWidget(linkLabel(QLatin1String(kWebPage), tr("Tarnwick on the web")));
    layout->addWidget(linkLabel(QStringLiteral("mailto:%1").arg(QLatin1String(kSupportMail)),
                                tr("Write to Tarnwick support")));
    layout->addWidget(buttons);

    // The size is fixed before centreWindow runs, so the centring works from the final size of the
    // dialog.
    setFixedSize(413, 362);
    centreWindow(*this, CentreArea::Screen);
}

// Moving focus on every activation, not only the first, returns it to the credits whenever the
// user comes back to the window.
bool AboutBox::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) credits_->setFocus();
    return QDialog::event(event);
}

}  // namespace tarn::app
