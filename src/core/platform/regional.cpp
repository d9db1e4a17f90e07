#include "regional.h"

#include <QRegularExpression>
#include <cmath>

namespace corvane {
namespace {

constexpr qint64 kMsPerDay = 86'400'000;

qint64 epochJulianDay()
{
    static const qint64 day = QDate(1899, 12, 30).toJulianDay();
    return day;
}

} // namespace

QDateTime Regional::epoch()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

DateTimeValue Regional::toValue(const QDateTime& moment)
{
    const qint64 days = moment.date().toJulianDay() - epochJulianDay();
    const double fraction = moment.time().msecsSinceStartOfDay() / double(kMsPerDay);
    // Before the epoch the whole part counts back and the fraction still
    // adds the time of day, as the stored format has always done.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime Regional::fromValue(DateTimeValue value)
{
    if (!std::isfinite(value))
        return epoch();
    double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * kMsPerDay);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        whole += value >= 0 ? 1 : -1;
    }
    const QDate date = QDate::fromJulianDay(epochJulianDay() + qint64(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QString Regional::formatDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString Regional::formatDateTime(const QDateTime& moment)
{
    const QTime time = moment.time();
    const QTime whole(time.hour(), time.minute(), time.second());
    QString text = formatDate(moment.date());
    if (whole != QTime(0, 0))
        text += QLatin1Char(' ') + whole.toString(QStringLiteral("H:mm:ss"));
    return text;
}

QString Regional::formatDateTime(DateTimeValue value)
{
    return formatDateTime(fromValue(value));
}

std::optional<DateTimeValue> Regional::parseDateTime(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})\.(\d{1,2})\.(-?\d{4,5})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        const int seconds = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), seconds);
        if (!time.isValid())
            return std::nullopt;
    }
    return toValue(QDateTime(date, time));
}

QString Regional::formatNumber(double value)
{
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

std::optional<double> Regional::parseNumber(const QString& text)
{
    // Qt converts a few hundred nanoseconds per character: a parameter value
    // of megabytes from someone else's file would stall every listing of its
    // element. No number anyone writes (not even the 330 digits of the
    // smallest double written out) comes near this length.
    constexpr qsizetype kLongestNumber = 1024;
    if (text.size() > kLongestNumber && text.trimmed().size() > kLongestNumber)
        return std::nullopt;
    QString normal = text.trimmed();
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normal.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace corvane
