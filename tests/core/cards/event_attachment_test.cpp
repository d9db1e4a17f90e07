// The event kind: creating an event from the add menu, the state line of the
// panel, the placeholder titles, the Flag rule on every save, the seconds
// dropped by a re-save, saving an event shown by an alarm.
#include "core/cards/event_fixture.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::EventFixture;

namespace {

const QDate kDay(2012, 3, 5); // the fixture's today; the clock reads 14:7:9

// One new event is traced from the add menu to the table: the panel opens with placeholder title
// and description and the clock's moment, and the save stores it on the shown owner with the flag
// set because 15:30 is still ahead of the clock.
TEST(EventAttachment, NewEventIsStoredOnItsOwnerWithTheFlagRule)
{
    EventFixture f;
    // Cleared first, so the isModified check at the end can only come from the save itself.
    f.catalog.clearModified();
    f.events.newEvent();
    EXPECT_TRUE(f.window.isOpen());
    EXPECT_EQ(f.window.panel(), AttachmentPanel::Event);
    EXPECT_EQ(AttachmentWindowState::panelName(f.window.panel()), QStringLiteral("Group3"));
    EXPECT_TRUE(f.window.controls().confirm);
    EXPECT_EQ(f.window.number(), QString());
    EXPECT_EQ(f.window.name(), QStringLiteral("< Наименование события >"));
    EXPECT_EQ(f.events.description(), QStringLiteral("<Описание события>"));
    EXPECT_EQ(f.window.status(), QStringLiteral("Приложение-событие"));
    EXPECT_EQ(f.events.date(), kDay);
    EXPECT_EQ(f.events.hour(), 14);
    EXPECT_EQ(f.events.minute(), 7);
    // The clock's 14:07:09 reaches the panel as 14:07:00, so the moment already lies nine seconds
    // behind the clock, which is why pending() is false below.
    EXPECT_EQ(f.events.second(), 0);
    EXPECT_FALSE(f.events.goToVisible());
    // 14:07:00 is already behind the clock.
    EXPECT_FALSE(f.events.pending());

    f.window.setName(QStringLiteral("Звонок"));
    // The single "\n" comes back as "\r\n" in the payload, with one more "\r\n" closing the text.
    f.events.setDescription(QStringLiteral("Позвонить\nв банк"));
    f.events.setMoment(kDay, 15, 30, 0);
    EXPECT_TRUE(f.events.pending());
    const int index = f.events.save();

    ASSERT_GT(index, 0);
    const Tos& event = f.record(index);
    EXPECT_EQ(event.kind, kind::Event);
    EXPECT_EQ(event.name, QStringLiteral("Звонок"));
    EXPECT_EQ(event.refId, f.catalog.recordOf(f.anna).id);
    EXPECT_EQ(Regional::formatDateTime(event.value), QStringLiteral("05.03.2012 15:30:00"));
    EXPECT_TRUE(event.flag);
    EXPECT_EQ(event.payload, QByteArray("Позвонить\r\nв банк\r\n"));
    EXPECT_FALSE(f.window.isOpen());
    EXPECT_TRUE(f.catalog.isModified());
    ASSERT_EQ(f.list.count(), 1);
    EXPECT_EQ(f.list.itemImage(0), 9);
    EXPECT_EQ(f.list.itemText(0), QStringLiteral("1. Звонок"));
    // The owner's table entry links through next straight to the new record, so the event comes
    // right after its owner in the chain.
    EXPECT_EQ(f.catalog.table()[f.anna->data()].next, index);
}

// The boundary is the clock's own second: 14:07:10 is one second ahead and pending, while 14:07:09
// equals the clock and already counts as past; the hour is printed without a leading zero, as in
// "0:00:00".
TEST(EventAttachment, StateLineTellsAheadFromPast)
{
    const struct
    {
        QTime time;
        bool pending;
        const char* line;
    } cases[] = {
        {QTime(14, 7, 10), true, "Событие наступит \r\n05.03.2012       14:07:10"},
        {QTime(23, 0, 0), true, "Событие наступит \r\n05.03.2012       23:00:00"},
        // The very moment of the clock is no longer ahead.
        {QTime(14, 7, 9), false, "Время события \r\n05.03.2012       14:07:09"},
        {QTime(0, 0, 0), false, "Время события \r\n05.03.2012       0:00:00"},
    };
    EventFixture f;
    f.events.newEvent();
    // One panel serves every case, since setMoment alone updates pending() and the state line
    // without any save.
    for (const auto& c : cases) {
        f.events.setMoment(kDay, c.time.hour(), c.time.minute(), c.time.second());
        EXPECT_EQ(f.events.pending(), c.pending) << c.line;
        EXPECT_EQ(f.events.stateLine(), QString::fromUtf8(c.line));
    }
}

// On save, a title that is empty or starts with "<" becomes the moment in angle brackets, and the
// text becomes "< Время события ...>"; for 06.03.2012 9:05:30 the hour has no leading zero.
TEST(EventAttachment, PlaceholdersTakeTheMomentOnSaving)
{
    const struct
    {
        const char* title;
        const char* text;
        const char* storedTitle;
        const char* storedText;
    } cases[] = {
        {"", "", "<06.03.2012 9:05:30>", "< Время события 06.03.2012 9:05:30>\r\n"},
        {"<свой>", "<своё>", "<06.03.2012 9:05:30>", "< Время события 06.03.2012 9:05:30>\r\n"},
        {"Встреча", "Взять договор", "Встреча", "Взять договор\r\n"},
        // Only a leading "<" marks a placeholder.
        {" <Встреча>", "a<b", " <Встреча>", "a<b\r\n"},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case keeps each stored record apart from the cases before it.
        EventFixture f;
        const int index = f.addEvent(QDateTime(QDate(2012, 3, 6), QTime(9, 5, 30)), QString::fromUtf8(c.title),
                                     QString::fromUtf8(c.text));
        ASSERT_GT(index, 0);
        EXPECT_EQ(f.record(index).name, QString::fromUtf8(c.storedTitle));
        EXPECT_EQ(f.record(index).payload, QByteArray(c.storedText));
    }
}

// The stored 10:20:45 opens as 10:20 with second 0, so saving without touching the moment writes
// 10:20:00.
TEST(EventAttachment, ReopenedEventShowsNoSecondsAndAResaveDropsThem)
{
    EventFixture f;
    const int index = f.addEvent(QDateTime(QDate(2012, 4, 1), QTime(10, 20, 45)), QStringLiteral("Отчёт"));
    EXPECT_EQ(Regional::formatDateTime(f.record(index).value), QStringLiteral("01.04.2012 10:20:45"));

    f.list.select(0);
    f.window.openAttachment();
    EXPECT_EQ(f.window.panel(), AttachmentPanel::Event);
    EXPECT_EQ(f.window.number(), QStringLiteral("1. "));
    EXPECT_EQ(f.events.date(), QDate(2012, 4, 1));
    EXPECT_EQ(f.events.hour(), 10);
    EXPECT_EQ(f.events.minute(), 20);
    EXPECT_EQ(f.events.second(), 0);
    // The shown description still carries the old seconds, while the saved one follows the new
    // moment.
    EXPECT_EQ(f.events.description(), QStringLiteral("< Время события 01.04.2012 10:20:45>"));
    EXPECT_FALSE(f.events.goToVisible());

    f.catalog.clearModified();
    EXPECT_EQ(f.events.save(), index);
    EXPECT_EQ(Regional::formatDateTime(f.record(index).value), QStringLiteral("01.04.2012 10:20:00"));
    // A description still in angle brackets follows the moment.
    EXPECT_EQ(f.record(index).payload, QByteArray("< Время события 01.04.2012 10:20:00>\r\n"));
    // The new moment must not be lost on closing.
    EXPECT_TRUE(f.catalog.isModified());
    // The count still ends at index, so the save rewrote the existing record instead of appending
    // one.
    EXPECT_EQ(f.table().count(), index) << "no second record";

    // Saved again unchanged: nothing to keep.
    f.catalog.clearModified();
    // Opened and saved without a change, the catalog stays unmodified, so save only marks a change
    // when something differs from the stored values.
    f.window.openAttachment();
    f.events.save();
    EXPECT_FALSE(f.catalog.isModified());
}

// Each save compares the chosen moment with the clock 14:07:09: 9:00 is past, 16:00 is ahead, and
// 14:07:00 lies nine seconds behind and so clears the flag.
TEST(EventAttachment, EverySaveSetsTheFlagFromTheMoment)
{
    EventFixture f;
    const int index = f.addEvent(QDateTime(kDay, QTime(15, 0)), QStringLiteral("Встреча"));
    ASSERT_TRUE(f.record(index).flag);
    // Selected once; each openAttachment in the loop reopens this same record.
    f.list.select(0);

    const struct
    {
        QTime time;
        bool flag;
    } saves[] = {{QTime(9, 0), false}, {QTime(16, 0), true}, {QTime(14, 7), false}};
    for (const auto& s : saves) {
        f.window.openAttachment();
        f.events.setMoment(kDay, s.time.hour(), s.time.minute(), 0);
        f.events.save();
        EXPECT_EQ(f.record(index).flag, s.flag) << s.time.toString().toStdString();
    }
}

// An alarm window hides the number and shows no list attachment, yet its save writes back to the
// same record and refreshes the shown list.
TEST(EventAttachment, SavingAnAlarmStoresTitleTextAndMoment)
{
    EventFixture f;
    const int index = f.addEvent(QDateTime(kDay, QTime(13, 0)), QStringLiteral("Старое"));
    ASSERT_TRUE(f.alarms.raiseAlarm(index));
    EXPECT_TRUE(f.events.goToVisible());
    EXPECT_FALSE(f.window.controls().numberVisible);
    EXPECT_FALSE(f.window.showingAttachment());

    f.window.setName(QStringLiteral("Новое"));
    f.events.setDescription(QStringLiteral("перенесено"));
    f.events.setMoment(kDay, 18, 0, 0);
    EXPECT_EQ(f.events.save(), index);
    EXPECT_EQ(f.record(index).name, QStringLiteral("Новое"));
    EXPECT_EQ(f.record(index).payload, QByteArray("перенесено\r\n"));
    EXPECT_TRUE(f.record(index).flag);
    EXPECT_FALSE(f.window.isOpen());
    // The shown element's list follows the new title.
    EXPECT_EQ(f.list.itemText(0), QStringLiteral("1. Новое"));
    EXPECT_EQ(f.table().count(), index);
}

} // namespace

TEST(EventAttachment, ANewTitleAloneIsAChange)
{
    EventFixture f;
    // 10:20 has no seconds to drop, so a re-save leaves the moment as it was and only the title
    // can mark the catalog.
    const int index = f.addEvent(QDateTime(QDate(2012, 4, 1), QTime(10, 20)), QStringLiteral("Отчёт"));
    f.list.select(0);
    f.window.openAttachment();
    // Cleared after opening, so the opening itself cannot account for the modified mark.
    f.catalog.clearModified();
    f.window.editName(QStringLiteral("Годовой отчёт"));
    f.events.save();
    EXPECT_EQ(f.record(index).name, QStringLiteral("Годовой отчёт"));
    EXPECT_TRUE(f.catalog.isModified()) << "closing must ask before the new title is lost";
}
