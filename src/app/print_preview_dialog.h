#pragma once

#include <QDialog>

namespace tarn::app {

// Shows the print window's pages as they will be printed.
class PrintPreviewDialog : public QDialog {
    Q_OBJECT

public:
    explicit PrintPreviewDialog(QWidget* parent = nullptr);
};

}  // namespace tarn::app
