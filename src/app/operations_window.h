// OperationsWindow (TForm3): the operations window. It shows one panel at a
// time: the message panels, the questions, the about panel, the access code
// dialog and the code prompt; later components add their own panels.
#pragma once

#include "platform/host.h"

#include <QHash>
#include <QWidget>

class QEventLoop;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace corvane {

class AboutPanel;
class AccessCodePanel;
class CodePromptPanel;
class MessagePanel;
class QuestionPanel;
class ConfirmPanel;
class RunMessagePanel;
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

    // Panel9, how a macro run ended (caption "Сообщение процесса
    // макрогенерации"): not modal, the run is over when it shows.
    void showRunMessage(const QString& text, bool isError);
    // A question with the action offered and "Отмена" (the default); modal.
    // True only for the action; closing the window is "Отмена".
    bool confirm(const QString& text, const QString& acceptText);

    // Panel18 with caption "О программе", not modal.
    void showAbout();
    // Panel15, the access code dialog ("Шифрование"), not modal.
    void showAccessCodeDialog();
    // Panel16, the code prompt ("Шифрование"), not modal; its "Ok" hands the
    // code to Session::retryWithCode.
    void showCodePrompt();

    // Shows the window without blocking and raises it; a window that was
    // hidden is centred on the main window first.
    void present();

    // For the panels of later components: addPanel takes a panel into the
    // window (hidden); showPanel shows it after hideAllPanels, with an
    // optional caption and status text; runModal shows the window and
    // returns when it is closed.
    void addPanel(QWidget* panel);
    void showPanel(QWidget* panel, const QString& caption = QString(), const QString& status = QString());
    void runModal();

    QString statusText() const;
    void setStatusText(const QString& text);
    // The transparency track bar (TrackBar2).
    QSlider* opacityBar() const { return opacityBar_; }

signals:
    // A command run from a panel failed; the shell shows the error box.
    void commandFailed(const QString& message);

protected:
    void hideEvent(QHideEvent* event) override;
    // Escape cancels the panel shown, as its "Отмена" would.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMessage(MessagePanel* panel, const QString& text);
    QuestionPanel* questionPanel(const QString& name);
    void retryWithCode(const QString& code);

    Session& session_;
    QWidget* mainWindow_;
    QVBoxLayout* panelArea_;
    QList<QWidget*> panels_;
    QLabel* status_;
    QSlider* opacityBar_;
    MessagePanel* information_;
    MessagePanel* warning_;
    AboutPanel* about_;
    AccessCodePanel* accessCode_;
    CodePromptPanel* codePrompt_;
    RunMessagePanel* runMessage_;
    ConfirmPanel* confirm_;
    bool confirmed_ = false;
    QHash<QString, QuestionPanel*> questions_;
    QEventLoop* modalLoop_ = nullptr;
    int answer_ = -1;
};

} // namespace corvane
