// corvane_crash_helper MODE FOLDER CLIENTS [ROUNDS]: the desktop program's
// writes of a large catalog, in a loop, for tests that kill it at random
// moments. MODE is save (the catalog file), checkpoint (a dated checkpoint
// of a fixed moment, so every round replaces the same file) or snapshot (an
// undo snapshot written in the background, waited for and undone). The
// rounds alternate between two versions of the catalog, whose streams are
// left in FOLDER/a.stream and FOLDER/b.stream before "ready" is printed:
// every catalog file found afterwards must hold one of them, whole.
// ROUNDS 0 (the default) runs until killed. Exit codes: 0 done, 1 usage,
// 2 a write failed, 3 undo brought back something else.
#include "catalog/session.h"
#include "platform/error.h"
#include "storage/catalog_stream.h"
#include "storage/checkpoints.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <cstdio>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

bool saveBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const QStringList modes = {QStringLiteral("save"), QStringLiteral("checkpoint"), QStringLiteral("snapshot")};
    if (args.size() < 3 || args.size() > 4 || !modes.contains(args[0])) {
        std::fputs("usage: corvane_crash_helper save|checkpoint|snapshot FOLDER CLIENTS [ROUNDS]\n", stderr);
        return 1;
    }
    const QString mode = args[0];
    const QDir folder(args[1]);
    const int clients = args[2].toInt();
    const int rounds = args.size() > 3 ? args[3].toInt() : 0;
    // The work folder (snapshots, checkpoints) lies inside FOLDER.
    qputenv("HOME", folder.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("home/share")).toUtf8());
    QCoreApplication app(argc, argv);

    try {
        fixture::ScriptedHost host;
        Session session(host);
        Checkpoints checkpoints(session);
        checkpoints.prepareWorkFolders();
        Catalog& catalog = session.catalog();
        fixture::buildClientCatalog(catalog, clients);
        const QString names[2] = {QStringLiteral("Вариант А"), QStringLiteral("Вариант Б")};
        auto name = [&](const QString& text) {
            // The node's record may be a new one after an undo.
            catalog.recordOf(catalog.tree().firstRoot()->child(0)->child(0)).name = text;
        };
        QByteArray versions[2];
        for (int version = 0; version < 2; ++version) {
            name(names[version]);
            versions[version] = writeCatalogStreamForFile(catalog, StreamRange::Tree);
        }
        if (!QFile::exists(folder.filePath(QStringLiteral("a.stream"))) &&
            !(saveBytes(folder.filePath(QStringLiteral("a.stream")), versions[0]) &&
              saveBytes(folder.filePath(QStringLiteral("b.stream")), versions[1])))
            return 2;
        std::puts("ready");
        std::fflush(stdout);

        const QString target = folder.filePath(QStringLiteral("catalog.crvn"));
        for (int round = 0; rounds == 0 || round < rounds; ++round) {
            const int version = round % 2;
            name(names[version]);
            if (mode == QLatin1String("save")) {
                session.saveCatalogFile(target, StreamRange::Tree);
            } else if (mode == QLatin1String("checkpoint")) {
                checkpoints.makeCheckpoint();
            } else {
                checkpoints.saveUndoSnapshot();
                checkpoints.waitForSnapshots();
                // Another change, so that undo has something to take back.
                name(QStringLiteral("Изменено"));
                checkpoints.undo();
                if (writeCatalogStreamForFile(catalog, StreamRange::Tree) != versions[version])
                    return 3;
            }
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    return 0;
}
