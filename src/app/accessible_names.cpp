/*
 * Gives screen-reader names to controls that show no text of their own: an icon-only button takes
 * its tool tip flattened to one line, and the parts of a calendar, found by their Qt object names,
 * get fixed names.
 */
#include "accessible_names.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QRegularExpression>

namespace corvane {

QString spokenText(const QString& hint)
{
    // "Open\r\n  file" becomes "Open file": each run of breaks, with the spaces around it, turns
    // into one space.
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return QString(hint).replace(breaks, QStringLiteral(" ")).trimmed();
}

void nameAfterToolTip(QAbstractButton* button)
{
    // A button that has text keeps the name Qt derives from that text.
    if (button->text().isEmpty())
        button->setAccessibleName(spokenText(button->toolTip()));
}

void nameCalendarParts(QCalendarWidget* calendar)
{
    // Qt names these parts by object name only; they are found by it.
    const struct
    {
        const char* part;
        const char* name;
    } parts[] = {
        {"qt_calendar_prevmonth", "Предыдущий месяц"},
        {"qt_calendar_nextmonth", "Следующий месяц"},
        {"qt_calendar_calendarview", "Дни месяца"},
    };
    for (const auto& entry : parts) {
        // A part that is not found is skipped.
        if (auto* widget = calendar->findChild<QWidget*>(QString::fromLatin1(entry.part)))
            widget->setAccessibleName(QString::fromUtf8(entry.name));
    }
}

} // namespace corvane
