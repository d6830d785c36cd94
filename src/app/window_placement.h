#pragma once

#include <string_view>

#include "app/ini_document.h"

namespace tarn::app {

// Where a window was when it last closed, as the settings file keeps it.
struct WindowPlacement {
    int left = 50;
    int top = 50;
    int width = 600;
    int height = 500;
    bool maximized = false;
};

WindowPlacement readWindowPlacement(const IniDocument& settings, std::string_view section);

// A maximized window writes only "Maximized", so the bounds in the file stay those of its last
// normal placement and are what it returns to when restored.
void writeWindowPlacement(IniDocument& settings, std::string_view section,
                          const WindowPlacement& placement);

}  // namespace tarn::app
