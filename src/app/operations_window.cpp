/*
 * Runs the operations window: a tool window over the main window whose panel area stacks every
 * panel hidden and shows one at a time, with a status line and the shared transparency bar
 * beneath. Each command calls hideAllPanels, fills its panel and calls showPanel. It then calls
 * either present, for a panel that does not block, or runModal, which waits in a local event loop
 * until the window hides. Panels report back through signals that store the result in answer_ or
 * confirmed_ and then close the window. The close reaches hideEvent, which ends the loop, so the
 * stored value is read right after runModal returns.
 */
#include "operations_window.h"

#include "present_over.h"

#include "about_panel.h"
#include "access_code_panel.h"
#include "catalog/session.h"
#include "code_prompt_panel.h"
#include "escape_button.h"
#include "message_panel.h"
#include "platform/error.h"
#include "question_panel.h"
#include "run_message_panel.h"
#include "shared_opacity_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QVBoxLayout>

namespace corvane {

// Parented to the main window with the Qt::Tool flag, so it is a separate top-level tool window
// tied to the main window.
OperationsWindow::OperationsWindow(Session& session, WindowOpacity& opacity, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool), session_(session), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Выполнение операций"));

    auto* panels = new QWidget(this);
    panels->setObjectName(QStringLiteral("panelArea"));
    panelArea_ = new QVBoxLayout(panels);
    panelArea_->setContentsMargins(0, 0, 0, 0);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    status_ = new QLabel(statusBar);
    status_->setObjectName(QStringLiteral("statusText"));
    status_->setIndent(6);
    statusBar->addWidget(status_, 1);
    opacityBar_ = createSharedOpacityBar(opacity, this, statusBar, QStringLiteral("TrackBar2"));
    statusBar->addPermanentWidget(opacityBar_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panels, 1);
    layout->addWidget(statusBar);

    information_ = new MessagePanel(QStringLiteral("Panel20"), QStringLiteral("Информационнонное сообщение "));
    warning_ = new MessagePanel(QStringLiteral("Panel21"), QStringLiteral("Предупреждающее сообщение "));
    about_ = new AboutPanel;
    accessCode_ = new AccessCodePanel(session_);
    codePrompt_ = new CodePromptPanel;
    runMessage_ = new RunMessagePanel;
    confirm_ = new ConfirmPanel;
    // Every built-in panel goes into the panel area hidden. Question panels are added later, on
    // first use, by questionPanel.
    for (QWidget* panel : std::initializer_list<QWidget*>{information_, warning_, about_, accessCode_, codePrompt_,
                                                          runMessage_, confirm_})
        addPanel(panel);
    connect(runMessage_, &RunMessagePanel::accepted, this, &QWidget::close);
    // The answer is stored before close because the close ends runModal's loop, and confirm reads
    // confirmed_ right after.
    connect(confirm_, &ConfirmPanel::answered, this, [this](bool accepted) {
        confirmed_ = accepted;
        close();
    });

    connect(information_, &MessagePanel::accepted, this, &QWidget::close);
    connect(warning_, &MessagePanel::accepted, this, &QWidget::close);
    connect(about_, &AboutPanel::accepted, this, &QWidget::close);
    connect(accessCode_, &AccessCodePanel::finished, this, &QWidget::close);
    connect(codePrompt_, &CodePromptPanel::codeEntered, this, &OperationsWindow::retryWithCode);
    // The prompt is hidden before close so that hideEvent does not also treat the close as a
    // give-up; the session is told once, here.
    connect(codePrompt_, &CodePromptPanel::cancelled, this, [this] {
        codePrompt_->hide();
        close();
        session_.cancelCodePrompt();
    });
}

void OperationsWindow::addPanel(QWidget* panel)
{
    // Reparented into the panel area and hidden, so it takes no space until showPanel. panels_
    // keeps the order that Escape searches.
    panel->setParent(panelArea_->parentWidget());
    panel->hide();
    panelArea_->addWidget(panel);
    panels_ << panel;
}

void OperationsWindow::hideAllPanels()
{
    for (QWidget* panel : std::as_const(panels_))
        panel->hide();
    setWindowTitle(QStringLiteral("Corvane"));
    setStatusText(QString());
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void OperationsWindow::showPanel(QWidget* panel, const QString& caption, const QString& status)
{
    panel->show();
    // An empty caption or status leaves what hideAllPanels set: the "Corvane" caption and an empty
    // status line.
    if (!caption.isEmpty())
        setWindowTitle(caption);
    if (!status.isEmpty())
        setStatusText(status);
    // The window takes the size of the panel it shows; the layouts learn of
    // the hidden panels only when activated.
    panelArea_->activate();
    layout()->activate();
    adjustSize();
}

void OperationsWindow::present()
{
    presentOver(this, mainWindow_);
}

void OperationsWindow::runModal()
{
    // Modality only takes effect when the window is shown anew.
    hide();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Saving the outer loop lets runModal nest. A hide ends only the innermost loop, and once that
    // call returns, the outer loop becomes the target again.
    QEventLoop* outer = modalLoop_;
    modalLoop_ = &loop;
    present();
    // Blocks until hideEvent quits this loop.
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = outer;
    if (isVisible()) {
        // A non-modal panel took the window over while the loop ended.
        hide();
        setWindowModality(Qt::NonModal);
        show();
    } else {
        setWindowModality(Qt::NonModal);
    }
}

void OperationsWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only a hide made by the program, such as close, ends the modal loop. A spontaneous hide from
    // the window system leaves it running.
    if (!event->spontaneous() && modalLoop_)
        modalLoop_->quit();
    // Closing the window over the code prompt gives the file up, as "Отмена"
    // does; the prompt of the next waiting file comes after this hide.
    if (!codePrompt_->isHidden() && !event->spontaneous()) {
        codePrompt_->hide();
        QMetaObject::invokeMethod(
            this, [this] { session_.cancelCodePrompt(); }, Qt::QueuedConnection);
    }
}

void OperationsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // The last visible panel in panels_ order is taken; after hideAllPanels and showPanel there is
    // normally only one.
    QWidget* shown = nullptr;
    for (QWidget* panel : std::as_const(panels_)) {
        if (panel->isVisibleTo(this))
            shown = panel;
    }
    // A question's "Ok" would take the preselected answer: closing the
    // window answers "cancel" instead, like its last item.
    if (!qobject_cast<QuestionPanel*>(shown)) {
        // escapeButton gives the panel's button for Escape. When it gives none, or the panel is a
        // question, the window is simply closed.
        if (QAbstractButton* cancel = escapeButton(shown)) {
            cancel->click();
            return;
        }
    }
    // For a question this leaves answer_ at -1, so ask returns -1.
    close();
}

QString OperationsWindow::statusText() const
{
    return status_->text();
}

void OperationsWindow::setStatusText(const QString& text)
{
    status_->setText(text);
}

void OperationsWindow::showMessage(MessagePanel* panel, const QString& text)
{
    hideAllPanels();
    panel->setText(text);
    showPanel(panel);
    runModal();
}

void OperationsWindow::showInformation(const QString& text)
{
    showMessage(information_, text);
}

void OperationsWindow::showWarning(const QString& text)
{
    showMessage(warning_, text);
}

// Keeps one QuestionPanel per object name, created on first request and reused afterwards; an
// empty name maps to "questionPanel". The hash reference is filled in place, so lookup and
// insertion happen in one step.
QuestionPanel* OperationsWindow::questionPanel(const QString& name)
{
    const QString objectName = name.isEmpty() ? QStringLiteral("questionPanel") : name;
    QuestionPanel*& panel = questions_[objectName];
    if (!panel) {
        panel = new QuestionPanel(objectName);
        addPanel(panel);
        // answer_ is set before close, since the close ends the loop in runModal and ask reads
        // answer_ right after it.
        connect(panel, &QuestionPanel::accepted, this, [this, panel] {
            answer_ = panel->selectedItem();
            close();
        });
    }
    return panel;
}

int OperationsWindow::ask(const Question& question)
{
    hideAllPanels();
    QuestionPanel* panel = questionPanel(question.panel);
    panel->setQuestion(question.text, question.items, question.preselected);
    showPanel(panel);
    // Closing the window through its frame leaves -1: cancel is the safe answer.
    answer_ = -1;
    runModal();
    const int answer = answer_;
    answer_ = -1;
    return answer;
}

void OperationsWindow::showRunMessage(const QString& text, bool isError)
{
    hideAllPanels();
    runMessage_->setMessage(text, isError);
    showPanel(runMessage_, RunMessagePanel::kCaption);
    // present rather than runModal: the call returns at once and the panel stays up without
    // blocking.
    present();
}

bool OperationsWindow::confirm(const QString& text, const QString& acceptText)
{
    hideAllPanels();
    confirm_->setQuestion(text, acceptText);
    showPanel(confirm_, QStringLiteral("Подтверждение"));
    // Stays false unless the panel answers with the action. Closing by the frame, or Escape on
    // "Отмена", keeps it false.
    confirmed_ = false;
    runModal();
    const bool confirmed = confirmed_;
    confirmed_ = false;
    return confirmed;
}

void OperationsWindow::showAbout()
{
    hideAllPanels();
    showPanel(about_, QStringLiteral("О программе"), QStringLiteral("Информация о программе"));
    // Not modal: present returns at once and the panel stays until closed.
    present();
}

void OperationsWindow::showAccessCodeDialog()
{
    hideAllPanels();
    accessCode_->prepare();
    showPanel(accessCode_, QStringLiteral("Шифрование"), QStringLiteral("Ввод кода шифрации"));
    present();
}

void OperationsWindow::showCodePrompt()
{
    // Shown again for the same file or the next one: not a give-up.
    codePrompt_->hide();
    // An open window is closed first. With the prompt already hidden, hideEvent cancels nothing,
    // and any running modal loop ends.
    if (isVisible())
        close();
    hideAllPanels();
    showPanel(codePrompt_, QStringLiteral("Шифрование"), QStringLiteral("Ввод кода шифрации"));
    present();
    // prepare runs after present, with the file and message the session currently holds for the
    // prompt.
    codePrompt_->prepare(session_.fileWaitingForCode(), session_.codePromptMessage());
}

void OperationsWindow::retryWithCode(const QString& code)
{
    // Hidden before close so that hideEvent does not take the close as a give-up.
    codePrompt_->hide();
    close();
    // A protected file derives its key from the code: about half a second.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only Error is caught. The cursor is restored before commandFailed is emitted, so the error
    // box does not appear under the wait cursor.
    QString failure;
    try {
        // A wrong code brings the prompt back through the host.
        session_.retryWithCode(code);
    } catch (const Error& error) {
        failure = error.message();
    }
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        emit commandFailed(failure);
}

} // namespace corvane
