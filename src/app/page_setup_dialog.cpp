/*
 * Makes the page setup dialog with a fixed 632 by 397 size, centred on the screen.
 */
#include "app/page_setup_dialog.h"

#include "app/window_geometry.h"

namespace tarn::app {

PageSetupDialog::PageSetupDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PageSetupDlg"));
    setWindowTitle(tr("Page Setup"));
    setFixedSize(632, 397);
    centreWindow(*this, CentreArea::Screen);
}

}  // namespace tarn::app
