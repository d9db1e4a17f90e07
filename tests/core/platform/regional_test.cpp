#include "platform/regional.h"

#include <gtest/gtest.h>

using corvane::Regional;

TEST(Regional, ZeroValueIsTheEpochAndPrintsWithoutTime)
{
    EXPECT_EQ(Regional::formatDateTime(0.0), QStringLiteral("30.12.1899"));
}
