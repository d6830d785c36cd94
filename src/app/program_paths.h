#pragma once

#include <QString>

namespace tarn::app {

// The help pages that lie in the folder "Help" beside the program.
enum class HelpPage { Index, QuickStart, Scripts };

// Where the program finds the files that live beside it.
struct ProgramPaths {
    QString programFolder;  // holds patterns.ini, Scripts/ and Help/
    QString settingsFile;

    // The settings file lives beside the executable when that folder is writable, and in the
    // user's configuration folder otherwise (an installed program).
    static ProgramPaths besideExecutable();

    QString scriptsFolder() const;
    QString helpPage(HelpPage page) const;
};

}  // namespace tarn::app
