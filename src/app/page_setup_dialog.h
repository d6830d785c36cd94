#pragma once

#include <QDialog>

namespace tarn::app {

// Margins, header, footer and paper of the print window's pages.
class PageSetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit PageSetupDialog(QWidget* parent = nullptr);
};

}  // namespace tarn::app
