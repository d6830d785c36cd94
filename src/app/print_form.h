#pragma once

#include <QMainWindow>

namespace tarn::app {

// The window that scripts fill with text to print.
class PrintForm : public QMainWindow {
    Q_OBJECT

public:
    explicit PrintForm(QWidget* parent = nullptr);
};

}  // namespace tarn::app
