#pragma once

#include <QString>

namespace tarn::app {

// Where the program finds the files that live beside it.
struct ProgramPaths {
    QString programFolder;  // holds patterns.ini, Scripts/ and Help/
    QString settingsFile;

    // The settings file lives beside the executable when that folder is writable, and in the
    // user's configuration folder otherwise (an installed program).
    static ProgramPaths besideExecutable();

    QString scriptsFolder() const;
};

}  // namespace tarn::app
