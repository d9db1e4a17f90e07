// EventAttachmentPanel (Group3 of the attachment window): the event panel —
// the calendar, the hour, minute and second, the state line in blue (still
// ahead, Image6) or red (past, Image7), the description, "Ok" and "Отмена",
// and the alarm strip with "Перейти". It shows EventAttachment's state and
// hands every edit back to it; it is visible exactly while the attachment
// window shows an event.
#pragma once

#include <QPixmap>
#include <QWidget>

class QCalendarWidget;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;

namespace corvane {

class AlarmPanel;
class AttachmentWindowState;
class EventAttachment;
class Workspace;

class EventAttachmentPanel : public QWidget
{
    Q_OBJECT
public:
    static const QColor kPendingColor;
    static const QColor kPastColor;

    explicit EventAttachmentPanel(Workspace& workspace, QWidget* parent = nullptr);

    // The pictures of the state line, drawn here.
    static QPixmap pendingPicture(int side);
    static QPixmap pastPicture(int side);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void momentEdited();

    EventAttachment& events_;
    AttachmentWindowState& window_;
    QCalendarWidget* calendar_;
    QSpinBox* hour_;
    QSpinBox* minute_;
    QSpinBox* second_;
    QLabel* state_;
    QLabel* pendingImage_;
    QLabel* pastImage_;
    QPlainTextEdit* description_;
    QToolButton* ok_;
    QToolButton* cancel_;
    AlarmPanel* alarm_;
    bool filling_ = false;
};

} // namespace corvane
