// NewElementId: ids made from the local time in milliseconds and the mouse
// position. Ids issued in one run are kept strictly increasing, so two
// records made in the same millisecond still get different ids.
#pragma once

#include <QDateTime>
#include <QPoint>
#include <QtGlobal>
#include <optional>

namespace corvane {

class Host;

class IdGenerator
{
public:
    explicit IdGenerator(const Host& host) : host_(host) {}

    qint64 next();
    // The id after the last one issued, without asking the clock or the
    // mouse: for the records of one bulk command after its first.
    qint64 nextInSeries() { return issued_ ? ++last_ : next(); }

    // The formula alone: day number (1 January of year 1 is day 1) times
    // 86,400,000 plus the milliseconds of the day, plus x times 10^10, plus
    // y times 10^7 computed in 32 bits (it wraps above y = 214).
    static qint64 formula(const QDateTime& now, std::optional<QPoint> cursor);

private:
    const Host& host_;
    qint64 last_ = 0;
    bool issued_ = false;
};

} // namespace corvane
