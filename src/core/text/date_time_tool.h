// DateTimeTool: the text of the date and time tool and the moment it starts
// from. A field that receives the date in place of its text offers its own
// moment; anything there that is no date starts the tool from now.
#pragma once

#include "insertion_target.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace corvane {

class DateTimeTool
{
public:
    // now, or the moment in fieldText when target replaces a field's text
    // and the text reads as a date.
    static QDateTime startMoment(const QDateTime& now, InsertionTarget target, const QString& fieldText);

    // Reads a date with an optional time, also in the tool's own form with
    // two spaces and unpadded minutes and seconds ("15.05.2012  9:5:0").
    static std::optional<QDateTime> readMoment(const QString& text);

    // "15.05.2012  9:5:0" with the time, "15.05.2012" without.
    static QString text(const QDate& date, int hour, int minute, int second, bool withTime);

    // The operations window closes after the insertion, except when the
    // date goes into its own events list.
    static bool closesWindow(InsertionTarget target) { return target != InsertionTarget::EventsFrom; }
};

} // namespace corvane
