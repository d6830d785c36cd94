// Start-up: the application, its title, and the windows that live for the whole run, created in
// a fixed order.
#include <QApplication>
#include <cstdio>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "app/about_box.h"
#include "app/dialog_interaction.h"
#include "app/main_window.h"
#include "app/named_mutex.h"
#include "app/page_setup_dialog.h"
#include "app/preview_form.h"
#include "app/print_form.h"
#include "app/print_preview_dialog.h"
#include "tools/script_editor_window.h"

namespace {

// The browser engine ends the whole process when it starts with its sandbox as root, which
// would take the unsaved document with it.
void allowBrowserAsRoot() {
#ifndef _WIN32
    if (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fputs(
        "tarnwick: running as root, so the browser of the preview and help windows runs "
        "without its sandbox\n",
        stderr);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarn;
    allowBrowserAsRoot();
    // The browser engine shares its drawing contexts with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const app::NamedMutex mutex("TarnwickMutexName");
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));

    const app::ProgramPaths paths = app::ProgramPaths::besideExecutable();
    app::DialogInteraction interaction;
    app::MainWindow mainWindow(paths, interaction);
    tools::ScriptEditorWindow scriptEditor(paths);
    app::PrintForm printForm;
    app::PrintPreviewDialog printPreview;
    app::PageSetupDialog pageSetup;
    app::PreviewForm preview(QObject::tr("Preview"));
    app::AboutBox aboutBox;
    mainWindow.attachProgramWindows({&scriptEditor, &aboutBox, &preview});

    // The program ends with the main window, whatever other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&mainWindow, &app::MainWindow::closed, &application, &QApplication::quit);
    mainWindow.show();
    return QApplication::exec();
}
