// Core tests run inside a QCoreApplication with a home folder of their own.
#include "support/test_home.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    corvane::testing::useOwnHome(home);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
