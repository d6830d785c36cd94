/*
 * Reads and writes a WindowPlacement as integer keys in one section of an IniDocument.
 */
#include "app/window_placement.h"

namespace tarn::app {

WindowPlacement readWindowPlacement(const IniDocument& settings, std::string_view section) {
    // A missing key falls back to the struct's default; for example, no Width gives 600. Any
    // nonzero Maximized value reads as true.
    const WindowPlacement defaults;
    return {settings.readInteger(section, "Left", defaults.left),
            settings.readInteger(section, "Top", defaults.top),
            settings.readInteger(section, "Width", defaults.width),
            settings.readInteger(section, "Height", defaults.height),
            settings.readInteger(section, "Maximized", 0) != 0};
}

void writeWindowPlacement(IniDocument& settings, std::string_view section,
                          const WindowPlacement& placement) {
    if (placement.maximized) {
        settings.writeInteger(section, "Maximized", 1);
        return;
    }
    settings.writeInteger(section, "Left", placement.left);
    settings.writeInteger(section, "Top", placement.top);
    settings.writeInteger(section, "Width", placement.width);
    settings.writeInteger(section, "Height", placement.height);
    // Writing 0 explicitly clears a 1 left by an earlier maximized close.
    settings.writeInteger(section, "Maximized", 0);
}

}  // namespace tarn::app
