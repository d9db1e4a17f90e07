// EventAlarms: the alarm of pending events. The main window's one-second
// timer calls tick(); a pending event whose moment has passed loses its Flag
// and opens in the attachment window with "Перейти" to its owner. One event
// rings per tick, the lowest record index first.
//
// The tick runs every second over a table that may hold hundreds of
// thousands of records, so it does not scan the table: it keeps the pending
// events ordered by moment and moves those that came due into a queue by
// record index. The index is rebuilt lazily after anything that may have
// changed the table (new records, a read catalog, a shown element, a change
// of the modified state, a saved event); invalidate() is there for any other
// command that writes events behind its back.
//
// API for the windows:
//   - tick(): Timer1; returns the record that rang (0 for none).
//   - raiseAlarm(record): opens an event as an alarm (also the calendar's
//     click); false when its owner is not in the tree.
//   - goToOwner(): "Перейти" (SpeedButton9).
//   - signal alarmRaised(record): the main window comes back from the tray,
//     the attachment window comes to the front.
//   - waiting(), signal waitingChanged(on): an event is due but the attachment
//     window holds unsaved edits; the alarm rings at the first tick after the
//     window is saved or closed, and the main window and the tray say
//     meanwhile that an alarm is due.
#pragma once

#include "platform/regional.h"

#include <QObject>
#include <queue>
#include <utility>
#include <vector>

namespace corvane {

class AttachmentWindowState;
class EventAttachment;
class Session;
class TreeEditor;

class EventAlarms : public QObject
{
    Q_OBJECT
public:
    EventAlarms(Session& session, EventAttachment& events, AttachmentWindowState& window, TreeEditor& editor,
                QObject* parent = nullptr);

    int tick();
    bool raiseAlarm(int record);
    void goToOwner();
    void invalidate() { stale_ = true; }
    bool waiting() const { return waiting_; }

    // How many pending events the index holds (after the last tick).
    std::size_t armedCount() const { return pending_.size() + due_.size(); }

signals:
    void alarmRaised(int record);
    void waitingChanged(bool waiting);

private:
    void rebuild();
    void setWaiting(bool waiting);
    // An alarm (or an event opened from the calendar) is on screen.
    bool showingAlarm() const;

    Session& session_;
    EventAttachment& events_;
    AttachmentWindowState& window_;
    TreeEditor& editor_;
    // Pending events not yet due, latest moment first, so the earliest is
    // taken from the back.
    std::vector<std::pair<DateTimeValue, int>> pending_;
    // Due events by record index, lowest on top.
    std::priority_queue<int, std::vector<int>, std::greater<int>> due_;
    bool stale_ = true;
    int indexedCount_ = -1;
    bool ticking_ = false;
    bool waiting_ = false;
    // The owner of the shown alarm, by Id: the tree may change before
    // "Перейти" is pressed.
    qint64 ownerId_ = 0;
};

} // namespace corvane
