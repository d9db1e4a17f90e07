// SumInWords: a sum of money in roubles and kopecks written out in Russian
// words, as documents and receipts want it ("Двадцать один рубль 01
// копейка."). The integer part is spelled group by group up to septillions.
#pragma once

#include <QString>

namespace corvane {

class SumInWords
{
public:
    // The longest integer part that has words (septillions).
    static constexpr int kMaxDigits = 24;

    // "двадцать один рубль 01 копейка." — rounded to kopecks, lower-case as
    // the words come. Throws Error for a negative, infinite or too large sum.
    static QString forAmount(double amount);
    // The same with its first letter upper-case, as the tool shows it.
    static QString sentence(double amount);

    // A sum as the user types it: digits with a decimal comma or a decimal
    // point ("1234,56" and "1234.56" are the same sum), spaces between digit
    // groups allowed. Throws Error with a message for the user for anything
    // else (letters, two separators, a sign, nothing at all).
    static double parseAmount(const QString& text);

    // A non-negative integer given as decimal digits, each word followed by
    // a space ("сто одиннадцать "); "ноль " for zero. Throws Error for text
    // that is not digits or has more than kMaxDigits significant digits.
    static QString forInteger(const QString& digits);

    // "рубль", "рубля" or "рублей" for the last two digits of a number.
    static QString roubleWord(const QString& digits);
    // " копейка.", " копейки." or " копеек." for two kopeck digits.
    static QString kopeckWord(const QString& digits);
};

} // namespace corvane
