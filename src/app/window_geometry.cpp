/*
 * Centres top-level windows on the primary screen and converts between a widget's geometry and a
 * stored WindowPlacement.
 */
#include "app/window_geometry.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace tarn::app {

void centreWindow(QWidget& window, CentreArea area) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect bounds =
        area == CentreArea::Desktop ? screen->virtualGeometry() : screen->availableGeometry();
    // Before the window is shown its frame can be smaller than the widget itself, so the larger of
    // the two sizes is the one centred.
    QRect frame(QPoint(), window.frameGeometry().size().expandedTo(window.size()));
    frame.moveCenter(bounds.center());
    window.move(frame.topLeft());
}

void applyWindowPlacement(QWidget& window, const WindowPlacement& placement, CentreArea area) {
    window.move(placement.left, placement.top);
    window.resize(placement.width, placement.height);
    centreWindow(window, area);
    if (placement.maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

WindowPlacement currentWindowPlacement(const QWidget& window) {
    return {window.x(), window.y(), window.width(), window.height(), window.isMaximized()};
}

}  // namespace tarn::app
