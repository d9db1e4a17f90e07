// ProcessPanel (Panel5 of the attachment window): a process attachment — the
// heading with its title, the process text Memo6, "Выполнить!" (save and
// run), "Сохранить", "Поиск имени" and "Отмена". It shows ProcessAttachment's
// state and hands every edit back to it. Escape cancels.
#pragma once

#include <QWidget>
#include <functional>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace corvane {

class AttachmentWindowState;
class ProcessAttachment;
class Workspace;

class ProcessPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ProcessPanel(Workspace& workspace, QWidget* parent = nullptr);

    QPlainTextEdit* text() const { return text_; }

signals:
    // "Выполнить!": the window side closes what a run must not leave open,
    // then calls back.
    void runRequested();
    // "Поиск имени".
    void nameSearchRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    Workspace& workspace_;
    ProcessAttachment& processes_;
    AttachmentWindowState& window_;
    QLabel* heading_;
    QPlainTextEdit* text_;
    QPushButton* cancel_;
    bool filling_ = false;
};

} // namespace corvane
