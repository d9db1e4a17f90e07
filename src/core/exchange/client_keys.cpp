/*
 * Reduces contact details to comparison keys: digits for phones, trimmed lower case for e-mail
 * addresses, and a collapsed lower-case full name. An empty result means the text gives no key.
 */
#include "client_keys.h"

namespace corvane {

QString ClientKeys::phone(QStringView text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    // Example: "+7 (912) 345-67-89" and "8 912 345-67-89" both give "79123456789", while "доб. 12"
    // keeps only two digits and gives nothing.
    if (digits.size() < 5)
        return {};
    if (digits.size() == 11 && digits.at(0) == QLatin1Char('8'))
        digits[0] = QLatin1Char('7');
    return digits;
}

QString ClientKeys::email(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (!trimmed.contains(QLatin1Char('@')))
        return {};
    return trimmed.toString().toLower();
}

QString ClientKeys::fullName(QStringView surname, QStringView firstName, QStringView patronymic)
{
    if (surname.trimmed().isEmpty() || firstName.trimmed().isEmpty())
        return {};
    // simplified() also removes the trailing blank an empty patronymic would leave.
    QString key =
        (surname.toString() + QLatin1Char(' ') + firstName.toString() + QLatin1Char(' ') + patronymic.toString())
            .simplified()
            .toLower();
    key.replace(QChar(0x0451), QChar(0x0435)); // ё → е
    return key;
}

} // namespace corvane
