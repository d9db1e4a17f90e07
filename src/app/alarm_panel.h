// AlarmPanel: the strip of the event panel that an alarm brings — a bell
// and "Перейти" (SpeedButton9), which leaves the event for its owner. It is
// visible exactly while an event opened by an alarm or from the calendar is
// shown.
#pragma once

#include <QPixmap>
#include <QWidget>

class QToolButton;

namespace corvane {

class EventAlarms;
class EventAttachment;

class AlarmPanel : public QWidget
{
    Q_OBJECT
public:
    AlarmPanel(EventAttachment& events, EventAlarms& alarms, QWidget* parent = nullptr);

    static QPixmap bellPicture(int side);

private:
    void refresh();

    EventAttachment& events_;
    QToolButton* goTo_;
};

} // namespace corvane
