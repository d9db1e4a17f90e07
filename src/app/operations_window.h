// OperationsWindow (TForm3): the operations window. It shows one panel at a
// time: the message panels, the questions, the about panel, the access code
// dialog and the code prompt; later components add their own panels.
#pragma once

#include "platform/host.h"

#include <QWidget>

class QSlider;

namespace corvane {

class Session;
class WindowOpacity;

class OperationsWindow : public QWidget
{
    Q_OBJECT
public:
    OperationsWindow(Session& session, WindowOpacity& opacity, QWidget* mainWindow);

    // Hides every panel, sets the caption to "Corvane" and clears the active
    // control; every command that shows a panel starts with it.
    void hideAllPanels();

    // Panel20 "Информационнонное сообщение " and Panel21 "Предупреждающее
    // сообщение ": the text and "Ok", shown modally.
    void showInformation(const QString& text);
    void showWarning(const QString& text);
    // A question panel (question.panel names it: Panel22, Panel23, Panel24):
    // radio group "Выберите действие", first item preselected, "Ok". Modal.
    // Returns the item's number, or -1 when the window was closed without
    // "Ok".
    int ask(const Question& question);

    // Panel18 with caption "О программе", not modal.
    void showAbout();
    // Panel15, the access code dialog ("Шифрование"), not modal.
    void showAccessCodeDialog();
    // Panel16, the code prompt ("Шифрование"), not modal; its "Ok" hands the
    // code to Session::retryWithCode.
    void showCodePrompt();

    // Shows the window without blocking and raises it.
    void present();

signals:
    // A command run from a panel failed; the shell shows the error box.
    void commandFailed(const QString& message);
};

} // namespace corvane
