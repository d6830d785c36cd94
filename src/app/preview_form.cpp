#include "app/preview_form.h"

#include "app/window_geometry.h"

namespace tarn::app {

PreviewForm::PreviewForm(const QString& caption, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(caption);
    resize(770, 523);
    centreWindow(*this, CentreArea::Screen);
}

}  // namespace tarn::app
