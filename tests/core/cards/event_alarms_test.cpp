// The alarm of Timer1 with a clock the test sets: an event rings once when its
// moment has passed, one per tick in record order; past events stay silent;
// an event without an owner in the tree is dropped; "Перейти" goes to the
// owner; events written behind the alarm's back are still found.
#include "core/cards/event_fixture.h"
#include "storage/catalog_stream.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::EventFixture;

namespace {

const QDate kDay(2012, 3, 5);

// An event made directly in the table, as a read catalog leaves it.
int plantEvent(EventFixture& f, const TreeNode* owner, const QTime& time, bool flag)
{
    const int index = f.build.attach(owner, kind::Event, QStringLiteral("Событие ") + time.toString());
    Tos& event = f.record(index);
    event.value = Regional::toValue(QDateTime(kDay, time));
    event.flag = flag;
    event.refId = f.catalog.recordOf(owner).id;
    return index;
}

TEST(EventAlarms, AnEventAMinuteAheadRingsOnceAfterAMinute)
{
    EventFixture f;
    QSignalSpy raised(&f.alarms, &EventAlarms::alarmRaised);
    // The clock reads 14:07:09; the event is set for 14:08:09.
    const int index = f.addEvent(QDateTime(kDay, QTime(14, 8, 9)), QStringLiteral("Через минуту"));
    ASSERT_TRUE(f.record(index).flag);
    f.show(f.boris); // another element is shown when it rings

    for (int second = 0; second <= 60; ++second) {
        EXPECT_EQ(f.alarms.tick(), 0) << "at 14:07:09 + " << second << " s";
        f.advance(1);
    }
    // 14:08:10, the first tick after the moment.
    EXPECT_EQ(f.alarms.tick(), index);
    EXPECT_EQ(raised.count(), 1);
    EXPECT_FALSE(f.record(index).flag);
    EXPECT_TRUE(f.window.isOpen());
    EXPECT_EQ(f.window.panel(), AttachmentPanel::Event);
    EXPECT_EQ(f.events.alarmEvent(), index);
    EXPECT_TRUE(f.events.goToVisible());
    EXPECT_FALSE(f.window.controls().numberVisible);
    EXPECT_EQ(f.window.name(), QStringLiteral("Через минуту"));
    EXPECT_EQ(f.events.second(), 0);
    EXPECT_EQ(f.window.status(), QStringLiteral("Приложение-событие"));

    for (int second = 0; second < 120; ++second) {
        f.advance(1);
        EXPECT_EQ(f.alarms.tick(), 0);
    }
    EXPECT_EQ(raised.count(), 1);
}

TEST(EventAlarms, PastEventsNeverRing)
{
    EventFixture f;
    f.events.newEvent();
    f.events.setMoment(kDay, 14, 0, 0);
    EXPECT_TRUE(f.events.stateLine().startsWith(QStringLiteral("Время события")));
    const int saved = f.events.save();
    EXPECT_FALSE(f.record(saved).flag);
    plantEvent(f, f.anna, QTime(9, 0), false);
    for (int second = 0; second < 5; ++second, f.advance(1))
        EXPECT_EQ(f.alarms.tick(), 0);
    EXPECT_FALSE(f.window.isOpen());
}

TEST(EventAlarms, DueEventsRingOnConsecutiveTicksLowestRecordFirst)
{
    EventFixture f;
    // The later record has the earlier moment: the record order decides.
    const int first = f.addEvent(QDateTime(kDay, QTime(14, 7, 30)), QStringLiteral("Первое"));
    const int second = f.addEvent(QDateTime(kDay, QTime(14, 7, 20)), QStringLiteral("Второе"));
    const int later = f.addEvent(QDateTime(kDay, QTime(14, 9, 0)), QStringLiteral("Позже"));
    ASSERT_LT(first, second);
    f.host.clock = QDateTime(kDay, QTime(14, 8, 0));
    EXPECT_EQ(f.alarms.tick(), first);
    EXPECT_EQ(f.events.alarmEvent(), first);
    // The first alarm is closed by the user; the second rings at the next tick.
    f.window.close();
    f.advance(1);
    EXPECT_EQ(f.alarms.tick(), second);
    EXPECT_EQ(f.events.alarmEvent(), second);
    f.window.close();
    f.advance(1);
    EXPECT_EQ(f.alarms.tick(), 0);
    EXPECT_TRUE(f.record(later).flag);
}

TEST(EventAlarms, AnAlarmOnScreenIsNotReplacedByTheNext)
{
    // Two events due at one moment: the second waits until the first alarm
    // has been dealt with, however it is left.
    struct Case
    {
        const char* how;
        std::function<void(EventFixture&)> leave;
    };
    const Case cases[] = {
        {"Отмена",
         [](EventFixture& f) {
             f.window.close();
         }},
        {"Ok",
         [](EventFixture& f) {
             f.events.save();
         }},
        {"snoozed for five minutes",
         [](EventFixture& f) {
             f.events.setMoment(kDay, 14, 13, 0);
             f.events.save();
         }},
        {"Перейти",
         [](EventFixture& f) {
             f.alarms.goToOwner();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EventFixture f;
        const int first = f.addEvent(QDateTime(kDay, QTime(14, 7, 30)), QStringLiteral("Первое"));
        const int second = f.addEvent(QDateTime(kDay, QTime(14, 7, 30)), QStringLiteral("Второе"));
        f.host.clock = QDateTime(kDay, QTime(14, 8, 0));
        ASSERT_EQ(f.alarms.tick(), first);
        for (int i = 0; i < 3; ++i) {
            f.advance(1);
            EXPECT_EQ(f.alarms.tick(), 0);
            EXPECT_EQ(f.events.alarmEvent(), first);
            EXPECT_TRUE(f.alarms.waiting());
            EXPECT_TRUE(f.record(second).flag);
        }
        c.leave(f);
        EXPECT_FALSE(f.window.isOpen());
        f.advance(1);
        EXPECT_EQ(f.alarms.tick(), second);
        EXPECT_EQ(f.events.alarmEvent(), second);
        EXPECT_FALSE(f.alarms.waiting());
    }
}

TEST(EventAlarms, AnEventWithoutOwnerIsDroppedAndACutOneStillRings)
{
    EventFixture f;
    QSignalSpy raised(&f.alarms, &EventAlarms::alarmRaised);
    const int orphan = plantEvent(f, f.anna, QTime(14, 0), true);
    f.record(orphan).refId = 987654321; // no element has this id
    const int cut = f.addEvent(QDateTime(kDay, QTime(14, 7, 30)), QStringLiteral("Вырезанное"));
    f.list.select(f.list.count() - 1);
    f.list.cut();
    ASSERT_EQ(f.list.count(), 0);
    f.host.clock = QDateTime(kDay, QTime(14, 8, 0));

    // The orphan loses its alarm silently; the cut event rings next.
    EXPECT_EQ(f.alarms.tick(), orphan);
    EXPECT_FALSE(f.record(orphan).flag);
    EXPECT_EQ(raised.count(), 0);
    EXPECT_FALSE(f.window.isOpen());
    EXPECT_TRUE(f.host.warnings.isEmpty());
    f.advance(1);
    EXPECT_EQ(f.alarms.tick(), cut);
    EXPECT_EQ(raised.count(), 1);
    EXPECT_TRUE(f.window.isOpen());
}

TEST(EventAlarms, GoToOwnerShowsTheOwnerAndRecordsTheVisit)
{
    EventFixture f;
    const int index = f.addEvent(QDateTime(kDay, QTime(14, 7, 30)), QStringLiteral("К Анне"));
    f.show(f.boris);
    f.host.clock = QDateTime(kDay, QTime(14, 8, 0));
    ASSERT_EQ(f.alarms.tick(), index);
    const int visits = f.ws.editor().history().size();

    f.alarms.goToOwner();
    EXPECT_EQ(f.tree.selected(), f.anna);
    EXPECT_FALSE(f.window.isOpen());
    EXPECT_EQ(f.list.element(), f.anna->data());
    EXPECT_EQ(f.ws.editor().history().size(), visits + 1);
}

TEST(EventAlarms, EventsWrittenBehindTheAlarmsBackAreFound)
{
    EventFixture f;
    f.host.clock = QDateTime(kDay, QTime(14, 8, 0));
    EXPECT_EQ(f.alarms.tick(), 0); // the index is built now

    // A new record (a paste, an import) is noticed by the table's growth.
    const int planted = plantEvent(f, f.boris, QTime(14, 0), true);
    f.advance(1);
    EXPECT_EQ(f.alarms.tick(), planted);
    f.window.close(); // the user has seen it

    // A flag set again on an existing record after invalidate().
    f.record(planted).flag = true;
    f.alarms.invalidate();
    f.advance(1);
    EXPECT_EQ(f.alarms.tick(), planted);
    f.window.close();

    // A pending event read from a catalog file rings at the first tick after
    // the catalog was opened, though the table has as many records as before.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.crvn"));
    f.record(planted).flag = true;
    f.tree.select(f.root);
    f.ws.session().saveCatalogFile(path, StreamRange::Tree);
    f.record(planted).flag = false;
    f.advance(1);
    EXPECT_EQ(f.alarms.tick(), 0);
    f.ws.session().replaceCatalogWithFile(path);
    f.advance(1);
    const int rang = f.alarms.tick();
    ASSERT_GT(rang, 0);
    EXPECT_EQ(f.record(rang).name, QStringLiteral("Событие 14:00:00"));
}

TEST(EventAlarms, ACalendarOpeningLeavesTheFlag)
{
    EventFixture f;
    const int index = f.addEvent(QDateTime(kDay, QTime(20, 0)), QStringLiteral("Вечер"));
    EXPECT_TRUE(f.alarms.raiseAlarm(index));
    EXPECT_TRUE(f.record(index).flag);
    EXPECT_TRUE(f.window.isOpen());
    // Neither an element nor a deleted event opens as an alarm.
    EXPECT_FALSE(f.alarms.raiseAlarm(f.anna->data()));
    f.record(index).kind = kind::Deleted;
    EXPECT_FALSE(f.alarms.raiseAlarm(index));
}

} // namespace

TEST(EventAlarms, AnAlarmWaitsWhileTheAttachmentWindowHoldsUnsavedEdits)
{
    struct Case
    {
        const char* what;
        std::function<void(EventFixture&)> edit;
        std::function<void(EventFixture&)> finish;
        // What the user typed and where it must be afterwards.
        std::function<bool(EventFixture&)> kept;
    };
    const Case cases[] = {
        {"a new note, saved",
         [](EventFixture& f) {
             f.ws.generalAttachments().newNote();
             f.window.setPanelText(QStringLiteral("важный текст"));
         },
         [](EventFixture& f) { f.ws.generalAttachments().saveNote(); },
         [](EventFixture& f) {
             const int row = f.list.count() - 1;
             return f.record(f.list.recordAt(row)).payload == QByteArray("важный текст\r\n");
         }},
        {"a new event's description, cancelled",
         [](EventFixture& f) {
             f.events.newEvent();
             f.events.setDescription(QStringLiteral("набранное"));
         },
         [](EventFixture& f) { f.window.close(); },
         [](EventFixture&) {
             return true;
         }},
        {"a listed note's title, saved",
         [](EventFixture& f) {
             f.build.attach(f.anna, kind::Note, QStringLiteral("Заметка"), QByteArray("x\r\n"));
             f.show(f.anna);
             f.list.select(f.list.count() - 1);
             f.window.openAttachment();
             f.window.editName(QStringLiteral("Переименована"));
         },
         [](EventFixture& f) { f.ws.generalAttachments().saveNote(); },
         [](EventFixture& f) {
             return f.record(f.list.recordAt(f.list.count() - 1)).name == QStringLiteral("Переименована");
         }},
    };
    for (const Case& c : cases) {
        EventFixture f;
        const int due = plantEvent(f, f.boris, QTime(14, 0), true);
        c.edit(f);
        QSignalSpy waiting(&f.alarms, &EventAlarms::waitingChanged);
        for (int second = 0; second < 3; ++second) {
            EXPECT_EQ(f.alarms.tick(), 0) << c.what;
            f.advance(1);
        }
        EXPECT_TRUE(f.alarms.waiting()) << c.what;
        EXPECT_EQ(waiting.count(), 1) << c.what << ": told once, not every second";
        EXPECT_TRUE(f.record(due).flag) << c.what << ": still due";
        EXPECT_NE(f.events.alarmEvent(), due) << c.what;

        c.finish(f);
        EXPECT_TRUE(c.kept(f)) << c.what;
        EXPECT_EQ(f.alarms.tick(), due) << c.what << ": rings at the first tick after";
        EXPECT_FALSE(f.alarms.waiting()) << c.what;
        EXPECT_EQ(f.events.alarmEvent(), due) << c.what;
    }

    // A window that only shows something rings at once.
    EventFixture f;
    const int due = plantEvent(f, f.boris, QTime(14, 0), true);
    f.ws.generalAttachments().newNote();
    EXPECT_EQ(f.alarms.tick(), due);
}
