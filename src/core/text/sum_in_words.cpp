/*
 * Spells out a rouble amount in Russian words. forInteger walks the integer part in groups of
 * three digits from the left. For each group it builds hundreds, tens and units words from shared
 * stems, then adds the group name in the form byCount picks from the last two digits. forAmount
 * splits a non-negative double into roubles and kopecks and appends the currency words.
 * parseAmount turns user text into such a double, and sentence capitalises the result. Invalid
 * input throws Error.
 */
#include "sum_in_words.h"

#include "platform/error.h"

#include <array>
#include <cmath>

namespace corvane {
namespace {

// The stems: entries 4 to 9 take endings.
const std::array<QString, 10> kDigit = {
    QStringLiteral("ноль"),  QStringLiteral("оди"),   QStringLiteral("два"),  QStringLiteral("три"),
    QStringLiteral("четыр"), QStringLiteral("пят"),   QStringLiteral("шест"), QStringLiteral("сем"),
    QStringLiteral("восем"), QStringLiteral("девят"),
};

// The three forms of a group name, each ending in a space so that words concatenate directly.
struct GroupName
{
    QString one;  // 1, 21, 101 ...
    QString few;  // 2 to 4
    QString many; // 0, 5 to 20
};

// Group 1 is feminine (одна тысяча, две тысячи); the others masculine.
const std::array<GroupName, 8> kGroup = {{
    {},
    {QStringLiteral("тысяча "), QStringLiteral("тысячи "), QStringLiteral("тысяч ")},
    {QStringLiteral("миллион "), QStringLiteral("миллиона "), QStringLiteral("миллионов ")},
    {QStringLiteral("миллиард "), QStringLiteral("миллиарда "), QStringLiteral("миллиардов ")},
    {QStringLiteral("триллион "), QStringLiteral("триллиона "), QStringLiteral("триллионов ")},
    {QStringLiteral("квадриллион "), QStringLiteral("квадриллиона "), QStringLiteral("квадриллионов ")},
    {QStringLiteral("квинтиллион "), QStringLiteral("квинтиллиона "), QStringLiteral("квинтиллионов ")},
    {QStringLiteral("секстиллион "), QStringLiteral("секстиллиона "), QStringLiteral("секстиллионов ")},
}};
// Eight three-digit groups bound the input, and entry 0 is the unnamed units group, so adding a
// group name means raising kMaxDigits with it.
static_assert(SumInWords::kMaxDigits == 3 * int(kGroup.size()));

QString hundredsWord(int d)
{
    switch (d) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("сто ");
    case 2:
        return QStringLiteral("двести ");
    case 3:
        return QStringLiteral("триста ");
    case 4:
        return QStringLiteral("четыреста ");
    default:
        // 5 to 9 build on the stem, so 5 gives "пятьсот ".
        return kDigit[d] + QStringLiteral("ьсот ");
    }
}

QString teenWord(int units)
{
    switch (units) {
    case 0:
        return QStringLiteral("десять ");
    case 1:
        return QStringLiteral("одиннадцать ");
    case 2:
        return QStringLiteral("двенадцать ");
    default:
        // 3 to 9 build on the stem, so 4 gives "четырнадцать ".
        return kDigit[units] + QStringLiteral("надцать ");
    }
}

QString tensWord(int d)
{
    switch (d) {
    case 0:
    // A tens digit of 1 is spelled by teenWord together with the units, so nothing is added here.
    case 1:
        return {};
    case 2:
    case 3:
        return kDigit[d] + QStringLiteral("дцать ");
    case 4:
        return QStringLiteral("сорок ");
    case 9:
        return QStringLiteral("девяносто ");
    default:
        return kDigit[d] + QStringLiteral("ьдесят ");
    }
}

QString unitsWord(int d, bool feminine)
{
    switch (d) {
    case 0:
        return {};
    case 1:
        // The feminine forms are used only for the thousands group.
        return feminine ? QStringLiteral("одна ") : QStringLiteral("один ");
    case 2:
        return feminine ? QStringLiteral("две ") : QStringLiteral("два ");
    case 3:
        return kDigit[d] + QLatin1Char(' ');
    case 4:
        return QStringLiteral("четыре ");
    default:
        return kDigit[d] + QStringLiteral("ь ");
    }
}

// Chooses the form of a counted word by the last two digits of the count.
template <typename T> const T& byCount(int tens, int units, const T& one, const T& few, const T& many)
{
    // Counts ending in 11 to 19 take the many form whatever the units, so 11 gives "тысяч " while
    // 21 gives "тысяча ".
    if (tens == 1)
        return many;
    if (units == 1)
        return one;
    if (units >= 2 && units <= 4)
        return few;
    return many;
}

int digitAt(const QString& digits, int fromRight)
{
    const int i = int(digits.size()) - 1 - fromRight;
    // Positions beyond the left end read as 0, so a short leading group needs no padding.
    return i >= 0 ? digits[i].digitValue() : 0;
}

} // namespace

