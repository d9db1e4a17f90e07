// Undo snapshots written behind the user's back: whichever way "Отмена"
// finds a snapshot (its complete file, or the copy in memory while the file
// is still being written or could not be written), the tree and the cards
// come back exactly as they were before the command.
#include "catalog/images.h"
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "platform/paths.h"
#include "storage/catalog_file.h"
#include "storage/checkpoints.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

struct UndoFixture
{
    fixture::ScriptedHost host;
    Session session{host};
    Checkpoints checkpoints{session};
    TreeEditor editor{session, checkpoints};
    Catalog& catalog = session.catalog();
    CatalogTree& tree = catalog.tree();

    UndoFixture()
    {
        QDir(paths::workFolder()).removeRecursively();
        checkpoints.prepareWorkFolders();
        // Clients with full cards and notes, and an alias, so that chains,
        // payloads and alias nodes all have to come back.
        fixture::buildClientCatalog(catalog, 300, 3);
        fixture::CatalogBuilder build(catalog);
        TreeNode* groups = tree.firstRoot();
        build.alias(groups->child(2), groups->child(0)->child(0));
        tree.select(groups->child(1)->child(5));
    }
    ~UndoFixture() { checkpoints.snapshotWriter().hold(false); }

    // Tree, records and chains by content, the selection left out: a catalog
    // brought back from a snapshot is read at a new root, and its record
    // indexes need not be the old ones.
    QString content()
    {
        TreeNode* selected = tree.selected();
        tree.select(nullptr);
        const QString dump = fixture::dumpTree(catalog);
        tree.select(selected);
        return dump;
    }
};

struct Command
{
    const char* name;
    std::function<void(UndoFixture&)> run;
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> all = {
        {"delete",
         [](UndoFixture& f) {
             f.editor.remove();
         }},
        {"cut",
         [](UndoFixture& f) {
             f.editor.cut();
         }},
        {"paste",
         [](UndoFixture& f) {
             TreeNode* target = f.tree.selected();
             f.tree.select(f.tree.firstRoot()->child(0)); // a whole group with its clients
             f.editor.copy();
             f.tree.select(target);
             f.editor.paste();
         }},
        {"duplicate",
         [](UndoFixture& f) {
             f.editor.duplicate();
         }},
    };
    return all;
}

// Edits the cards and names of clients the command did not touch, in
// place, the way the card editor changes a record: the snapshot copy shares
// these values and must not see the change.
void editOtherCards(UndoFixture& f)
{
    TreeNode* other = f.tree.firstRoot()->child(0)->child(3);
    Tos& record = f.catalog.recordOf(other);
    record.payload->append("Новая строка\r\n");
    (*record.payload)[2] = 'X';
    record.name[0] = QChar(u'Ж');
    f.catalog.table()[record.next].payload->replace("Заметка", "Запись");
    f.tree.setText(other, record.name);
}

} // namespace

TEST(UndoSnapshot, EveryDestructiveCommandIsUndoneExactlyFromTheFileOrFromMemory)
{
    // File: the snapshot is complete before "Отмена". Memory: "Отмена" is
    // pressed while the write has not even started.
    for (const bool beforeTheFile : {false, true}) {
        for (const Command& command : commands()) {
            SCOPED_TRACE(std::string(command.name) + (beforeTheFile ? " before the file" : " from the file"));
            UndoFixture f;
            f.checkpoints.snapshotWriter().hold(beforeTheFile);
            const QString before = f.content();
            const QString path = Checkpoints::snapshotPath(paths::workFolder(), 1);

            command.run(f);
            ASSERT_NE(f.content(), before) << "the command changed nothing";
            editOtherCards(f);
            if (beforeTheFile) {
                EXPECT_EQ(f.checkpoints.snapshotWriter().pendingCount(), 1);
                EXPECT_FALSE(QFile::exists(path));
            } else {
                f.checkpoints.waitForSnapshots();
                ASSERT_TRUE(QFile::exists(path));
            }
            ASSERT_TRUE(f.checkpoints.canUndo());

            f.checkpoints.undo();
            EXPECT_EQ(f.content(), before);
            EXPECT_FALSE(f.checkpoints.canUndo());
            EXPECT_TRUE(f.host.errors.isEmpty());
            // The write undo made unnecessary is dropped, not left waiting.
            EXPECT_EQ(f.checkpoints.snapshotWriter().pendingCount(), 0);
        }
    }
}

