/*
 * Turns the clock and the cursor position into an id through formula, and next keeps the ids of
 * one run strictly rising by issuing last_ + 1 whenever the formula does not exceed the last id.
 */
#include "id_generator.h"

#include "platform/host.h"

#include <cstdint>

namespace corvane {

qint64 IdGenerator::formula(const QDateTime& now, std::optional<QPoint> cursor)
{
    static const qint64 dayOne = QDate(1, 1, 1).toJulianDay();
    const qint64 dayNumber = now.date().toJulianDay() - dayOne + 1;
    const qint64 millis = dayNumber * 86'400'000 + now.time().msecsSinceStartOfDay();
    const QPoint position = cursor.value_or(QPoint(0, 0));
    const qint64 horizontal = qint64(position.x()) * 10'000'000'000LL;
    // The vertical term is a 32-bit product; the wrap is part of the formula.
    const auto vertical = static_cast<std::int32_t>(static_cast<std::uint32_t>(position.y()) * 10'000'000u);
    return qint64(quint64(millis) + quint64(horizontal) + quint64(qint64(vertical)));
}

qint64 IdGenerator::next()
{
    qint64 id = formula(host_.now(), host_.cursorPosition());
    // For example, with last 500 and a formula giving 480 after the clock stepped back, 501 is
    // issued.
    if (issued_ && id <= last_)
        id = last_ + 1;
    last_ = id;
    issued_ = true;
    return id;
}

} // namespace corvane
