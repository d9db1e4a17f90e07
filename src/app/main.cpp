// corvane: the desktop program. Shows the splash window, then creates the
// three windows; the main window's first activation builds the start-up
// catalog and opens the catalog file named on the command line.
//   corvane [--no-splash] [FILE.crvn]
// CORVANE_QUIT_WHEN_IDLE=1 in the environment ends it once the start-up is
// done, printing "idle" at that moment (for timing an open).
#include "desktop_host.h"
#include "main_window.h"
#include "operations_window.h"
#include "qt_translations.h"
#include "splash_window.h"
#include "tree_icons.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QApplication>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    using namespace corvane;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral("2.01"));
    QApplication::setWindowIcon(TreeIcons::programIcon());
    const std::unique_ptr<QTranslator> qtTexts = installQtTranslations();

    QStringList arguments = app.arguments().mid(1);
    const bool splash = !arguments.removeAll(QStringLiteral("--no-splash"));
    std::unique_ptr<SplashWindow> splashWindow;
    if (splash) {
        splashWindow = std::make_unique<SplashWindow>();
        splashWindow->showAndWait();
    }

    DesktopHost host;
    Workspace workspace(host);
    WindowOpacity opacity;
    MainWindow mainWindow(workspace, opacity);
    host.setWindows(&mainWindow, mainWindow.operationsWindow());
    mainWindow.setCommandLine(arguments);
    splashWindow.reset();
    QObject::connect(&mainWindow, &MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    // CORVANE_QUIT_WHEN_IDLE=1 ends the program as soon as it has nothing
    // left to do after the start-up: the catalog of the command line is open
    // and its tree drawn. bench/desktop_open.sh times an open with it.
    if (qEnvironmentVariableIntValue("CORVANE_QUIT_WHEN_IDLE") == 1) {
        QObject::connect(&mainWindow, &MainWindow::started, &app, [&mainWindow] {
            // The timer fires once the events queued by the open (layout,
            // painting of the tree) have been handled.
            QTimer::singleShot(0, &mainWindow, [&mainWindow] {
                mainWindow.repaint();
                // The moment the window is usable; ending may still wait for
                // a checkpoint being written behind it.
                std::fputs("idle\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        });
    }
    mainWindow.restoreLayout();
    mainWindow.show();
    return app.exec();
}
