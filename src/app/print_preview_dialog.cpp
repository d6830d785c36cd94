/*
 * Names and titles the print preview dialog and asks for it to open maximized.
 */
#include "app/print_preview_dialog.h"

namespace tarn::app {

PrintPreviewDialog::PrintPreviewDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TestPrintPreviewDlg"));
    setWindowTitle(tr("Print Preview"));
    setWindowState(Qt::WindowMaximized);
}

}  // namespace tarn::app
