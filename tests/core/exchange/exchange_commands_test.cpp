// Imports into the open catalog take an undo snapshot, so "Отмена" takes a
// whole import back; the vCard import asks for its match key first; the
// duplicate list names clients by Id and survives an undo.
#include "exchange/csv_import.h"
#include "exchange/exchange_commands.h"
#include "platform/error.h"
#include "support/catalog_fixture.h"
#include "support/workspace_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

const QString kContacts = QStringLiteral(CORVANE_TEST_DATA "/vcard/contacts_30.vcf");

struct ExchangeFixture : ::testing::Test, corvane::testing::WorkspaceFixture
{
    QTemporaryDir folder;
    ExchangeCommands& exchange = ws.exchange();

    ExchangeFixture()
    {
        ws.checkpoints().prepareWorkFolders();
        ws.csvImport().savedSchemas() = SavedSchemas(folder.filePath(QStringLiteral("schemas.json")));
    }
    QString file(const QByteArray& bytes, const QString& name)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    bool importVcard(const QString& path, int answer)
    {
        host.filesToOpen.enqueue({path});
        if (answer >= 0)
            host.answers.enqueue(answer);
        return exchange.importVcard();
    }
    TreeNode* top() { return tree.firstRoot(); }
};

TEST_F(ExchangeFixture, VcardImportAsksTheKeyAndUndoTakesItBack)
{
    const QString empty = corvane::testing::dumpTree(catalog);
    ASSERT_TRUE(importVcard(kContacts, int(ClientIntake::MatchKey::Phone)));
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(ws.checkpoints().snapshotCount(), 1);
    EXPECT_TRUE(host.informations.constLast().contains(QStringLiteral("Добавлено: 2")));
    const QString once = corvane::testing::dumpTree(catalog);

    // The second time, matched by phone, nothing is added.
    tree.select(root);
    ASSERT_TRUE(importVcard(kContacts, int(ClientIntake::MatchKey::Phone)));
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_TRUE(host.informations.constLast().contains(QStringLiteral("Добавлено: 0")));
    // The question offers the key chosen last time; a cancelled question
    // does not change it.
    ASSERT_EQ(host.questions.size(), 2);
    EXPECT_EQ(host.questions[0].preselected, int(ClientIntake::MatchKey::None));
    EXPECT_EQ(host.questions[1].preselected, int(ClientIntake::MatchKey::Phone));
    tree.select(root);
    EXPECT_FALSE(importVcard(kContacts, -1));
    EXPECT_EQ(host.questions.constLast().preselected, int(ClientIntake::MatchKey::Phone));

    // Without a key both cards come in again; "Отмена" takes that back, then
    // the first import.
    tree.select(root);
    ASSERT_TRUE(importVcard(kContacts, int(ClientIntake::MatchKey::None)));
    EXPECT_EQ(root->childCount(), 4);
    ws.checkpoints().undo();
    ws.checkpoints().undo();
    EXPECT_EQ(corvane::testing::dumpTree(catalog), once);
    ws.checkpoints().undo();
    EXPECT_EQ(corvane::testing::dumpTree(catalog), empty);
}

TEST_F(ExchangeFixture, VcardImportThatDoesNotHappenLeavesNoSnapshot)
{
    const QString before = corvane::testing::dumpCatalog(catalog);
    // The key question closed without an answer.
    EXPECT_FALSE(importVcard(kContacts, -1));
    // A file that is no vCard file.
    const QString broken = file("BEGIN:VCARD\r\nFN:A\r\n", QStringLiteral("broken.vcf"));
    EXPECT_THROW(importVcard(broken, 0), Error);
    // A client selected instead of a group.
    TreeNode* client = build.client(root, QStringLiteral("Клиент"));
    tree.select(client);
    const QString withClient = corvane::testing::dumpCatalog(catalog);
    EXPECT_FALSE(exchange.importVcardFile(kContacts, ClientIntake::MatchKey::None));
    EXPECT_EQ(host.warnings.size(), 1);
    EXPECT_EQ(corvane::testing::dumpCatalog(catalog), withClient);
    EXPECT_NE(before, withClient);
    EXPECT_EQ(ws.checkpoints().snapshotCount(), 0);
    EXPECT_FALSE(catalog.isModified());
}

TEST_F(ExchangeFixture, TableImportCanBeUndone)
{
    const QString before = corvane::testing::dumpTree(catalog);
    const QString table = file("Фамилия;Имя\r\nИванов;Пётр\r\nПетров;Иван\r\n", QStringLiteral("table.csv"));
    host.filesToOpen.enqueue({table});
    ASSERT_TRUE(ws.csvImport().start());
    EXPECT_EQ(ws.csvImport().run(), 2);
    EXPECT_TRUE(ws.csvImport().lastRunImported());
    EXPECT_EQ(ws.checkpoints().snapshotCount(), 1);
    ws.checkpoints().undo();
    EXPECT_EQ(corvane::testing::dumpTree(catalog), before);

    // A run into a group that is gone imports nothing and says so.
    tree.select(tree.firstRoot());
    host.filesToOpen.enqueue({table});
    ASSERT_TRUE(ws.csvImport().start());
    ws.session().newEmptyCatalog();
    EXPECT_EQ(ws.csvImport().run(), 0);
    EXPECT_FALSE(ws.csvImport().lastRunImported());
    EXPECT_EQ(ws.checkpoints().snapshotCount(), 0);
}

TEST_F(ExchangeFixture, DuplicateListNamesClientsThatOutliveAnUndo)
{
    auto client = [&](const QString& name, const QString& phone) {
        TreeNode* node = build.client(root, name);
        QStringList lines(86);
        lines[7] = phone;
        build.record(node).payload = CardEditor::joinLines(lines);
        return node;
    };
    client(QStringLiteral("Иванов Пётр"), QStringLiteral("8 900 123-45-67"));
    client(QStringLiteral("Сидоров"), QStringLiteral("8 900 000-00-00"));
    client(QStringLiteral("Иванов П."), QStringLiteral("+7 (900) 123-45-67"));
    tree.select(nullptr);
    const std::vector<ExchangeCommands::Found> found = exchange.findDuplicates();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].paths,
              (QStringList{QStringLiteral("UP:Корень:Иванов Пётр"), QStringLiteral("UP:Корень:Иванов П.")}));

    // An edit and its undo rebuild every record and node; the Ids still
    // find both clients, and a merge acts on them.
    tree.select(root);
    ws.editor().createElement(kind::Client, TreeEditor::Place::LevelBelow);
    ws.checkpoints().undo();
    ASSERT_NE(exchange.nodeOf(found[0].ids[1]), nullptr);
    const auto cards = exchange.cards(found[0].ids);
    TreeNode* kept = exchange.merge(found[0].ids, 0, DuplicateMerge::defaultChoice(cards, 0));
    EXPECT_EQ(kept->text(), QStringLiteral("Иванов Пётр"));
    EXPECT_EQ(exchange.nodeOf(found[0].ids[1]), nullptr);
    EXPECT_FALSE(exchange.goTo(found[0].ids[1]));
    EXPECT_TRUE(exchange.goTo(found[0].ids[0]));
    EXPECT_EQ(tree.selected(), kept);
    // The list is stale now: merging the same group again is refused.
    EXPECT_THROW(exchange.merge(found[0].ids, 0, DuplicateMerge::defaultChoice(cards, 0)), Error);
}

} // namespace
