// Start-up: the application, its title, and the windows that live for the whole run, created in
// a fixed order.
#include <QApplication>

#include "app/about_box.h"
#include "app/dialog_interaction.h"
#include "app/main_window.h"
#include "app/named_mutex.h"
#include "app/page_setup_dialog.h"
#include "app/preview_form.h"
#include "app/print_form.h"
#include "app/print_preview_dialog.h"
#include "tools/script_editor_window.h"

int main(int argc, char** argv) {
    using namespace tarn;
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
    mainWindow.attachProgramWindows({&scriptEditor, &aboutBox});

    // The program ends with the main window, whatever other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&mainWindow, &app::MainWindow::closed, &application, &QApplication::quit);
    mainWindow.show();
    return QApplication::exec();
}
