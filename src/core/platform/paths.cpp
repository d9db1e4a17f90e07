/*
 * Finds the user's work folders and the installed data files. dataRoots() builds an ordered list
 * of search roots, and dataFile() returns the first root where the file exists, so an earlier root
 * shadows a later one. dataFolderCandidates() joins the same list for messages.
 */
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef CORVANE_SOURCE_DATA_DIR
// An empty default adds no build-tree root, since empty folders are skipped below.
#define CORVANE_SOURCE_DATA_DIR ""
#endif
#ifndef CORVANE_BUILD_DATA_DIR
#define CORVANE_BUILD_DATA_DIR ""
#endif

namespace corvane::paths {
namespace {

QStringList dataRoots()
{
    QStringList roots;
    const QString overridden = qEnvironmentVariable("CORVANE_DATA_DIR");
    if (!overridden.isEmpty())
        roots << overridden;
    for (const QString& location : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        roots << location + QStringLiteral("/corvane/data");
    // applicationDirPath() needs an application object, so without one this root is left out.
    if (QCoreApplication::instance())
        roots << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/corvane/data");
    // A build tree: files generated at build time (templates), then the
    // source tree's own data.
    for (const QString& folder : {QStringLiteral(CORVANE_BUILD_DATA_DIR), QStringLiteral(CORVANE_SOURCE_DATA_DIR)}) {
        if (!folder.isEmpty())
            roots << folder;
    }
    return roots;
}

} // namespace

QString workFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/CORVANE/");
}

QString checkpointFolder()
{
    return workFolder() + QStringLiteral("checkpoints/");
}

QString dataFile(const QString& relative)
{
    for (const QString& root : dataRoots()) {
        const QFileInfo info(root + QLatin1Char('/') + relative);
        if (info.exists())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return {};
}

QString dataFolderCandidates()
{
    return dataRoots().join(QStringLiteral(", "));
}

QString defaultAccessCode()
{
    const QString code = qEnvironmentVariable("CORVANE_DEFAULT_CODE");
    // An empty variable counts as unset.
    return code.isEmpty() ? QStringLiteral("CRVN") : code;
}

} // namespace corvane::paths
