#include "platform/regional.h"

#include <gtest/gtest.h>

using corvane::Regional;

TEST(Regional, FormatsDatesAndTimesTheRegionalWay)
{
    struct Case
    {
        QDateTime moment;
        const char* text;
    };
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "30.12.1899"},
        {QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)), "05.03.2012 14:07:09"},
        {QDateTime(QDate(2013, 1, 1), QTime(0, 0, 5)), "01.01.2013 0:00:05"},
        {QDateTime(QDate(2013, 1, 1), QTime(9, 5, 0, 999)), "01.01.2013 9:05:00"}, // fractions dropped
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), "29.02.2024"},                // midnight: date alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(Regional::formatDateTime(Regional::toValue(c.moment)), QString::fromUtf8(c.text)) << c.text;
}

TEST(Regional, ValuesCountDaysFromTheEpochWithTheTimeAsFraction)
{
    EXPECT_DOUBLE_EQ(Regional::toValue(Regional::epoch()), 0.0);
    EXPECT_DOUBLE_EQ(Regional::toValue(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    EXPECT_EQ(Regional::fromValue(2.75), QDateTime(QDate(1900, 1, 1), QTime(18, 0)));
    // Before the epoch the fraction is still the time of day.
    EXPECT_DOUBLE_EQ(Regional::toValue(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(Regional::fromValue(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // A value a hair below midnight rounds into the next day, not to 23:59:59.999...
    EXPECT_EQ(Regional::fromValue(1.0 - 1e-12), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
}

TEST(Regional, ReadsTolerantly)
{
    struct Case
    {
        const char* text;
        QDateTime expected;
    };
    const Case good[] = {
        {"05.03.2012 14:07:09", QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9))},
        {"5.3.2012 4:07:09", QDateTime(QDate(2012, 3, 5), QTime(4, 7, 9))},
        {"05.03.2012", QDateTime(QDate(2012, 3, 5), QTime(0, 0))},
        {"05.03.2012 14:07", QDateTime(QDate(2012, 3, 5), QTime(14, 7))},
        {"15.05.2012  9:5:0", QDateTime(QDate(2012, 5, 15), QTime(9, 5))},
        {" 30.12.1899 ", Regional::epoch()},
    };
    for (const Case& c : good) {
        const auto value = Regional::parseDateTime(QString::fromUtf8(c.text));
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(Regional::fromValue(*value), c.expected) << c.text;
    }
    for (const char* bad : {"", "2012-03-05", "31.02.2012", "05.03.2012 25:00:00", "05.03.12", "abc", "05.03.2012x"})
        EXPECT_FALSE(Regional::parseDateTime(QString::fromUtf8(bad))) << bad;
}

TEST(Regional, EveryFormattedValueReadsBackToTheSecond)
{
    // Far dates too: a value written into a file must always read back, or
    // the whole catalog would no longer open.
    const double farFuture = Regional::toValue(QDateTime(QDate(12000, 6, 1), QTime(12, 0)));
    const double farPast = Regional::toValue(QDateTime(QDate(-44, 3, 15), QTime(0, 0)));
    for (double value : {0.0, 1.5, 40973.588298611, 45000.999988426, -3.5, 2958465.99998843, farFuture, farPast}) {
        const QString text = Regional::formatDateTime(value);
        const auto back = Regional::parseDateTime(text);
        ASSERT_TRUE(back) << text.toStdString();
        EXPECT_EQ(Regional::formatDateTime(*back), text);
    }
}

TEST(Regional, NumbersUseTheDecimalComma)
{
    EXPECT_EQ(Regional::formatNumber(0.5), QStringLiteral("0,5"));
    EXPECT_EQ(Regional::formatNumber(12), QStringLiteral("12"));
    EXPECT_EQ(Regional::parseNumber(QStringLiteral("0,5")), 0.5);
    EXPECT_EQ(Regional::parseNumber(QStringLiteral(" 1.25 ")), 1.25);
    EXPECT_FALSE(Regional::parseNumber(QStringLiteral("1,2,3")));
    EXPECT_FALSE(Regional::parseNumber(QStringLiteral("")));
}

TEST(Regional, TextsFarLongerThanAnyNumberAreNoNumbers)
{
    // Leading zeros keep the value; only the length differs.
    const QString padded = QString(1000, QLatin1Char('0')) + QStringLiteral("12,5");
    EXPECT_EQ(Regional::parseNumber(padded), 12.5);
    EXPECT_EQ(Regional::parseNumber(QStringLiteral("  %1  ").arg(padded)), 12.5);
    // Megabytes of digits from someone else's file are a text: converting
    // them would stall every listing that compares them.
    EXPECT_FALSE(Regional::parseNumber(QString(2000, QLatin1Char('0')) + QStringLiteral("12,5")));
    EXPECT_FALSE(Regional::parseNumber(QString(10 << 20, QLatin1Char('9'))));
}
