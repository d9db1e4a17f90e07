#include "date_time_tool.h"

#include "platform/regional.h"

#include <QRegularExpression>

namespace corvane {

QDateTime DateTimeTool::startMoment(const QDateTime& now, InsertionTarget target, const QString& fieldText)
{
    if (insertionMode(target) != InsertionMode::ReplaceAll || fieldText.trimmed().isEmpty())
        return now;
    return readMoment(fieldText).value_or(now);
}

std::optional<QDateTime> DateTimeTool::readMoment(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

QString DateTimeTool::text(const QDate& date, int hour, int minute, int second, bool withTime)
{
    QString result = Regional::formatDate(date);
    if (withTime)
        result += QStringLiteral("  %1:%2:%3").arg(hour).arg(minute).arg(second);
    return result;
}

} // namespace corvane
