/*
 * Holds the state of the event panel and stores events as element records. newEvent starts from
 * the current minute with placeholder texts, while showEvent and showAlarm fill the panel from an
 * existing record through fillFrom. setMoment clamps the controls and recomputes the moment and
 * the state line. save writes into the alarm's record or the window's shown record when there is
 * one; otherwise it creates a record owned by the list's element, then closes the window and emits
 * eventSaved.
 */
#include "event_attachment.h"

#include "attachment_list.h"
#include "attachment_window_state.h"
#include "card_editor.h"
#include "catalog/session.h"
#include "platform/host.h"

namespace corvane {

// Both placeholders begin with "<", which is the test save uses to replace a title or description
// with text built from the moment.
const QString EventAttachment::kTitlePlaceholder = QStringLiteral("< Наименование события >");
const QString EventAttachment::kDescriptionPlaceholder = QStringLiteral("<Описание события>");
const QString EventAttachment::kStatus = QStringLiteral("Приложение-событие");
const QString EventAttachment::kHoursLabel = QStringLiteral("Часы        Минуты   Секунды");
const QString EventAttachment::kDescriptionLabel = QStringLiteral("Описание события");

EventAttachment::EventAttachment(Session& session, AttachmentList& list, AttachmentWindowState& window, QObject* parent)
    : QObject(parent), session_(session), list_(list), window_(window)
{
    // The attachment window calls showEvent for each event record it is asked to display.
    window_.setViewer(kind::Event, [this](int record) { showEvent(record); });
}

// --- rules ----------------------------------------------------------------------

DateTimeValue EventAttachment::momentValue(const QDate& date, int hour, int minute, int second)
{
    return Regional::toValue(QDateTime(date, QTime(hour, minute, second)));
}

QString EventAttachment::dateText(DateTimeValue moment)
{
    return Regional::formatDate(Regional::fromValue(moment).date());
}

QString EventAttachment::timeText(DateTimeValue moment)
{
    // Unlike a date-time text, the time stands here even at midnight.
    const QTime time = Regional::fromValue(moment).time();
    // The time is rebuilt from its parts to drop milliseconds. "H" has no leading zero, so 9:05
    // shows as "9:05:00".
    return QTime(time.hour(), time.minute(), time.second()).toString(QStringLiteral("H:mm:ss"));
}

QString EventAttachment::stateText(DateTimeValue moment, DateTimeValue now)
{
    // The head ends with CR LF, so the date, seven spaces and the time appear on a second line.
    const QString head =
        isPending(moment, now) ? QStringLiteral("Событие наступит \r\n") : QStringLiteral("Время события \r\n");
    return head + dateText(moment) + QStringLiteral("       ") + timeText(moment);
}

QString EventAttachment::placeholderTitle(DateTimeValue moment)
{
    // The result still begins with "<", so each later save replaces it again with the then-current
    // moment.
    return QLatin1Char('<') + dateText(moment) + QLatin1Char(' ') + timeText(moment) + QLatin1Char('>');
}

QString EventAttachment::placeholderDescription(DateTimeValue moment)
{
    return QStringLiteral("< Время события ") + dateText(moment) + QLatin1Char(' ') + timeText(moment) +
           QLatin1Char('>');
}

// --- the panel ---------------------------------------------------------------------

DateTimeValue EventAttachment::now() const
{
    return Regional::toValue(session_.host().now());
}

void EventAttachment::recompute()
{
    moment_ = momentValue(date_, hour_, minute_, second_);
    pending_ = isPending(moment_, now());
    // now() is read again for the state line, after pending_ has already been set.
    stateLine_ = stateText(moment_, now());
}

void EventAttachment::setDescription(const QString& text)
{
    // Only a real change marks the window edited, so writing back the same text leaves no unsaved
    // edits.
    if (text != description_)
        window_.markEdited();
    description_ = text;
}

void EventAttachment::setMoment(const QDate& date, int hour, int minute, int second)
{
    if (date != date_ || hour != hour_ || minute != minute_ || second != second_)
        window_.markEdited();
    date_ = date;
    // The comparison above uses the values as given, and they are clamped only when stored. For
    // example hour 25 is stored as 23.
    hour_ = qBound(0, hour, 23);
    minute_ = qBound(0, minute, 59);
    second_ = qBound(0, second, 59);
    recompute();
    emit changed();
}

void EventAttachment::fillFrom(const Tos& record)
{
    const QDateTime moment = Regional::fromValue(record.value);
    date_ = moment.date();
    hour_ = moment.time().hour();
    minute_ = moment.time().minute();
    // recompute() then builds moment_ with second 0, so saving an event whose stored moment had
    // seconds writes it back without them.
    second_ = 0;
    // A record without a payload shows an empty description. Lines are joined with "\n", the
    // inverse of what save writes.
    description_ = CardEditor::linesText(CardEditor::payloadLines(record.payload.value_or(QByteArray())));
    window_.setPanel(AttachmentPanel::Event);
    window_.editControls().confirm = true;
    window_.setStatus(kStatus);
    recompute();
}

void EventAttachment::newEvent()
{
    // When the window's pending edits are not settled, the new event is abandoned and the window
    // is left as it was.
    if (!window_.settleEdits())
        return;
    window_.reset();
    // With alarmEvent_ at 0, save falls back to the window's shown record.
    alarmEvent_ = 0;
    window_.setPanel(AttachmentPanel::Event);
    window_.editControls().confirm = true;
    window_.setNumber(QString());
    window_.setName(kTitlePlaceholder);
    description_ = kDescriptionPlaceholder;
    const QDateTime current = session_.host().now();
    date_ = current.date();
    hour_ = current.time().hour();
    minute_ = current.time().minute();
    // Seconds are 0 while now() includes them, so a new event starts as already past until a later
    // moment is picked.
    second_ = 0;
    recompute();
    window_.setStatus(kStatus);
    window_.show();
    window_.publish();
    emit changed();
}

void EventAttachment::showEvent(int record)
{
    // An event opened from the list is not an alarm, so "Перейти" is hidden and no rename happens
    // on save.
    alarmEvent_ = 0;
    fillFrom(session_.catalog().table()[record]);
    emit changed();
}

void EventAttachment::showAlarm(int record)
{
    const Tos& event = session_.catalog().table()[record];
    window_.reset();
    // The alarm's index is kept so save writes back to this record and can rename it.
    alarmEvent_ = record;
    window_.editControls().numberVisible = false;
    window_.setName(event.name);
    fillFrom(event);
    window_.publish();
    emit changed();
}

// --- saving ---------------------------------------------------------------------------

bool EventAttachment::store(Tos& record, const QByteArray& payload, DateTimeValue now) const
{
    // Flag is recomputed when saving. A moment moved into the future re-arms the alarm, and a past
    // one stops it from ringing.
    const bool flag = isPending(moment_, now);
    // Values are compared before being overwritten, so the result reports a real change.
    const bool changed = record.payload != payload || record.value != moment_ || record.flag != flag;
    record.payload = payload;
    record.value = moment_;
    record.flag = flag;
    return changed;
}

int EventAttachment::save()
{
    if (window_.panel() != AttachmentPanel::Event)
        return 0;
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    if (description_.startsWith(QLatin1Char('<')))
        description_ = placeholderDescription(moment_);
    // A shown list event takes the new title at once, record and list item.
    if (window_.name().startsWith(QLatin1Char('<')))
        window_.setName(placeholderTitle(moment_));
    const QByteArray payload = CardEditor::joinLines(CardEditor::textLines(description_));
    const DateTimeValue current = now();

    // An alarm's record takes priority over the window's shown record.
    int index = alarmEvent_ ? alarmEvent_ : window_.shownRecord();
    if (index) {
        // The event may have been deleted while it was shown.
        if (!table.isValidIndex(index) || table[index].kind != kind::Event) {
            window_.close();
            return 0;
        }
        Tos& record = table[index];
        bool changed = false;
        // Only events shown by an alarm take the window's name into the record and the list item.
        if (alarmEvent_ && record.name != window_.name()) {
            record.name = window_.name();
            list_.recordRenamed(index);
            changed = true;
        }
        // store is evaluated first, so it runs even when the rename already set changed.
        changed = store(record, payload, current) || changed;
        // A new moment must reach the file: without the mark closing the
        // program would drop it without asking.
        if (changed)
            catalog.markModified();
        window_.close();
        emit eventSaved(index);
        return index;
    }

    // A new event belongs to the element the attachment list shows; its RefId is that element's
    // Id.
    const int owner = list_.element();
    if (!table.isValidIndex(owner))
        return 0;
    index = catalog.newElementRecord();
    Tos& record = table[index];
    record.kind = kind::Event;
    record.name = window_.name();
    record.refId = table[owner].id;
    // The change result is not needed here because a new record always marks the catalog modified.
    store(record, payload, current);
    list_.addItem(index);
    window_.close();
    list_.updateArea();
    catalog.markModified();
    // EventAlarms listens to this signal and re-indexes pending events on its next tick.
    emit eventSaved(index);
    return index;
}

} // namespace corvane
