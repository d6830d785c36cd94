/*
 * Shows a long replacement's progress. The constructor starts the clock and sets the wait cursor,
 * and the destructor undoes both. advance is called during the divisible work and updates at most
 * once every 100 ms; from its first update after 500 ms it shows the progress box. finishing is
 * called once, before the step that cannot stop.
 */
#include "app/replace_progress.h"

#include <QApplication>

namespace tarn::app {

namespace {

constexpr qint64 kShowAfterMilliseconds = 500;
// Redrawing the box costs time too, so it is updated a few times a second only.
constexpr qint64 kUpdateEveryMilliseconds = 100;
constexpr int kSteps = 1000;

}  // namespace

ReplaceProgress::ReplaceProgress(QWidget* parent, qsizetype total)
    : parent_(parent), total_(std::max<qsizetype>(total, 1)) {
    clock_.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

ReplaceProgress::~ReplaceProgress() {
    delete dialog_;
    QApplication::restoreOverrideCursor();
}

void ReplaceProgress::showWhenSlow() {
    if (dialog_ || clock_.elapsed() < kShowAfterMilliseconds) return;
    dialog_ =
        new QProgressDialog(QObject::tr("Replacing..."), QObject::tr("Cancel"), 0, kSteps, parent_);
    dialog_->setWindowTitle(QApplication::applicationName());
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    // Without these, reaching the maximum in finishing would reset and hide the box under its last
    // label.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->show();
}

bool ReplaceProgress::advance(qsizetype done) {
    const qint64 now = clock_.elapsed();
    if (now - lastUpdate_ < kUpdateEveryMilliseconds) return true;
    lastUpdate_ = now;
    showWhenSlow();
    if (!dialog_) return true;
    // A window-modal progress box handles the pending events itself, Cancel included.
    dialog_->setValue(static_cast<int>(std::min<qsizetype>(done, total_) * kSteps / total_));
    return !dialog_->wasCanceled();
}

void ReplaceProgress::finishing() {
    showWhenSlow();
    if (!dialog_) return;
    dialog_->setCancelButton(nullptr);
    dialog_->setLabelText(QObject::tr("Applying the replacements..."));
    dialog_->setValue(kSteps);
    // Repaints the box with its new label while keeping clicks and keys away during the step that
    // cannot be stopped.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tarn::app
