/*
 * Works out the moment the date tool starts from and the text it inserts, with Regional doing the
 * date parsing and formatting.
 */
#include "date_time_tool.h"

#include "platform/regional.h"

namespace corvane {

QDateTime DateTimeTool::startMoment(const QDateTime& now, InsertionTarget target, const QString& fieldText)
{
    // Only a ReplaceAll target offers its own moment; caret targets and blank fields start from
    // now.
    if (insertionMode(target) != InsertionMode::ReplaceAll || fieldText.trimmed().isEmpty())
        return now;
    return readMoment(fieldText).value_or(now);
}

std::optional<QDateTime> DateTimeTool::readMoment(const QString& text)
{
    const std::optional<DateTimeValue> value = Regional::parseDateTime(text);
    if (!value)
        return std::nullopt;
    return Regional::fromValue(*value);
}

QString DateTimeTool::text(const QDate& date, int hour, int minute, int second, bool withTime)
{
    QString result = Regional::formatDate(date);
    // arg adds no padding, so 9, 5 and 0 give "9:5:0".
    if (withTime)
        result += QStringLiteral("  %1:%2:%3").arg(hour).arg(minute).arg(second);
    return result;
}

} // namespace corvane
