// The undo snapshot of an open: taken once, before the first change the
// open makes, and never for an open that changed nothing (files skipped,
// or given up at the code prompt).
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "platform/paths.h"
#include "storage/catalog_lifecycle.h"
#include "storage/checkpoints.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

// Members are built in declaration order, and each later one takes the ones above it (session from
// host, checkpoints from session, and so on), so moving a field up would hand a constructor a
// member not yet built.
struct OpenFixture
{
    QTemporaryDir dir;
    ScriptedHost host;
    Session session{host};
    Checkpoints checkpoints{session};
    TreeEditor editor{session, checkpoints};
    CatalogLifecycle lifecycle{session, checkpoints, editor};
    CatalogTree& tree = session.catalog().tree();

    // Each case gets a fresh fixture, but the work folder is shared by all of them, so it is
    // cleared first; otherwise snapshot 1 from an earlier case would make snapshotOnDisk true for
    // a case that took none.
    OpenFixture()
    {
        QDir(paths::workFolder()).removeRecursively();
        checkpoints.prepareWorkFolders();
        session.buildStartupCatalog();
        // The added client gives the open something to be undone back to, and clearing the
        // modified flag starts every case from an unchanged catalog.
        CatalogBuilder(session.catalog()).client(tree.firstRoot(), QStringLiteral("мой клиент"));
        session.catalog().clearModified();
    }
    // One entry per node in tree order, written as level(n) dots before its text: a node at level
    // 1 named "мой клиент" reads ".мой клиент". Comparing these strings shows whether the open
    // changed the tree.
    QString names() const
    {
        QStringList parts;
        for (TreeNode* n : tree.nodesInOrder())
            parts << QString(CatalogTree::level(n), QLatin1Char('.')) + n->text();
        return parts.join(QLatin1Char(' '));
    }
    // A separate session writes the file, so the fixture's catalog and host stay untouched. The
    // root record is renamed so that an attached file shows up in names(); with no code given, the
    // file opens without a prompt in the cases below.
    QString catalogFile(const QString& name, const QString& code = QString())
    {
        ScriptedHost otherHost;
        Session other(otherHost);
        other.buildStartupCatalog();
        other.catalog().recordOf(other.catalog().tree().firstRoot()).name = name;
        other.setAccessCode(code);
        const QString path = dir.filePath(name + QStringLiteral(".crvn"));
        other.saveCatalogFile(path, StreamRange::Tree);
        return path;
    }
    // Snapshot files are written behind the commands: wait for them first.
    bool snapshotOnDisk()
    {
        checkpoints.waitForSnapshots();
        return QFile::exists(Checkpoints::snapshotPath(paths::workFolder(), 1));
    }
};

// Cancelled and CodeGiven both expect an open that stops at the code prompt; the test then gives
// up or answers it.
enum class Prompt { None, Cancelled, CodeGiven };

struct Case
{
    const char* name;
    // Runs the open, up to the code prompt when there is one.
    std::function<void(OpenFixture&)> open;
    Prompt prompt;
    // How many undo snapshots the whole case, prompt included, must leave: 0 or 1.
    int snapshots;
};

const Case kCases[] = {
    {"attach: only files of another kind",
     [](OpenFixture& f) {
         QFile text(f.dir.filePath(QStringLiteral("заметки.txt")));
         ASSERT_TRUE(text.open(QIODevice::WriteOnly));
         f.lifecycle.openFiles({text.fileName()});
     },
     Prompt::None, 0},
    {"attach: one file given up at the prompt",
     [](OpenFixture& f) { f.lifecycle.openFiles({f.catalogFile(QStringLiteral("Чужой"), QStringLiteral("тайна"))}); },
     Prompt::Cancelled, 0},
    {"attach: one file whose code comes later",
     [](OpenFixture& f) { f.lifecycle.openFiles({f.catalogFile(QStringLiteral("Чужой"), QStringLiteral("тайна"))}); },
     Prompt::CodeGiven, 1},
    {"attach: one readable file",
     [](OpenFixture& f) { f.lifecycle.openFiles({f.catalogFile(QStringLiteral("Свой"))}); }, Prompt::None, 1},
    {"attach: a file given up and a readable one",
     [](OpenFixture& f) {
         // Giving up the first file does not cancel the snapshot that the readable second file
         // causes, so this case expects one.
         f.lifecycle.openFiles(
             {f.catalogFile(QStringLiteral("Чужой"), QStringLiteral("тайна")), f.catalogFile(QStringLiteral("Свой"))});
     },
     Prompt::Cancelled, 1},
    {"open in place: the file given up at the prompt",
     [](OpenFixture& f) {
         f.host.filesToOpen.enqueue({f.catalogFile(QStringLiteral("Чужой"), QStringLiteral("тайна"))});
         f.lifecycle.openNewCatalog();
     },
     Prompt::Cancelled, 0},
    {"open in place: the code comes later",
     [](OpenFixture& f) {
         f.host.filesToOpen.enqueue({f.catalogFile(QStringLiteral("Чужой"), QStringLiteral("тайна"))});
         f.lifecycle.openNewCatalog();
     },
     Prompt::CodeGiven, 1},
};

TEST(OpenSnapshot, TakenOnlyWhenTheOpenChangesSomething)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        OpenFixture f;
        const QString before = f.names();
        c.open(f);
        // The prompt must still be waiting after open() returns; only then is it cancelled or
        // answered with the right code.
        if (c.prompt != Prompt::None) {
            ASSERT_FALSE(f.session.fileWaitingForCode().isEmpty());
            if (c.prompt == Prompt::Cancelled)
                f.session.cancelCodePrompt();
            else
                ASSERT_TRUE(f.session.retryWithCode(QStringLiteral("тайна")));
        }
        EXPECT_EQ(f.checkpoints.snapshotCount(), c.snapshots);
        // Waits for the background snapshot writes, so the file on disk must agree with the count.
        EXPECT_EQ(f.snapshotOnDisk(), c.snapshots > 0);
        // An open that took no snapshot must also have left the tree exactly as it was.
        if (c.snapshots == 0) {
            EXPECT_EQ(f.names(), before);
            continue;
        }
        // The snapshot holds the catalog as it was before the open.
        EXPECT_NE(f.names(), before);
        // Undo restores the snapshot, so the tree must match what it was before the open.
        f.checkpoints.undo();
        EXPECT_EQ(f.names(), before);
    }
}

} // namespace
