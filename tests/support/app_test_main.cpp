// Widget tests: a real QApplication on the offscreen platform, with a home
// folder of their own.
#include "support/test_home.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keys of protected catalogs are derived with the smallest limits: the
    // format and its checks are under test here, not the cost of Argon2id.
    qputenv("CORVANE_KDF_OPS", "1");
    qputenv("CORVANE_KDF_MEMORY_MB", "1");
    QTemporaryDir home;
    corvane::testing::useOwnHome(home);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