TEST(UndoSnapshot, SnapshotsWaitingInARowAreUndoneNewestFirst)
{
    UndoFixture f;
    f.checkpoints.snapshotWriter().hold(true);
    std::vector<QString> states;
    for (int i = 0; i < 3; ++i) {
        states.push_back(f.content());
        f.editor.remove();
        editOtherCards(f);
    }
    EXPECT_EQ(f.checkpoints.snapshotWriter().pendingCount(), 3);

    // The newest from memory; then the writer goes on and the older ones
    // come from their files.
    f.checkpoints.undo();
    EXPECT_EQ(f.content(), states[2]);
    f.checkpoints.snapshotWriter().hold(false);
    f.checkpoints.waitForSnapshots();
    EXPECT_TRUE(QFile::exists(Checkpoints::snapshotPath(paths::workFolder(), 2)));
    EXPECT_FALSE(QFile::exists(Checkpoints::snapshotPath(paths::workFolder(), 3))); // undone before written
    f.checkpoints.undo();
    EXPECT_EQ(f.content(), states[1]);

    // A new snapshot takes the freed number: its own content, not the old.
    f.editor.duplicate();
    const QString afterDuplicate = f.content();
    f.editor.remove();
    f.checkpoints.undo();
    EXPECT_EQ(f.content(), afterDuplicate);
    f.checkpoints.undo();
    EXPECT_EQ(f.content(), states[1]);
    f.checkpoints.undo();
    EXPECT_EQ(f.content(), states[0]);
    EXPECT_FALSE(f.checkpoints.canUndo());
}

TEST(UndoSnapshot, ASnapshotThatCannotBeWrittenIsReportedAndUndoneFromMemory)
{
    UndoFixture f;
    // A folder where the file belongs: the final rename cannot replace it.
    ASSERT_TRUE(QDir().mkpath(Checkpoints::snapshotPath(paths::workFolder(), 1) + QStringLiteral("/inside")));
    const QString before = f.content();
    f.editor.remove();
    ASSERT_TRUE(fixture::waitUntil([&] { return !f.host.warnings.isEmpty(); }));
    EXPECT_TRUE(f.host.warnings.front().startsWith(QStringLiteral("Не удалось записать снимок для отмены")))
        << f.host.warnings.front().toStdString();
    EXPECT_EQ(f.checkpoints.snapshotWriter().pendingCount(), 0);

    f.checkpoints.undo();
    EXPECT_EQ(f.content(), before);
    EXPECT_TRUE(f.host.errors.isEmpty());
    // No temporary file of the failed write stays next to the snapshot.
    EXPECT_EQ(QDir(paths::workFolder()).entryList({QStringLiteral("*.corvane-save")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST(UndoSnapshot, QuittingWithWritesWaitingLeavesNoHalfWrittenFile)
{
    {
        UndoFixture f;
        f.checkpoints.snapshotWriter().hold(true);
        f.editor.remove();
        f.editor.remove();
        // The writer is let go and the program quits at once: what was not
        // started is dropped, what was started is finished.
        f.checkpoints.snapshotWriter().hold(false);
    }
    const QStringList left = QDir(paths::workFolder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.endsWith(QStringLiteral(".corvane-save")));
        EXPECT_TRUE(readCatalogFile(QDir(paths::workFolder()).filePath(name), paths::defaultAccessCode()).codeMatches);
    }
}
