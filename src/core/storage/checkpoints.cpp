#include "checkpoints.h"

#include "catalog/session.h"
#include "catalog_stream.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/regional.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>

namespace corvane {
namespace {

void ensureFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw Error(QStringLiteral("Не удалось создать папку \"%1\"").arg(path));
}

int retentionSetting(const char* variable, const QString& key, int fallback)
{
    bool ok = false;
    int value = qEnvironmentVariableIntValue(variable, &ok);
    if (!ok) {
        const QVariant stored = QSettings().value(key);
        value = stored.toInt(&ok);
    }
    return ok && value >= 0 ? value : fallback;
}

struct CheckpointFile
{
    QString path;
    QDateTime moment;
};

} // namespace

Checkpoints::Retention Checkpoints::retention()
{
    Retention defaults;
    return {retentionSetting("CORVANE_CHECKPOINT_DAYS", QStringLiteral("checkpoints/days"), defaults.keepDays),
            retentionSetting("CORVANE_CHECKPOINT_KEEP", QStringLiteral("checkpoints/keep"), defaults.keepOlder)};
}

int Checkpoints::pruneCheckpoints(const QString& checkpointFolder, const QDateTime& now, Retention retention)
{
    static const QRegularExpression name(QStringLiteral(R"(^\d{4}\.\d{2}\.\d{2}_\d{2}-\d{2}-\d{2}\.crvn$)"));
    std::vector<CheckpointFile> files;
    QDirIterator it(checkpointFolder, {QStringLiteral("*.crvn")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (!name.match(info.fileName()).hasMatch())
            continue;
        const QDateTime moment = QDateTime::fromString(info.completeBaseName(), QStringLiteral("yyyy.MM.dd_HH-mm-ss"));
        if (moment.isValid())
            files.push_back({info.filePath(), moment});
    }
    if (files.size() <= 1)
        return 0;
    std::sort(files.begin(), files.end(),
              [](const CheckpointFile& a, const CheckpointFile& b) { return a.moment > b.moment; });
    const QDateTime cutoff = now.addDays(-retention.keepDays);
    int older = 0;
    int deleted = 0;
    // The newest stays whatever the settings say: it is the copy just made.
    for (std::size_t i = 1; i < files.size(); ++i) {
        if (files[i].moment >= cutoff)
            continue;
        if (older < retention.keepOlder) {
            ++older;
            continue;
        }
        if (!QFile::remove(files[i].path))
            continue;
        ++deleted;
        // The dated folders (day, month, year) go when they are left empty.
        QDir folder = QFileInfo(files[i].path).dir();
        for (int up = 0; up < 3 && folder.isEmpty(); ++up) {
            const QString gone = folder.dirName();
            if (!folder.cdUp() || !folder.rmdir(gone))
                break;
        }
    }
    return deleted;
}

Checkpoints::Checkpoints(Session& session, QObject* parent) : QObject(parent), session_(session)
{
    // The command that took the snapshot has long gone on; the user learns
    // of the failure, and undo still works from the copy in memory.
    checkpointWriter_.setFailureHandler([this](int, const QString& reason) {
        QMetaObject::invokeMethod(
            this,
            [this, reason] {
                session_.host().showWarning(
                    QStringLiteral("Не удалось записать контрольную точку: %1").arg(reason));
            },
            Qt::QueuedConnection);
    });
    writer_.setFailureHandler([this](int, const QString& reason) {
        QMetaObject::invokeMethod(
            this,
            [this, reason] {
                session_.host().showWarning(
                    QStringLiteral("Не удалось записать снимок для отмены: %1\n\"Отмена\" вернет каталог из копии в "
                                   "памяти.")
                        .arg(reason));
            },
            Qt::QueuedConnection);
    });
}

void Checkpoints::prepareWorkFolders()
{
    ensureFolder(paths::workFolder());
    ensureFolder(paths::checkpointFolder());
}

QString Checkpoints::checkpointPath(const QString& checkpointFolder, const QDateTime& moment)
{
    const QDate day = moment.date();
    QString folder = checkpointFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + day.toString(QStringLiteral("yyyy")) + QLatin1Char('/') + day.toString(QStringLiteral("yyyy.MM")) +
           QLatin1Char('/') + day.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('/') +
           moment.toString(QStringLiteral("yyyy.MM.dd_HH-mm-ss")) + QStringLiteral(".crvn");
}

QString Checkpoints::snapshotPath(const QString& workFolder, int number)
{
    QString folder = workFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("back_%1_copy.crvn").arg(number);
}

QString Checkpoints::makeCheckpoint()
{
    const QString path = checkpointPath(paths::checkpointFolder(), session_.host().now());
    ensureFolder(QFileInfo(path).absolutePath());
    session_.saveCatalogFile(path, StreamRange::Tree);
    // Only after the new copy is safely written; a failed save throws first.
    pruneCheckpoints(paths::checkpointFolder(), session_.host().now(), retention());
    return path;
}

void Checkpoints::makeCheckpointBehind()
{
    const QString path = checkpointPath(paths::checkpointFolder(), session_.host().now());
    ensureFolder(QFileInfo(path).absolutePath());
    // Pruned before the new one is in place: the retention then keeps at
    // most one older checkpoint more until the next prune.
    pruneCheckpoints(paths::checkpointFolder(), session_.host().now(), retention());
    // One number for every checkpoint: a newer one still waiting replaces
    // the older, which the newer holds anyway.
    checkpointWriter_.write(0, path, session_.catalog().detachedCopy(), session_.access(),
                            session_.catalog().newElementId());
}

void Checkpoints::makeCheckpointAndTell()
{
    makeCheckpoint();
    session_.host().showInformation(QStringLiteral("Контрольная точка от ") +
                                    Regional::formatDateTime(session_.host().now()) + QStringLiteral(" создана!"));
}

void Checkpoints::saveUndoSnapshot()
{
    ensureFolder(paths::workFolder());
    const int number = counter_ + 1;
    // Snapshots above this number were undone; their copies are not needed.
    writer_.forgetFrom(number);
    // A file left from an earlier run is replaced by an atomic rename once
    // the new one is complete.
    writer_.write(number, snapshotPath(paths::workFolder(), number), session_.catalog().detachedCopy(),
                  session_.access(), session_.catalog().newElementId());
    snapshotCodes_.resize(std::size_t(counter_));
    snapshotCodes_.push_back(session_.access());
    setCounter(number);
}

void Checkpoints::undo()
{
    if (counter_ <= 0 || (pendingEditsGuard_ && !pendingEditsGuard_()))
        return;
    const QString path = snapshotPath(paths::workFolder(), counter_);
    if (std::shared_ptr<const Catalog> copy = writer_.unwrittenCopy(counter_)) {
        // The very content the file gets: the same writer over the same
        // copy. Written here rather than waited for, and the only way back
        // when the file could not be written.
        const QByteArray stream = writeCatalogStreamForFile(*copy, StreamRange::Tree);
        copy.reset();
        session_.replaceCatalogWithStream(path, stream);
        // Consumed: a write of it not started yet is no longer needed.
        writer_.forgetFrom(counter_);
    } else {
        // Read with the code it was written with: the snapshot is the
        // program's own file, and the code in force may have changed since.
        // It is read before anything is cleared; a failure keeps the counter.
        const CatalogAccess access = std::size_t(counter_) <= snapshotCodes_.size()
                                         ? snapshotCodes_[std::size_t(counter_ - 1)]
                                         : session_.access();
        session_.replaceCatalogWithFileWithAccess(path, access);
    }
    setCounter(counter_ - 1);
}

bool Checkpoints::restoreFromCheckpoint()
{
    if (pendingEditsGuard_ && !pendingEditsGuard_())
        return false;
    FileDialogOptions options;
    options.title = QStringLiteral("Открытие контрольной точки");
    options.filter = QStringLiteral("Контрольные точки (*.crvn)");
    options.defaultSuffix = QStringLiteral("crvn");
    options.directory = paths::checkpointFolder();
    const QStringList files = session_.host().chooseFilesToOpen(options);
    if (files.isEmpty())
        return false;
    auto showFirst = [this] {
        CatalogTree& tree = session_.catalog().tree();
        tree.select(tree.firstRoot());
        session_.showElement();
    };
    // The catalog in memory may hold work no file has: "Отмена" must be able
    // to bring it back. The snapshot is taken only once the checkpoint is
    // known to open, so a checkpoint waiting for its code (it arrives through
    // the code prompt) leaves the catalog and the undo steps as they are.
    const int counterBefore = counter_;
    try {
        if (session_.replaceCatalogWithFile(files.first(), showFirst, [this] { saveUndoSnapshot(); }))
            showFirst();
    } catch (...) {
        // A damaged checkpoint changed nothing; its snapshot is no step back.
        if (counter_ > counterBefore) {
            writer_.forgetFrom(counterBefore + 1);
            snapshotCodes_.resize(std::size_t(counterBefore));
            setCounter(counterBefore);
        }
        throw;
    }
    return true;
}

void Checkpoints::setCounter(int counter)
{
    const bool before = canUndo();
    counter_ = counter;
    if (before != canUndo())
        emit undoAvailableChanged(canUndo());
}

} // namespace corvane
