/*
 * Locates the program's folder, the settings file, the scripts folder and the help pages, each as
 * a path built from the executable's folder or the configuration folder.
 */
#include "app/program_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarn::app {

namespace {

constexpr auto kSettingsFileName = "tarnwick.ini";

}  // namespace

ProgramPaths ProgramPaths::besideExecutable() {
    const QString folder = QCoreApplication::applicationDirPath();
    // When the executable's folder cannot be written, the settings go to the per-user
    // configuration location instead.
    const QString settingsFolder =
        QFileInfo(folder).isWritable()
            ? folder
            : QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The folder is created now, so a later write of the settings file finds it.
    QDir().mkpath(settingsFolder);
    return {folder, QDir(settingsFolder).filePath(QLatin1String(kSettingsFileName))};
}

QString ProgramPaths::scriptsFolder() const {
    return QDir(programFolder).filePath(QStringLiteral("Scripts"));
}

QString ProgramPaths::helpPage(HelpPage page) const {
    // Index keeps this default path; the other pages replace it below.
    const char* path = "Help/index.html";
    switch (page) {
        case HelpPage::Index:
            break;
        case HelpPage::QuickStart:
            path = "Help/quickstart/step1.html";
            break;
        case HelpPage::Scripts:
            path = "Help/Scripts/index.htm";
            break;
    }
    return QDir(programFolder).filePath(QLatin1String(path));
}

}  // namespace tarn::app
