/*
 * Gives the print window its object name, title and starting position and size.
 */
#include "app/print_form.h"

namespace tarn::app {

PrintForm::PrintForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("PrintForm"));
    setWindowTitle(tr("Prepare to print"));
    setGeometry(192, 136, 609, 371);
}

}  // namespace tarn::app
