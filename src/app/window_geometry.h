#pragma once

#include "app/window_placement.h"

class QWidget;

namespace tarn::app {

enum class CentreArea {
    Screen,   // the primary screen
    Desktop,  // all monitors together
};

// Moves a window, keeping its size, so that it stands in the middle of the area.
void centreWindow(QWidget& window, CentreArea area);

// Sizes the window from the placement and centres it, so the stored position serves only as the
// place the window came from; a maximized placement maximizes it over that normal geometry.
void applyWindowPlacement(QWidget& window, const WindowPlacement& placement, CentreArea area);

WindowPlacement currentWindowPlacement(const QWidget& window);

}  // namespace tarn::app
