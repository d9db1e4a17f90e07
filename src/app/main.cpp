// corvane: the desktop program. Shows the splash window, then creates the
// three windows; the main window's first activation builds the start-up
// catalog and opens the catalog file named on the command line.
//   corvane [--no-splash] [FILE.crvn]
#include "desktop_host.h"
#include "main_window.h"
#include "operations_window.h"
#include "qt_translations.h"
#include "splash_window.h"
#include "tree_icons.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QApplication>
#include <QTranslator>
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
    mainWindow.restoreLayout();
    mainWindow.show();
    return app.exec();
}
