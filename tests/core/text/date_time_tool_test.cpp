/*
 * Checks the text the date and time tool inserts, the moment it starts from and whether an
 * insertion closes its window. Each check is a static call on DateTimeTool, with no state carried
 * from one call to the next.
 */
#include "support/qt_printers.h"
#include "text/date_time_tool.h"

#include <gtest/gtest.h>

using corvane::DateTimeTool;
using corvane::InsertionTarget;

namespace {

TEST(DateTimeTool, WritesTheDateAndUnpaddedTimeAfterTwoSpaces)
{
    const QDate date(2012, 5, 15);
    // The date is written day.month.year with zero padding, then two spaces, then
    // hour:minute:second without padding, so 9:05:00 becomes "9:5:0". With the last argument false
    // only the date is written.
    EXPECT_EQ(DateTimeTool::text(date, 9, 5, 0, true), QStringLiteral("15.05.2012  9:5:0"));
    EXPECT_EQ(DateTimeTool::text(date, 23, 59, 59, true), QStringLiteral("15.05.2012  23:59:59"));
    EXPECT_EQ(DateTimeTool::text(date, 9, 5, 0, false), QStringLiteral("15.05.2012"));
    EXPECT_EQ(DateTimeTool::text(QDate(2001, 1, 2), 0, 0, 0, true), QStringLiteral("02.01.2001  0:0:0"));
}

TEST(DateTimeTool, StartsFromTheReceivingFieldOnlyWhenItHoldsADate)
{
    // The fallback moment: every case that cannot use its field must return exactly this value.
    const QDateTime now(QDate(2012, 3, 5), QTime(14, 7, 9));
    const struct
    {
        InsertionTarget target;
        const char* field;
        QDateTime start;
    } cases[] = {
        {InsertionTarget::WorkStart, "01.02.2003 4:05:06", QDateTime(QDate(2003, 2, 1), QTime(4, 5, 6))},
        {InsertionTarget::WorkEnd, "01.02.2003", QDateTime(QDate(2003, 2, 1), QTime(0, 0))},
        // The tool's own text reads back.
        {InsertionTarget::EventsFrom, "15.05.2012  9:5:0", QDateTime(QDate(2012, 5, 15), QTime(9, 5, 0))},
        {InsertionTarget::WorkStart, "", now},
        {InsertionTarget::WorkStart, "завтра", now},
        {InsertionTarget::WorkEnd, "31.02.2012", now},
        {InsertionTarget::EventsFrom, "01.02.2003 25:00:00", now},
        // Fields pasted at the caret never offer their text as a moment.
        {InsertionTarget::NameLine, "01.02.2003", now},
        {InsertionTarget::NoteText, "01.02.2003", now},
        {InsertionTarget::None, "01.02.2003", now},
    };
    // Only the three time targets parse their field. One space or two may separate date and time,
    // and a date alone means midnight. An impossible date such as 31 February, or an hour of 25,
    // falls back to now.
    for (const auto& c : cases)
        EXPECT_EQ(DateTimeTool::startMoment(now, c.target, QString::fromUtf8(c.field)), c.start) << c.field;
}

TEST(DateTimeTool, ClosesTheWindowExceptForTheEventsList)
{
    // Of the targets checked here, only EventsFrom leaves the window open.
    EXPECT_TRUE(DateTimeTool::closesWindow(InsertionTarget::NameLine));
    EXPECT_TRUE(DateTimeTool::closesWindow(InsertionTarget::WorkEnd));
    EXPECT_FALSE(DateTimeTool::closesWindow(InsertionTarget::EventsFrom));
}

} // namespace
