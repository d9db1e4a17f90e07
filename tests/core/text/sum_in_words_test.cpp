/*
 * Tests the writing of sums in Russian words. sentence capitalises the rouble words from
 * forInteger, then adds the rouble word, two kopeck digits and the kopeck word with a full stop.
 * roubleWord and kopeckWord choose the noun form from the last two digits. parseAmount reads typed
 * text into a double, and every refused input throws Error with a readable message.
 */
#include "platform/error.h"
#include "support/qt_printers.h"
#include "text/sum_in_words.h"

#include <gtest/gtest.h>

using corvane::Error;
using corvane::SumInWords;

namespace {

// One amount with the exact sentence expected for it.
struct AmountCase
{
    double amount;
    const char* text;
};

TEST(SumInWords, WritesAmountsAsTheToolShowsThem)
{
    // The cases cover each noun form, the feminine "одна" and "две" before тысяча, and group names
    // beyond milliards.
    const AmountCase cases[] = {
        {0, "Ноль рублей 00 копеек."},
        {0.5, "Ноль рублей 50 копеек."},
        {1, "Один рубль 00 копеек."},
        {2, "Два рубля 00 копеек."},
        {5, "Пять рублей 00 копеек."},
        {11, "Одиннадцать рублей 00 копеек."},
        {12, "Двенадцать рублей 00 копеек."},
        {21, "Двадцать один рубль 00 копеек."},
        {111.11, "Сто одиннадцать рублей 11 копеек."},
        {1234.56, "Одна тысяча двести тридцать четыре рубля 56 копеек."},
        {21.01, "Двадцать один рубль 01 копейка."},
        {2.03, "Два рубля 03 копейки."},
        {4.22, "Четыре рубля 22 копейки."},
        {3.14, "Три рубля 14 копеек."},
        {0.999, "Один рубль 00 копеек."}, // rounded to kopecks first
        {1000, "Одна тысяча рублей 00 копеек."},
        {2000, "Две тысячи рублей 00 копеек."},
        {5000, "Пять тысяч рублей 00 копеек."},
        {10000, "Десять тысяч рублей 00 копеек."},
        {100000, "Сто тысяч рублей 00 копеек."},
        {21001, "Двадцать одна тысяча один рубль 00 копеек."},
        {1000000, "Один миллион рублей 00 копеек."},
        {1001000, "Один миллион одна тысяча рублей 00 копеек."},
        {1000000000, "Один миллиард рублей 00 копеек."},
        {1000000001, "Один миллиард один рубль 00 копеек."},
        {999999999999.99, "Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот "
                          "девяносто девять тысяч девятьсот девяносто девять рублей 99 копеек."},
        // Above twelve digits the groups go on.
        {1e12, "Один триллион рублей 00 копеек."},
        {3e12, "Три триллиона рублей 00 копеек."},
        {5e15, "Пять квадриллионов рублей 00 копеек."},
        {1e21, "Один секстиллион рублей 00 копеек."},
    };
    // For example, 1234.56: the roubles 1234 end in 34, giving "рубля", and the kopecks 56 give
    // "копеек". 0.999 rounds to 1.00 and so reads as one rouble with 00 kopecks.
    for (const AmountCase& c : cases)
        EXPECT_EQ(SumInWords::sentence(c.amount), QString::fromUtf8(c.text)) << c.amount;
}

TEST(SumInWords, SpellsEveryGroupIncludingItsTeens)
{
    const struct
    {
        const char* digits;
        const char* words;
    } cases[] = {
        {"", "ноль "},
        {"0", "ноль "},
        {"000", "ноль "},
        {"007", "семь "},
        {"10", "десять "},
        {"13", "тринадцать "},
        {"14", "четырнадцать "},
        {"15", "пятнадцать "},
        {"16", "шестнадцать "},
        {"17", "семнадцать "},
        {"18", "восемнадцать "},
        {"19", "девятнадцать "},
        {"11000", "одиннадцать тысяч "},
        {"12000", "двенадцать тысяч "},
        {"15000000", "пятнадцать миллионов "},
        {"19000000000", "девятнадцать миллиардов "},
        {"10010010010", "десять миллиардов десять миллионов десять тысяч десять "},
        {"13014017012", "тринадцать миллиардов четырнадцать миллионов семнадцать тысяч двенадцать "},
        {"1011", "одна тысяча одиннадцать "},
        {"111111", "сто одиннадцать тысяч сто одиннадцать "},
        {"2002002", "два миллиона две тысячи два "},
        {"4004", "четыре тысячи четыре "},
        {"22000000", "двадцать два миллиона "},
        {"100000000", "сто миллионов "},
        {"101000000000", "сто один миллиард "},
        {"1000100", "один миллион сто "},
        {"234567", "двести тридцать четыре тысячи пятьсот шестьдесят семь "},
        {"345678", "триста сорок пять тысяч шестьсот семьдесят восемь "},
        {"456789", "четыреста пятьдесят шесть тысяч семьсот восемьдесят девять "},
        {"567890", "пятьсот шестьдесят семь тысяч восемьсот девяносто "},
        {"678901", "шестьсот семьдесят восемь тысяч девятьсот один "},
        {"789012", "семьсот восемьдесят девять тысяч двенадцать "},
        {"890123", "восемьсот девяносто тысяч сто двадцать три "},
        {"901234", "девятьсот одна тысяча двести тридцать четыре "},
        {"123456789012345", "сто двадцать три триллиона четыреста пятьдесят шесть миллиардов семьсот восемьдесят "
                            "девять миллионов двенадцать тысяч триста сорок пять "},
    };
    // forInteger returns lower-case words, each followed by a space. Empty input and all zeros
    // give "ноль ", and leading zeros are skipped. A group of three zeros is left out entirely, as
    // "1000100" shows with no thousands.
    for (const auto& c : cases)
        EXPECT_EQ(SumInWords::forInteger(QString::fromLatin1(c.digits)), QString::fromUtf8(c.words)) << c.digits;
}

TEST(SumInWords, ChoosesTheRoubleAndKopeckWordsByTheLastTwoDigits)
{
    const struct
    {
        const char* digits;
        const char* rouble;
        const char* kopeck;
    } cases[] = {
        {"1", "рубль", " копейка."},   {"01", "рубль", " копейка."},   {"2", "рубля", " копейки."},
        {"04", "рубля", " копейки."},  {"5", "рублей", " копеек."},    {"00", "рублей", " копеек."},
        {"11", "рублей", " копеек."},  {"14", "рублей", " копеек."},   {"21", "рубль", " копейка."},
        {"111", "рублей", " копеек."}, {"1002", "рубля", " копейки."},
    };
    // Both words depend only on the last two digits. 11 to 14 take the genitive plural; otherwise
    // a final 1 takes the singular and a final 2 to 4 the paucal form. So "111" gives рублей,
    // "1002" gives рубля and "21" gives рубль.
    for (const auto& c : cases) {
        const QString digits = QString::fromLatin1(c.digits);
        EXPECT_EQ(SumInWords::roubleWord(digits), QString::fromUtf8(c.rouble)) << c.digits;
        EXPECT_EQ(SumInWords::kopeckWord(digits), QString::fromUtf8(c.kopeck)) << c.digits;
    }
}

TEST(SumInWords, RefusesWhatHasNoWordsWithAClearMessage)
{
    // Only digits are allowed: a letter or a minus sign is refused, and so are a negative amount
    // and NaN passed to forAmount.
    EXPECT_THROW(SumInWords::forInteger(QStringLiteral("12a")), Error);
    EXPECT_THROW(SumInWords::forInteger(QStringLiteral("-5")), Error);
    EXPECT_THROW(SumInWords::forAmount(-1), Error);
    EXPECT_THROW(SumInWords::forAmount(std::numeric_limits<double>::quiet_NaN()), Error);
    // kMaxDigits nines is the largest accepted integer. One digit more must throw, with a message
    // saying the number is too large.
    EXPECT_NO_THROW(SumInWords::forInteger(QString(SumInWords::kMaxDigits, QLatin1Char('9'))));
    try {
        SumInWords::forInteger(QString(SumInWords::kMaxDigits + 1, QLatin1Char('1')));
        FAIL() << "no error for 25 digits";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("слишком велико"))) << error.what();
    }
    // Leading zeros do not count against the limit.
    EXPECT_EQ(SumInWords::forInteger(QString(30, QLatin1Char('0')) + QLatin1Char('2')), QStringLiteral("два "));
}

} // namespace

