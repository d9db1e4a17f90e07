/*
 * Centres a hidden window on the main window's frame, leaving a visible window where it is, then
 * shows, raises and activates it.
 */
#include "present_over.h"

#include <QWidget>

namespace corvane {

void presentOver(QWidget* window, const QWidget* mainWindow)
{
    if (!window->isVisible() && mainWindow) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(mainWindow->frameGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace corvane
