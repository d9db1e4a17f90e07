// EventAttachment: the event kind ('T') — a moment in time with a title and a
// description, owned by the element it was created on (RefId). It holds what
// the event panel (Group3 of the attachment window) shows: the edited moment
// from the calendar and the three spin edits, the state line telling whether
// the moment is still ahead, the description; and it stores the event.
//
// API for the panels:
//   - newEvent(): MenuItem7 of the add menu.
//   - date(), hour(), minute(), second(): Calendar1, SpinEdit1..3;
//     setMoment(date, h, m, s) is the change handler of all four.
//   - editedMoment(); stateLine() with pending() (blue text and Image6) or
//     past (red text and Image7).
//   - description() / setDescription(): Memo4; selectsWholeDescription().
//   - save(): "Ok" (SpeedButton23) and the toolbar's SpeedButton4.
//   - alarmEvent(): the event shown by an alarm or from the calendar (0 for
//     none); "Перейти" (SpeedButton9) is visible exactly while it is not 0.
//   - signal changed(): anything shown changed; eventSaved(record): an event
//     was stored (the alarm index follows it).
// Cancelling is AttachmentWindowState::close().
#pragma once

#include "platform/regional.h"

#include <QDate>
#include <QObject>
#include <QString>

namespace corvane {

class AttachmentList;
class AttachmentWindowState;
class Session;
struct Tos;

class EventAttachment : public QObject
{
    Q_OBJECT
public:
    static const QString kTitlePlaceholder;       // "< Наименование события >"
    static const QString kDescriptionPlaceholder; // "<Описание события>"
    static const QString kStatus;                 // "Приложение-событие"
    static const QString kHoursLabel;             // "Часы        Минуты   Секунды"
    static const QString kDescriptionLabel;       // "Описание события"
    static constexpr int kListImage = 9;

    EventAttachment(Session& session, AttachmentList& list, AttachmentWindowState& window, QObject* parent = nullptr);

    // --- what the panel shows -------------------------------------------------
    const QDate& date() const { return date_; }
    int hour() const { return hour_; }
    int minute() const { return minute_; }
    int second() const { return second_; }
    DateTimeValue editedMoment() const { return moment_; }
    const QString& stateLine() const { return stateLine_; }
    // The moment is still ahead: blue text and the pending picture; else red
    // text and the past picture.
    bool pending() const { return pending_; }
    const QString& description() const { return description_; }
    static bool selectsWholeDescription(const QString& text) { return text.startsWith(QLatin1Char('<')); }
    int alarmEvent() const { return alarmEvent_; }
    bool goToVisible() const { return alarmEvent_ != 0; }

    // --- edits from the panel -----------------------------------------------------
    // RecomputeMoment with new control values.
    void setMoment(const QDate& date, int hour, int minute, int second);
    void setDescription(const QString& text);

    // --- commands -----------------------------------------------------------------
    void newEvent();
    // Fills the panel with record as an alarm shows it: no number, "Перейти".
    // The caller shows the window.
    void showAlarm(int record);
    // SaveEvent; returns the stored record, 0 when nothing was stored.
    int save();

    // --- rules ------------------------------------------------------------------------
    static DateTimeValue momentValue(const QDate& date, int hour, int minute, int second);
    // The Flag rule: an event is pending exactly while now is earlier than its moment.
    static bool isPending(DateTimeValue moment, DateTimeValue now) { return now < moment; }
    // The short date and the long time of a moment, each on its own.
    static QString dateText(DateTimeValue moment);
    static QString timeText(DateTimeValue moment);
    // The state line for moment seen at now.
    static QString stateText(DateTimeValue moment, DateTimeValue now);
    // What a placeholder title and description become on saving.
    static QString placeholderTitle(DateTimeValue moment);
    static QString placeholderDescription(DateTimeValue moment);

signals:
    void changed();
    void eventSaved(int record);

private:
    void showEvent(int record);
    // Calendar and spin edits from a stored moment; the seconds are not shown back.
    void fillFrom(const Tos& record);
    void recompute();
    DateTimeValue now() const;
    // Payload, Value and Flag of an existing event; true when anything changed.
    bool store(Tos& record, const QByteArray& payload, DateTimeValue now) const;

    Session& session_;
    AttachmentList& list_;
    AttachmentWindowState& window_;
    QDate date_;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
    DateTimeValue moment_ = 0;
    QString stateLine_;
    bool pending_ = false;
    QString description_;
    int alarmEvent_ = 0;
};

} // namespace corvane
