// Shows a secondary window without blocking: centred on the main window when
// it was hidden, then raised and activated.
#pragma once

class QWidget;

namespace corvane {

void presentOver(QWidget* window, const QWidget* mainWindow);

} // namespace corvane