namespace {

TEST(SumInWords, ReadsTheSumWithACommaOrAPoint)
{
    const struct
    {
        const char* typed;
        double amount;
    } sums[] = {
        {"1234.56", 1234.56}, {"1234,56", 1234.56}, {" 1 234,5 ", 1234.5}, {"7", 7}, {",5", 0.5}, {"10.", 10},
    };
    // A point or a comma works as the decimal separator, and spaces before, inside and after the
    // number are ignored. An empty integer or fraction part is allowed, as in ",5" and "10.".
    for (const auto& c : sums)
        EXPECT_DOUBLE_EQ(SumInWords::parseAmount(QString::fromUtf8(c.typed)), c.amount) << c.typed;
    // A parsed sum feeds straight into sentence.
    EXPECT_EQ(SumInWords::sentence(SumInWords::parseAmount(QStringLiteral("1234.56"))),
              QStringLiteral("Одна тысяча двести тридцать четыре рубля 56 копеек."));

    // Anything else is no sum: no number is made up from it.
    for (const char* typed : {"", "  ", "abc", "12a", "1,2,3", "1.2.3", "-5", "1e5", ".", "12 руб."}) {
        // Each of these must throw rather than return a partial number: letters or units, more
        // than one separator, a sign, an exponent, a lone point, or nothing at all. The message
        // must call the text no sum.
        try {
            SumInWords::parseAmount(QString::fromUtf8(typed));
            ADD_FAILURE() << "read as a sum: " << typed;
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("не является суммой"))) << typed;
        }
    }
}

} // namespace
