// Widget tests wait for what they expect to see, never for a fixed time:
// events are processed until the condition holds. The limit is generous, for
// a machine busy with other builds; a condition that never comes true fails
// the check after it. Use as ASSERT_TRUE(waitUntil([&] { return ...; })).
#pragma once

#include <QTest>

namespace corvane::testing {

template <typename Condition> [[nodiscard]] bool waitUntil(Condition condition)
{
    return QTest::qWaitFor(condition, 30000);
}

} // namespace corvane::testing
