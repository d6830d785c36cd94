#pragma once

#include <QDialog>

class QTextBrowser;

namespace tarn::app {

// "About": product, version, a clock, the credits and where to reach the makers. Shown without
// being modal; OK hides it.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    QTextBrowser* credits_ = nullptr;
};

}  // namespace tarn::app
