#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

class QWidget;

namespace tarn::app {

// The progress of a replacement that touches the whole document at once. Quick ones show only
// the busy cursor; one that is still running after half a second shows a progress box, whose
// Cancel stops it before the document changes.
class ReplaceProgress {
public:
    ReplaceProgress(QWidget* parent, qsizetype total);
    ~ReplaceProgress();
    ReplaceProgress(const ReplaceProgress&) = delete;
    ReplaceProgress& operator=(const ReplaceProgress&) = delete;

    // Reports how much of the total is done; false when the user asked to stop.
    bool advance(qsizetype done);
    // The last step, which cannot be divided or stopped, is about to start.
    void finishing();

private:
    void showWhenSlow();

    QWidget* parent_;
    qsizetype total_;
    QElapsedTimer clock_;
    qint64 lastUpdate_ = 0;
    QPointer<QProgressDialog> dialog_;
};

}  // namespace tarn::app
