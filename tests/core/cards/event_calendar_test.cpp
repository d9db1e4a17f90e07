// The events calendar: days in ascending order, the events of a day in time
// order (equal moments in table order), nothing before the start date, the
// images of coming and past events, the start date through the date tool.
#include "core/cards/event_fixture.h"
#include "platform/error.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::EventFixture;

namespace {

// The tree as "text/image{children}" for one comparison per case.
QString dump(const TreeNode* node)
{
    QString text = node->text() + QLatin1Char('/') + QString::number(node->image());
    if (node->hasChildren()) {
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children << dump(node->child(i));
        text += QLatin1Char('{') + children.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    return text;
}

int plant(EventFixture& f, const QString& name, const QDateTime& moment)
{
    const int index = f.build.attach(f.anna, kind::Event, name);
    f.record(index).value = Regional::toValue(moment);
    f.record(index).refId = f.catalog.recordOf(f.anna).id;
    return index;
}

void insertStart(EventFixture& f, const QString& text)
{
    f.ws.inserter().setTarget(InsertionTarget::EventsFrom);
    f.ws.inserter().insertText(text);
}

TEST(EventsCalendar, DaysAscendEventsInTimeOrderFromTheStartDate)
{
    EventFixture f; // now: 05.03.2012 14:07:09
    // Table order deliberately unlike time order.
    plant(f, QStringLiteral("Д"), QDateTime(QDate(2012, 3, 7), QTime(8, 0)));
    plant(f, QStringLiteral("Б"), QDateTime(QDate(2012, 3, 5), QTime(16, 0)));
    plant(f, QStringLiteral("до начала"), QDateTime(QDate(2012, 3, 3), QTime(23, 59, 59)));
    plant(f, QStringLiteral("А"), QDateTime(QDate(2012, 3, 5), QTime(9, 30)));
    plant(f, QStringLiteral("В1"), QDateTime(QDate(2012, 3, 6), QTime(12, 0)));
    plant(f, QStringLiteral("Г"), QDateTime(QDate(2012, 3, 6), QTime(12, 0, 1)));
    plant(f, QStringLiteral("В2"), QDateTime(QDate(2012, 3, 6), QTime(12, 0)));
    plant(f, QStringLiteral("ровно"), QDateTime(QDate(2012, 3, 4), QTime(0, 0)));
    const int deleted = plant(f, QStringLiteral("удалено"), QDateTime(QDate(2012, 3, 6), QTime(1, 0)));
    f.record(deleted).kind = kind::Deleted;

    EventsCalendar& calendar = f.ws.eventsCalendar();
    QSignalSpy opened(&calendar, &EventsCalendar::opened);
    insertStart(f, QStringLiteral("04.03.2012"));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(calendar.startText(), QStringLiteral("04.03.2012"));

    const CatalogTree& tree = calendar.tree();
    ASSERT_EQ(tree.rootCount(), 1);
    const TreeNode* root = tree.firstRoot();
    // A day takes the image of its first event: 9 coming, 56 past.
    EXPECT_EQ(dump(root), QStringLiteral("События/55{04.03.2012/56{ровно/56},"
                                         "05.03.2012/56{А/56,Б/9},"
                                         "06.03.2012/9{В1/9,В2/9,Г/9},"
                                         "07.03.2012/9{Д/9}}"));
    EXPECT_EQ(root->data(), -1);
    EXPECT_EQ(root->child(0)->data(), -1);
    EXPECT_EQ(f.record(root->child(1)->child(1)->data()).name, QStringLiteral("Б"));
    EXPECT_EQ(tree.selected(), root);
    EXPECT_TRUE(root->isExpanded());
    for (int i = 0; i < root->childCount(); ++i)
        EXPECT_FALSE(root->child(i)->isExpanded());
}

TEST(EventsCalendar, StartsTodayAndFollowsTheDateTool)
{
    EventFixture f;
    plant(f, QStringLiteral("вчера"), QDateTime(QDate(2012, 3, 4), QTime(10, 0)));
    plant(f, QStringLiteral("сегодня"), QDateTime(QDate(2012, 3, 5), QTime(0, 0)));
    EventsCalendar& calendar = f.ws.eventsCalendar();
    calendar.open();
    EXPECT_EQ(calendar.startText(), QStringLiteral("05.03.2012"));
    EXPECT_EQ(dump(calendar.tree().firstRoot()), QStringLiteral("События/55{05.03.2012/56{сегодня/56}}"));

    // The tool's text with a time: the list starts at that moment.
    insertStart(f, QStringLiteral("04.03.2012  9:59:0"));
    EXPECT_EQ(calendar.startText(), QStringLiteral("04.03.2012  9:59:0"));
    EXPECT_EQ(calendar.tree().firstRoot()->childCount(), 2);

    // Text that is no date reaches the error box; the list stays.
    insertStart(f, QStringLiteral("завтра"));
    EXPECT_EQ(f.host.errors.size(), 1);
    EXPECT_EQ(calendar.tree().firstRoot()->childCount(), 2);
    EXPECT_THROW(calendar.open(), Error);

    // Other targets leave the start date alone.
    f.ws.inserter().setTarget(InsertionTarget::WorkStart);
    f.ws.inserter().insertText(QStringLiteral("01.01.2000"));
    EXPECT_EQ(calendar.startText(), QStringLiteral("завтра"));
}

TEST(EventsCalendar, ChoosingAnEventOpensItAsAnAlarm)
{
    EventFixture f;
    const int index = plant(f, QStringLiteral("Встреча"), QDateTime(QDate(2012, 3, 9), QTime(10, 0)));
    f.record(index).flag = true;
    EventsCalendar& calendar = f.ws.eventsCalendar();
    calendar.open();
    const TreeNode* day = calendar.tree().firstRoot()->child(0);
    EXPECT_FALSE(calendar.choose(calendar.tree().firstRoot()));
    EXPECT_FALSE(calendar.choose(day));
    EXPECT_FALSE(f.window.isOpen());
    EXPECT_TRUE(calendar.choose(day->child(0)));
    EXPECT_EQ(f.events.alarmEvent(), index);
    EXPECT_TRUE(f.events.goToVisible());
    EXPECT_TRUE(f.record(index).flag);
}

} // namespace
