// A save killed at any moment: corvane-cli writes a large catalog over an
// existing one and is killed with SIGKILL at random moments. Afterwards the
// file is the old catalog, byte for byte, or the new one complete; and the
// next save clears whatever temporary file a killed save left behind (where
// the file system allows, the temporary file has no name until it is
// complete, so a kill usually leaves none at all).
#include "platform/paths.h"
#include "storage/catalog_file.h"
#include "storage/catalog_stream.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList temporaryFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.corvane-save")}, QDir::Files | QDir::Hidden);
}

// Milliseconds one run of corvane-cli takes, start to end.
qint64 timedRun(const QStringList& arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral(CORVANE_CLI), arguments);
    EXPECT_TRUE(process.waitForFinished(120'000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return timer.elapsed();
}

TEST(SaveCrash, KilledSaveLeavesTheOldFileOrTheNewOne)
{
    QTemporaryDir dir;
    const QString code = paths::defaultAccessCode();
    const QString source = dir.filePath(QStringLiteral("большой.crvn"));
    const QString target = dir.filePath(QStringLiteral("клиенты.crvn"));

    fixture::ScriptedHost host;
    QByteArray newStream;
    QByteArray oldFile;
    {
        Catalog large(host);
        fixture::buildClientCatalog(large, 8000);
        newStream = writeCatalogStream(large, StreamRange::Tree);
        writeCatalogFile(source, newStream, code, 1);
        Catalog small(host);
        fixture::buildClientCatalog(small, 5, 1);
        writeCatalogFile(target, writeCatalogStream(small, StreamRange::Tree), code, 2);
        oldFile = fileBytes(target);
    }

    // rekey reads the large catalog and writes it over the target; check
    // does the reading alone. The kills aim at the write: between the time
    // check takes and a little more than rekey takes.
    const QStringList arguments = {QStringLiteral("rekey"),      source, target, QStringLiteral("--code"), code,
                                   QStringLiteral("--new-code"), code};
    const qint64 readSpan = timedRun({QStringLiteral("check"), source});
    const qint64 fullSpan = std::max(timedRun(arguments), readSpan + 5);
    ASSERT_EQ(readCatalogFile(target, code).stream, newStream);

    std::mt19937 random(20240613);
    std::uniform_int_distribution<qint64> moment(readSpan * 9 / 10, fullSpan * 11 / 10);
    int old = 0;
    int complete = 0;
    int leftOvers = 0;
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        QFile::remove(target);
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(oldFile);
        }
        QProcess save;
        save.start(QStringLiteral(CORVANE_CLI), arguments);
        ASSERT_TRUE(save.waitForStarted());
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        save.kill();
        ASSERT_TRUE(save.waitForFinished(120'000));

        leftOvers += temporaryFiles(dir.path()).isEmpty() ? 0 : 1;
        const QByteArray now = fileBytes(target);
        if (now == oldFile) {
            ++old;
            continue;
        }
        const DecodedCatalogFile decoded = readCatalogFile(target, code);
        ASSERT_TRUE(decoded.codeMatches) << "the file is neither the old catalog nor the new one";
        ASSERT_EQ(decoded.stream, newStream) << "the file is neither the old catalog nor the new one";
        ++complete;
    }
    RecordProperty("old", old);
    RecordProperty("complete", complete);
    RecordProperty("left_overs", leftOvers);

    // Whatever the killed saves left behind goes with the next save.
    QProcess last;
    last.start(QStringLiteral(CORVANE_CLI), arguments);
    ASSERT_TRUE(last.waitForFinished(120'000));
    ASSERT_EQ(last.exitCode(), 0);
    QStringList present = QDir(dir.path()).entryList(QDir::Files);
    present.sort();
    EXPECT_EQ(present, (QStringList{QStringLiteral("большой.crvn"), QStringLiteral("клиенты.crvn")}));
}

} // namespace
