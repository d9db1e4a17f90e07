// The desktop program's own writes killed at any moment: a helper linked to
// the core saves the catalog, makes checkpoints, or takes undo snapshots in
// the background and undoes them, round after round, and is killed with
// SIGKILL at random moments. Every catalog file it leaves must hold one of
// the two versions it alternates between, whole; whatever temporary file a
// kill leaves must not stop the next run, which clears it away; and an undo
// in the next run reads a complete snapshot.
#include "platform/paths.h"
#include "storage/catalog_file.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace corvane;

namespace {

constexpr int kClients = 2000;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesLike(const QString& folder, const QString& pattern)
{
    QStringList found;
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// Runs the helper for a number of rounds to its end; returns its run time.
qint64 runToEnd(const QString& mode, const QString& folder, int rounds)
{
    QElapsedTimer timer;
    timer.start();
    QProcess helper;
    helper.start(QStringLiteral(CORVANE_CRASH_HELPER),
                 {mode, folder, QString::number(kClients), QString::number(rounds)});
    EXPECT_TRUE(helper.waitForFinished(120'000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
    return timer.elapsed();
}

class DesktopCrash : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DesktopCrash, KilledWritesLeaveWholeFilesAndDoNotStopTheNextOne)
{
    const QString mode = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    const QString folder = dir.path();

    // One clean run first: the two versions, and how long a round takes.
    const qint64 twoRounds = runToEnd(mode, folder, 2);
    const QByteArray versions[2] = {fileBytes(folder + QStringLiteral("/a.stream")),
                                    fileBytes(folder + QStringLiteral("/b.stream"))};
    ASSERT_FALSE(versions[0].isEmpty());
    ASSERT_NE(versions[0], versions[1]);
    const QString code = paths::defaultAccessCode();

    std::mt19937 random(20261213);
    // From just after "ready" to a few rounds on (a clean run of two rounds
    // includes the start-up): every phase of a round.
    std::uniform_int_distribution<qint64> moment(0, std::max<qint64>(twoRounds, 50));
    int leftOvers = 0;
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        QProcess helper;
        helper.start(QStringLiteral(CORVANE_CRASH_HELPER), {mode, folder, QString::number(kClients)});
        ASSERT_TRUE(helper.waitForStarted());
        ASSERT_TRUE(helper.waitForReadyRead(60'000)) << helper.readAllStandardError().toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        helper.kill();
        ASSERT_TRUE(helper.waitForFinished(60'000));
        ASSERT_EQ(helper.exitStatus(), QProcess::CrashExit) << "the helper ended before it was killed";

        leftOvers += filesLike(folder, QStringLiteral("*.corvane-save")).isEmpty() ? 0 : 1;
        const QStringList catalogs = filesLike(folder, QStringLiteral("*.crvn"));
        ASSERT_FALSE(catalogs.isEmpty()); // the clean run left one at least
        for (const QString& path : catalogs) {
            SCOPED_TRACE(path.toStdString());
            const DecodedCatalogFile decoded = readCatalogFile(path, code);
            ASSERT_TRUE(decoded.codeMatches) << "a half-written file";
            EXPECT_TRUE(decoded.stream == versions[0] || decoded.stream == versions[1]) << "a half-written file";
        }
    }
    RecordProperty("left_overs", leftOvers);

    // The next run writes (and for snapshots undoes from the file) as if
    // nothing had happened, and leaves no temporary file behind.
    runToEnd(mode, folder, 2);
    EXPECT_EQ(filesLike(folder, QStringLiteral("*.corvane-save")), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Writes, DesktopCrash, ::testing::Values("save", "checkpoint", "snapshot"));

} // namespace
