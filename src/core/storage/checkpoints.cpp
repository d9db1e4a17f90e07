#include "checkpoints.h"

#include "catalog/session.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/regional.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvane {
namespace {

void ensureFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw Error(QStringLiteral("Не удалось создать папку \"%1\"").arg(path));
}

} // namespace

Checkpoints::Checkpoints(Session& session, QObject* parent) : QObject(parent), session_(session) {}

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
    return path;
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
    const QString path = snapshotPath(paths::workFolder(), counter_ + 1);
    // A file left from an earlier run is replaced; the save itself is
    // atomic, so a failed save leaves the counter and the old file alone.
    session_.saveCatalogFile(path, StreamRange::Tree);
    setCounter(counter_ + 1);
}

void Checkpoints::undo()
{
    if (counter_ <= 0)
        return;
    session_.replaceCatalogWithFile(snapshotPath(paths::workFolder(), counter_));
    setCounter(counter_ - 1);
}

bool Checkpoints::restoreFromCheckpoint()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Открытие контрольной точки");
    options.filter = QStringLiteral("Контрольные точки (*.crvn)");
    options.defaultSuffix = QStringLiteral("crvn");
    options.directory = paths::checkpointFolder();
    const QStringList files = session_.host().chooseFilesToOpen(options);
    if (files.isEmpty())
        return false;
    session_.replaceCatalogWithFile(files.first());
    CatalogTree& tree = session_.catalog().tree();
    tree.select(tree.firstRoot());
    session_.showElement();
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
