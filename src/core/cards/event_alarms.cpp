#include "event_alarms.h"

#include "attachment_window_state.h"
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "event_attachment.h"
#include "link_attachment.h"
#include "platform/host.h"

#include <algorithm>

namespace corvane {

EventAlarms::EventAlarms(Session& session, EventAttachment& events, AttachmentWindowState& window, TreeEditor& editor,
                         QObject* parent)
    : QObject(parent), session_(session), events_(events), window_(window), editor_(editor)
{
    // Every read of a catalog and most commands that write records end by
    // showing an element or by changing the modified state.
    connect(&session_, &Session::elementShown, this, &EventAlarms::invalidate);
    connect(&session_.catalog(), &Catalog::modifiedChanged, this, &EventAlarms::invalidate);
    connect(&events_, &EventAttachment::eventSaved, this, &EventAlarms::invalidate);
}

void EventAlarms::rebuild()
{
    const ElementTable& table = session_.catalog().table();
    pending_.clear();
    due_ = {};
    const int count = table.count();
    for (int i = 1; i <= count; ++i) {
        const Tos& record = table[i];
        if (record.kind == kind::Event && record.flag)
            pending_.emplace_back(record.value, i);
    }
    // Latest first; among equal moments the higher index first, so equal
    // moments come due in table order (the queue orders them anyway).
    std::sort(pending_.begin(), pending_.end(), std::greater<>());
    indexedCount_ = count;
    stale_ = false;
}

int EventAlarms::tick()
{
    // Timer1 is off while a tick is handled; a tick never runs inside another.
    if (ticking_)
        return 0;
    ticking_ = true;
    ElementTable& table = session_.catalog().table();
    if (stale_ || indexedCount_ != table.count())
        rebuild();
    const DateTimeValue now = Regional::toValue(session_.host().now());
    while (!pending_.empty() && pending_.back().first < now) {
        due_.push(pending_.back().second);
        pending_.pop_back();
    }
    int rang = 0;
    bool waiting = false;
    while (!due_.empty()) {
        const int index = due_.top();
        // Silenced since it was indexed (rang from the calendar, deleted).
        if (!table.isValidIndex(index) || table[index].kind != kind::Event || !table[index].flag) {
            due_.pop();
            continue;
        }
        Tos& record = table[index];
        if (!(record.value < now)) {
            // Moved to a later moment or the clock went back: index afresh.
            due_.pop();
            stale_ = true;
            break;
        }
        // The alarm would replace what the user is typing in the attachment
        // window, or an alarm still on screen (shown for a second, that one
        // would be missed, its Flag already cleared): it stays due and rings
        // at the first tick after that window has been saved or closed.
        if (window_.hasUnsavedEdits() || showingAlarm()) {
            waiting = true;
            break;
        }
        due_.pop();
        record.flag = false;
        raiseAlarm(index);
        rang = index;
        break;
    }
    setWaiting(waiting);
    ticking_ = false;
    return rang;
}

bool EventAlarms::showingAlarm() const
{
    return window_.isOpen() && window_.panel() == AttachmentPanel::Event && events_.alarmEvent() != 0;
}

void EventAlarms::setWaiting(bool waiting)
{
    if (waiting == waiting_)
        return;
    waiting_ = waiting;
    emit waitingChanged(waiting);
}

bool EventAlarms::raiseAlarm(int record)
{
    const Catalog& catalog = session_.catalog();
    // A calendar built before the table changed may name any record.
    if (!catalog.table().isValidIndex(record) || catalog.table()[record].kind != kind::Event)
        return false;
    const qint64 refId = catalog.table()[record].refId;
    // An event whose owner left the tree cannot ring; its alarm is dropped.
    if (!LinkAttachment::firstNodeWithId(catalog, refId))
        return false;
    // Asked first when opened from the calendar; a tick never gets here
    // while the window holds edits.
    if (!window_.settleEdits())
        return false;
    ownerId_ = refId;
    events_.showAlarm(record);
    emit alarmRaised(record);
    window_.show();
    return true;
}

void EventAlarms::goToOwner()
{
    // "Перейти" closes the window: what it holds unsaved is settled first.
    if (!window_.settleEdits())
        return;
    TreeNode* owner = LinkAttachment::firstNodeWithId(session_.catalog(), ownerId_);
    window_.close();
    if (owner)
        editor_.visit(owner);
}

} // namespace corvane
