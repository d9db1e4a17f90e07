// Regional formats, in one place: short date dd.MM.yyyy, long time H:mm:ss,
// the time left out at exactly midnight, decimal comma. Date-time values are
// doubles counting days from 30.12.1899, the fraction being the time of day.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace corvane {

using DateTimeValue = double;

class Regional
{
public:
    // 30.12.1899 00:00:00, the zero date-time.
    static QDateTime epoch();

    static DateTimeValue toValue(const QDateTime& moment);
    // Rounded to the millisecond; values before the epoch count whole days
    // back, the fraction still being the time of day.
    static QDateTime fromValue(DateTimeValue value);

    // "dd.MM.yyyy", plus " H:mm:ss" unless the time is exactly midnight.
    // Fractions of a second are dropped.
    static QString formatDateTime(DateTimeValue value);
    static QString formatDateTime(const QDateTime& moment);
    static QString formatDate(const QDate& date);

    // Tolerant reading: one- or two-digit day, month, hour, minute and
    // second, a date alone, a time with or without seconds. Nothing for
    // anything else.
    static std::optional<DateTimeValue> parseDateTime(const QString& text);

    // Decimal numbers with the decimal comma; reading also takes a point.
    static QString formatNumber(double value);
    static std::optional<double> parseNumber(const QString& text);
};

} // namespace corvane