QString SumInWords::forInteger(const QString& digits)
{
    for (const QChar ch : digits) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            throw Error(QStringLiteral("Сумма прописью: «%1» не является целым неотрицательным числом").arg(digits));
    }
    qsizetype first = 0;
    // Leading zeros are dropped so that they neither count towards the limit nor create empty
    // groups; an empty or all-zero string gives "ноль ".
    while (first < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    const QString significant = digits.mid(first);
    if (significant.isEmpty())
        return kDigit[0] + QLatin1Char(' ');
    if (significant.size() > kMaxDigits)
        throw Error(QStringLiteral("Сумма прописью: число из %1 цифр слишком велико (не более %2 цифр в целой части)")
                        .arg(significant.size())
                        .arg(kMaxDigits));

    QString words;
    // Rounded up: 4 significant digits make 2 groups.
    const int groups = int((significant.size() + 2) / 3);
    // Example for "2021": g = 1 reads 0, 0, 2 and gives "две тысячи "; g = 0 reads 0, 2, 1 and
    // gives "двадцать один ".
    for (int g = groups - 1; g >= 0; --g) {
        const int hundreds = digitAt(significant, 3 * g + 2);
        const int tens = digitAt(significant, 3 * g + 1);
        const int units = digitAt(significant, 3 * g);
        // An all-zero group adds neither words nor its name, so 1000000 gives only "один миллион
        // ".
        if (hundreds == 0 && tens == 0 && units == 0)
            continue;
        words += hundredsWord(hundreds);
        if (tens == 1) {
            words += teenWord(units);
        } else {
            words += tensWord(tens);
            words += unitsWord(units, g == 1);
        }
        if (g > 0) {
            const GroupName& name = kGroup[std::size_t(g)];
            words += byCount(tens, units, name.one, name.few, name.many);
        }
    }
    return words;
}

QString SumInWords::roubleWord(const QString& digits)
{
    static const QString one = QStringLiteral("рубль");
    static const QString few = QStringLiteral("рубля");
    static const QString many = QStringLiteral("рублей");
    // The count is the whole integer part, so 21 gives "рубль" and 111 gives "рублей".
    return byCount(digitAt(digits, 1), digitAt(digits, 0), one, few, many);
}

QString SumInWords::kopeckWord(const QString& digits)
{
    static const QString one = QStringLiteral(" копейка.");
    static const QString few = QStringLiteral(" копейки.");
    static const QString many = QStringLiteral(" копеек.");
    return byCount(digitAt(digits, 1), digitAt(digits, 0), one, few, many);
}

QString SumInWords::forAmount(double amount)
{
    if (!std::isfinite(amount) || amount < 0)
        throw Error(QStringLiteral("Сумма прописью: сумма должна быть неотрицательным числом"));
    // -0.0 compares equal to 0 and passes the sign check, so it is replaced with +0.
    if (amount == 0)
        amount = 0; // no "-0.00"
    // Two decimals, no separators: the kopecks are the last two characters.
    QString text = QString::number(amount, 'f', 2);
    // Example: 21.5 becomes "21.50", with kopecks "50" and integer "21", giving "двадцать один
    // рубль 50 копеек.".
    const QString kopecks = text.right(2);
    text.chop(3);
    return forInteger(text) + roubleWord(text) + QLatin1Char(' ') + kopecks + kopeckWord(kopecks);
}

double SumInWords::parseAmount(const QString& text)
{
    QString digits;
    digits.reserve(text.size());
    bool separator = false;
    bool any = false;
    for (const QChar c : text.trimmed()) {
        if (c.isSpace())
            continue; // "1 234,56" with ordinary or non-breaking spaces
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            any = true;
        } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !separator) {
            digits += QLatin1Char('.');
            separator = true;
        } else {
            any = false;
            break;
        }
    }
    // any is set only by digits, so text made only of spaces or a lone separator is rejected too.
    if (!any)
        throw Error(
            QStringLiteral("«%1» не является суммой. Введите число, например 1234,56 или 1234.56").arg(text.trimmed()));
    bool ok = false;
    const double amount = digits.toDouble(&ok);
    if (!ok || !std::isfinite(amount))
        throw Error(
            QStringLiteral("«%1» не является суммой. Введите число, например 1234,56 или 1234.56").arg(text.trimmed()));
    return amount;
}

QString SumInWords::sentence(double amount)
{
    QString text = forAmount(amount);
    // Only the first letter is raised, giving for example "Двадцать один рубль ...".
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace corvane
