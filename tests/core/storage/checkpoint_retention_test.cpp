// Which dated checkpoints are kept: every one of the last days, a number of
// older ones, never the newest, and nothing that is not a checkpoint.
#include "catalog/session.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "storage/checkpoints.h"
#include "support/scripted_host.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace corvane;
using corvane::testing::ScriptedHost;

namespace {

// A fixed "now" from which every checkpoint date is counted.
const QDateTime kNow(QDate(2013, 1, 20), QTime(12, 0, 0));

// Creates the parent folders and a one-byte file. The ASSERT leaves only this helper on failure.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Collects bare file names from all subfolders, sorted, so the dated folders a file sits in do not
// affect the comparison.
QStringList checkpointNames(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QFileInfo(it.next()).fileName();
    names.sort();
    return names;
}

// Sets a variable for one scope and unsets it on destruction.
struct EnvironmentVariable
{
    EnvironmentVariable(const char* name, const QByteArray& value) : name_(name) { qputenv(name, value); }
    ~EnvironmentVariable() { qunsetenv(name_); }
    const char* name_;
};

} // namespace

TEST(CheckpointRetention, KeepsTheLastDaysAndTheNewestOlderOnesOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/checkpoints/");
    // Recent: now, 1 day, 13 days ago. Older: 15, 16, 30, 400 days ago.
    for (int days : {0, 1, 13, 15, 16, 30, 400})
        touch(Checkpoints::checkpointPath(folder, kNow.addDays(-days)));
    const QString foreign = folder + QStringLiteral("2011/заметки.crvn");
    touch(foreign);
    const QString oldest = Checkpoints::checkpointPath(folder, kNow.addDays(-400));

    // With 14 recent days and 2 older kept: days 0, 1 and 13 stay as recent, 15 and 16 are the two
    // newest older ones, so 30 and 400 are deleted and the count is 2.
    EXPECT_EQ(Checkpoints::pruneCheckpoints(folder, kNow, {14, 2}), 2);
    const QStringList expected = {
        kNow.addDays(-16).toString(QStringLiteral("yyyy.MM.dd_HH-mm-ss")) + QStringLiteral(".crvn"),
        kNow.addDays(-15).toString(QStringLiteral("yyyy.MM.dd_HH-mm-ss")) + QStringLiteral(".crvn"),
        kNow.addDays(-13).toString(QStringLiteral("yyyy.MM.dd_HH-mm-ss")) + QStringLiteral(".crvn"),
        kNow.addDays(-1).toString(QStringLiteral("yyyy.MM.dd_HH-mm-ss")) + QStringLiteral(".crvn"),
        kNow.toString(QStringLiteral("yyyy.MM.dd_HH-mm-ss")) + QStringLiteral(".crvn"),
        QStringLiteral("заметки.crvn"),
    };
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(checkpointNames(folder), sorted);
    // A file whose name is not a dated checkpoint is never touched.
    EXPECT_TRUE(QFile::exists(foreign));
    // The emptied dated folders of the oldest went with it.
    EXPECT_FALSE(QDir(QFileInfo(oldest).absolutePath()).exists());
    EXPECT_FALSE(QDir(folder + QStringLiteral("2011/2011.12")).exists());
    EXPECT_TRUE(QDir(folder + QStringLiteral("2011")).exists()); // holds the foreign file

    // Nothing kept by the settings: the newest still stays.
    EXPECT_EQ(Checkpoints::pruneCheckpoints(folder, kNow.addDays(100), {0, 0}), 4);
    EXPECT_EQ(checkpointNames(folder), (QStringList{expected[4], expected[5]}));
}

TEST(CheckpointRetention, SettingsComeFromTheEnvironmentWithSoundDefaults)
{
    struct Case
    {
        const char* days;
        const char* keep;
        int expectedDays;
        int expectedKeep;
    };
    // Unset, negative and non-numeric values fall back to 14 days and 50 older; 0 is accepted as
    // given.
    const Case cases[] = {
        {nullptr, nullptr, 14, 50},
        {"3", "7", 3, 7},
        {"0", "0", 0, 0},
        {"-1", "много", 14, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days ? c.days : "unset");
        // Wrapped in optionals so each case sets only its own variables and they are unset at the
        // end of the iteration.
        std::optional<EnvironmentVariable> days;
        std::optional<EnvironmentVariable> keep;
        if (c.days)
            days.emplace("CORVANE_CHECKPOINT_DAYS", c.days);
        if (c.keep)
            keep.emplace("CORVANE_CHECKPOINT_KEEP", c.keep);
        const Checkpoints::Retention retention = Checkpoints::retention();
        EXPECT_EQ(retention.keepDays, c.expectedDays);
        EXPECT_EQ(retention.keepOlder, c.expectedKeep);
    }
}

TEST(CheckpointRetention, ANewCheckpointPrunesTheOldOnesAfterItIsWritten)
{
    EnvironmentVariable days("CORVANE_CHECKPOINT_DAYS", "1");
    EnvironmentVariable keep("CORVANE_CHECKPOINT_KEEP", "1");
    ScriptedHost host;
    Session session(host);
    Checkpoints checkpoints(session);
    // Clears what earlier runs left in the work folder, so only this test's checkpoints are
    // counted.
    QDir(paths::workFolder()).removeRecursively();
    checkpoints.prepareWorkFolders();
    session.buildStartupCatalog();
    // Checkpoints at 0, 10, 20 and 30 days. After the last, with 1 day and 1 older kept, only day
    // 30 and day 20 remain.
    for (int day = 0; day < 4; ++day) {
        host.clock = kNow.addDays(day * 10);
        checkpoints.makeCheckpoint();
    }
    EXPECT_EQ(
        checkpointNames(paths::checkpointFolder()),
        (QStringList{kNow.addDays(20).toString(QStringLiteral("yyyy.MM.dd_HH-mm-ss")) + QStringLiteral(".crvn"),
                     kNow.addDays(30).toString(QStringLiteral("yyyy.MM.dd_HH-mm-ss")) + QStringLiteral(".crvn")}));

    // A checkpoint that cannot be written deletes nothing.
    const QStringList before = checkpointNames(paths::checkpointFolder());
    host.clock = kNow.addDays(100);
    const QString blocked =
        QFileInfo(Checkpoints::checkpointPath(paths::checkpointFolder(), host.clock)).absolutePath();
    QDir().mkpath(QFileInfo(blocked).absolutePath());
    // A file in place of the day's folder makes writing the checkpoint fail.
    touch(blocked); // a file where the day's folder should be
    EXPECT_THROW(checkpoints.makeCheckpoint(), Error);
    QFile::remove(blocked);
    // The failed write pruned nothing, so pruning comes only after a successful write.
    EXPECT_EQ(checkpointNames(paths::checkpointFolder()), before);
}
