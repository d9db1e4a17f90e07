// PlannedWorkPanel (Panel7 of the attachment window): a planned work — its
// state (RadioGroup1), start and planned end (read-only, filled by the date
// tool through SpeedButton45 and SpeedButton44), description, journal, the
// note for the next journal line, "Ok", "Отмена" and, for a work opened from
// the works view, "Перейти". It shows PlannedWork's state and hands every
// edit back to it. Escape cancels.
#pragma once

#include <QWidget>

class QButtonGroup;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvane {

class AttachmentWindowState;
class OperationsWindow;
class PlannedWork;
class TextTools;
class Workspace;

class PlannedWorkPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PlannedWorkPanel(Workspace& workspace, QWidget* parent = nullptr);

    // The date buttons open the date tool for the two date fields.
    void setTextTools(TextTools* tools);
    // "Перейти" closes the operations window after the jump.
    void setOperationsWindow(OperationsWindow* operations) { operations_ = operations; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void run(const std::function<void()>& command);

    Workspace& workspace_;
    PlannedWork& works_;
    AttachmentWindowState& window_;
    TextTools* tools_ = nullptr;
    OperationsWindow* operations_ = nullptr;
    QButtonGroup* states_;
    QLineEdit* start_;
    QLineEdit* end_;
    QPlainTextEdit* description_;
    QPlainTextEdit* journal_;
    QLineEdit* note_;
    QPushButton* goTo_;
    QPushButton* cancel_ = nullptr;
    bool filling_ = false;
};

} // namespace corvane
