/*
 * Builds a tree of event records dated on or after a start moment, grouped by day, and turns a
 * click on an event node into an alarm. The start text changes only through the inserter's
 * signals. A paste aimed at EventsFrom edits the text, and the matching insertion notice calls
 * open() to rebuild the tree. open() sorts the matching records by moment and adds one day node
 * for each distinct date, with that day's events beneath it.
 */
#include "events_calendar.h"

#include "catalog/session.h"
#include "event_alarms.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/regional.h"
#include "text/date_time_tool.h"
#include "text/text_inserter.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace corvane {

const QString EventsCalendar::kRootText = QStringLiteral("События");
const QString EventsCalendar::kStartLabel = QStringLiteral("Запланированные события от:");
const QString EventsCalendar::kCaption = QStringLiteral("Поиск событий");
const QString EventsCalendar::kStatus = QStringLiteral("Установленные события");

EventsCalendar::EventsCalendar(Session& session, EventAlarms& alarms, TextInserter& inserter, QObject* parent)
    : QObject(parent), session_(session), alarms_(alarms)
{
    connect(&inserter, &TextInserter::pasteRequested, this, &EventsCalendar::takeInsertion);
    connect(&inserter, &TextInserter::textInserted, this, &EventsCalendar::inserted);
}

void EventsCalendar::setStartText(const QString& text)
{
    if (text == startText_)
        return;
    startText_ = text;
    emit startTextChanged(startText_);
}

void EventsCalendar::takeInsertion(InsertionTarget target, const QString& text, InsertionMode mode)
{
    // Edit3 is read-only for the user; the date tool is its only writer.
    if (target != InsertionTarget::EventsFrom)
        return;
    // ReplaceAll swaps in the pasted text; any other mode appends it, so "ab" followed by "cd"
    // gives "abcd".
    setStartText(mode == InsertionMode::ReplaceAll ? text : startText_ + text);
}

void EventsCalendar::inserted(InsertionTarget target)
{
    if (target != InsertionTarget::EventsFrom)
        return;
    // open() throws on a start text it cannot read; inside this slot the error becomes a message
    // from the host instead of leaving the signal handler.
    try {
        open();
    } catch (const Error& error) {
        session_.host().showError(error.message());
    }
}

void EventsCalendar::open()
{
    const QDateTime current = session_.host().now();
    // An empty start defaults to the host's current date, and setStartText emits, so the field
    // shows the date the list was built from.
    if (startText_.isEmpty())
        setStartText(Regional::formatDate(current.date()));
    const std::optional<QDateTime> start = DateTimeTool::readMoment(startText_);
    if (!start)
        throw Error(QStringLiteral("Не удалось прочитать дату начала списка событий \"%1\"").arg(startText_));
    const DateTimeValue since = Regional::toValue(*start);
    const DateTimeValue now = Regional::toValue(current);

    const ElementTable& table = session_.catalog().table();
    std::vector<std::pair<DateTimeValue, int>> events;
    for (int i = 1; i <= table.count(); ++i) {
        const Tos& record = table[i];
        if (record.kind == kind::Event && record.value >= since)
            events.emplace_back(record.value, i);
    }
    // Equal moments keep their table order.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    tree_.beginUpdate();
    tree_.clear();
    TreeNode* root = tree_.addChild(nullptr, kRootText, kRootImage, kNoRecord);
    TreeNode* day = nullptr;
    QDate dayDate;
    for (const auto& [moment, index] : events) {
        // The day node takes the image of its first event, which is its earliest. A day whose
        // first event has passed therefore shows as past even when later events that day are still
        // coming.
        const int image = now <= moment ? kComingImage : kPastImage;
        // Equal dates give equal texts; only a new day is formatted.
        const QDate date = Regional::fromValue(moment).date();
        // Sorting keeps each date's events together, so comparing with the previous date is
        // enough; !day covers the first event, while dayDate is still a null QDate.
        if (!day || date != dayDate) {
            day = tree_.addChild(root, Regional::formatDate(date), image, kNoRecord);
            dayDate = date;
        }
        tree_.addChild(day, table[index].name, image, index);
    }
    tree_.collapseBranch(root);
    tree_.setExpanded(root, true);
    tree_.endUpdate();
    tree_.select(root);
    emit opened();
}

bool EventsCalendar::choose(const TreeNode* node)
{
    // Root and day nodes carry kNoRecord, so only event nodes, whose data is the table index,
    // reach raiseAlarm; a null node is refused too.
    if (!node || node->data() == kNoRecord)
        return false;
    return alarms_.raiseAlarm(node->data());
}

} // namespace corvane
