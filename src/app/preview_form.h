#pragma once

#include <QMainWindow>

namespace tarn::app {

// The browser window: once for the document preview ("Preview") and once, owned by the main
// window, for the help pages.
class PreviewForm : public QMainWindow {
    Q_OBJECT

public:
    explicit PreviewForm(const QString& caption, QWidget* parent = nullptr);
};

}  // namespace tarn::app
