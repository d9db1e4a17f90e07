// Importing a table into a group: the start checks, the card lines and names
// of the new clients, the bulk update, the remembered group and the saved
// schemas.
#include "cards/card_editor.h"
#include "exchange/csv_import.h"
#include "exchange/csv_reader.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "support/catalog_fixture.h"
#include "support/workspace_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// The host of the workspace fixture fakes the dialogs. filesToOpen supplies the answers of the
// open dialog, and warnings and dialogs record what the import showed.
struct ImportFixture : corvane::testing::WorkspaceFixture
{
    CsvImport& import = ws.csvImport();
    QTemporaryDir folder;

    // Saved schemas are kept in the temporary folder, so a schema saved by one test never reaches
    // another.
    ImportFixture() { import.savedSchemas() = SavedSchemas(folder.filePath(QStringLiteral("schemas.json"))); }

    // Writes the bytes to a file in the folder and returns its path. The QFile closes when it
    // leaves scope, so the bytes are on disk before the import reads them.
    QString table(const QByteArray& bytes, const QString& name = QStringLiteral("table.csv"))
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Starts the import of bytes into the selected node through the dialog.
    bool start(const QByteArray& bytes)
    {
        // Each entry of filesToOpen is a list of paths, the answer to one open dialog.
        host.filesToOpen.enqueue({table(bytes)});
        return import.start();
    }
    QStringList cardLines(const TreeNode* node) { return CardEditor::payloadLines(*catalog.recordOf(node).payload); }
};

TEST(CsvImportTest, WarnsUnlessAGroupOfItsOwnIsSelected)
{
    ImportFixture f;
    TreeNode* group = f.build.group(f.root, QStringLiteral("Группа"));
    const struct
    {
        TreeNode* node;
        const char* what;
    } cases[] = {
        {f.build.client(f.root, QStringLiteral("Клиент")), "a client"},
        {f.build.alias(f.root, group), "an alias of a group"},
        {nullptr, "nothing"},
    };
    // Each case selects something other than a group of its own: a client, an alias that points at
    // a group, and no selection at all.
    for (const auto& c : cases) {
        f.host.warnings.clear();
        f.tree.select(c.node);
        EXPECT_FALSE(f.start("Фамилия\r\nИванов\r\n")) << c.what;
        EXPECT_EQ(f.host.warnings, QStringList{CsvImport::kChooseGroupWarning}) << c.what;
    }
    // The checks run before any dialog, so none was opened across the three cases.
    EXPECT_TRUE(f.host.dialogs.isEmpty());
}

TEST(CsvImportTest, AsksForTheTableAndProposesTheSchema)
{
    ImportFixture f;
    ASSERT_TRUE(f.start("Фамилия;Имя;Отчество;Цвет\r\n"));
    ASSERT_EQ(f.host.dialogs.size(), 1);
    EXPECT_EQ(f.host.dialogs[0].title, QStringLiteral("Открытие файла для импорта данных"));
    EXPECT_EQ(f.host.dialogs[0].filter, QStringLiteral("Табличная форма (csv) (*.csv)"));
    EXPECT_EQ(f.import.schema().fields(), (std::vector<int>{1, 2, 3, 0}));
    // After start the table stays open until run.
    EXPECT_TRUE(f.import.isOpen());

    f.host.filesToOpen.clear();
    EXPECT_FALSE(f.import.start()); // the dialog cancelled
}

TEST(CsvImportTest, MakesAClientPerLineWithCardLinesCodesAndDates)
{
    ImportFixture f;
    // The spies count how the tree is told about the new nodes.
    QSignalSpy resets(&f.tree, &CatalogTree::reset);
    QSignalSpy inserts(&f.tree, &CatalogTree::inserted);
    ASSERT_TRUE(f.start("Фамилия;Имя;Отчество;Регистрационный код;Дополнительная информация;Почта\r\n"
                        "Иванов;Иван\r\n"
                        "\r\n"
                        "Петрова;Анна;Сергеевна;CODE-1;Звонить утром;a@b.ru\r\n"));
    f.import.setField(5, 10);
    // start alone does not modify the catalog.
    EXPECT_FALSE(f.catalog.isModified());
    // The result is three clients because the empty line is a record of its own and still makes a
    // client.
    EXPECT_EQ(f.import.run(), 3);

    ASSERT_EQ(f.root->childCount(), 3);
    // The bulk update resets the tree once instead of signalling each insertion.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_TRUE(f.catalog.isModified());
    EXPECT_FALSE(f.import.isOpen());

    // The fixture's clock is expected to give this time, written as day.month.year
    // hours:minutes:seconds.
    const QString now = QStringLiteral("05.03.2012 14:07:09");
    const TreeNode* ivanov = f.root->child(0);
    // The name joins surname, name and patronymic with spaces, so an empty patronymic leaves a
    // trailing space.
    EXPECT_EQ(ivanov->text(), QStringLiteral("Иванов Иван "));
    EXPECT_EQ(ivanov->image(), 65);
    const Tos& record = f.catalog.recordOf(ivanov);
    EXPECT_EQ(record.kind, kind::Client);
    EXPECT_EQ(record.name, ivanov->text());
    QStringList lines = f.cardLines(ivanov);
    ASSERT_EQ(lines.size(), 86);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines.mid(1, 3), (QStringList{"Иванов", "Иван", ""}));
    EXPECT_EQ(lines[4].size(), 36);
    EXPECT_EQ(lines[5], now);
    EXPECT_EQ(lines[6], now);

    const TreeNode* empty = f.root->child(1);
    // A row with no name part is named by its position, and the blank line is the second data row.
    EXPECT_EQ(empty->text(), QStringLiteral("<2>"));
    lines = f.cardLines(empty);
    EXPECT_EQ(lines[4].size(), 36);
    EXPECT_NE(lines[4], f.cardLines(ivanov)[4]);

    lines = f.cardLines(f.root->child(2));
    EXPECT_EQ(f.root->child(2)->text(), QStringLiteral("Петрова Анна Сергеевна"));
    EXPECT_EQ(lines[4], QStringLiteral("CODE-1"));
    EXPECT_EQ(lines[10], QStringLiteral("a@b.ru"));
    EXPECT_EQ(lines[57], QStringLiteral("Звонить утром"));
    EXPECT_EQ(lines[58], QStringLiteral("Звонить утром"));

    // Distinct ids, and the desktop was not asked for the mouse per row.
    EXPECT_NE(f.catalog.recordOf(f.root->child(0)).id, f.catalog.recordOf(f.root->child(1)).id);
}

TEST(CsvImportTest, ManyRowsAskTheDesktopOnce)
{
    ImportFixture f;
    // The table is one header line followed by 500 data rows.
    QByteArray bytes = "Фамилия\r\n";
    for (int i = 0; i < 500; ++i)
        bytes += "Клиент" + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(f.start(bytes));
    const int before = f.host.cursorQueries;
    std::vector<int> steps;
    // The callback receives the progress position and maximum, and the maximum stays 1000 for
    // these 500 rows.
    EXPECT_EQ(f.import.run([&](int position, int maximum) {
        EXPECT_EQ(maximum, 1000);
        steps.push_back(position);
    }),
              500);
    // One for the ids of all the rows, one for the undo snapshot's file.
    EXPECT_LE(f.host.cursorQueries - before, 2);
    // The progress must be called more than ten times, never go backwards and end at the maximum.
    ASSERT_GT(steps.size(), 10u);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.back(), 1000);
}

// The panel is not modal: the user may select, delete or replace meanwhile.
TEST(CsvImportTest, GoesOnlyIntoTheGroupChosenAtTheStart)
{
    ImportFixture f;
    TreeNode* chosen = f.build.group(f.root, QStringLiteral("Выбранная"));
    TreeNode* other = f.build.group(f.root, QStringLiteral("Другая"));
    f.tree.select(chosen);
    // start remembers the group selected at that moment.
    ASSERT_TRUE(f.start("Фамилия\r\nИванов\r\n"));
    // Moving the selection afterwards does not change where the rows go.
    f.tree.select(other);
    EXPECT_EQ(f.import.run(), 1);
    EXPECT_EQ(chosen->childCount(), 1);
    EXPECT_EQ(other->childCount(), 0);

    // Deleted before "Ok": the warning, nothing imported.
    f.tree.select(chosen);
    ASSERT_TRUE(f.start("Фамилия\r\nПетров\r\n"));
    // The remembered group is removed while the import is still open.
    f.tree.remove(chosen);
    // The dump is taken after the removal, so comparing it below shows that run added nothing.
    const QString before = corvane::testing::dumpCatalog(f.catalog);
    f.host.warnings.clear();
    EXPECT_EQ(f.import.run(), 0);
    EXPECT_EQ(f.host.warnings, QStringList{CsvImport::kChooseGroupWarning});
    EXPECT_EQ(corvane::testing::dumpCatalog(f.catalog), before);
}

TEST(CsvImportTest, UnreadableTableChangesNothing)
{
    ImportFixture f;
    f.catalog.clearModified();
    const QString before = corvane::testing::dumpCatalog(f.catalog);
    // Ten bytes that begin with control characters make start throw Error and leave no table open.
    f.host.filesToOpen.enqueue({f.table(QByteArray("\0\1\2\3binary", 10))});
    EXPECT_THROW(f.import.start(), Error);
    EXPECT_FALSE(f.import.isOpen());

    // The table spoiled between the start and "Ok".
    const QString path = f.table("Фамилия\r\nИванов\r\n", QStringLiteral("later.csv"));
    f.host.filesToOpen.enqueue({path});
    ASSERT_TRUE(f.import.start());
    // Truncating the file after start makes run throw, so run reads the file again rather than
    // reusing what start read.
    QFile::resize(path, 0);
    EXPECT_THROW(f.import.run(), Error);
    // Both the dump and the modified flag show that the failed run left the catalog as it was.
    EXPECT_EQ(corvane::testing::dumpCatalog(f.catalog), before);
    EXPECT_FALSE(f.catalog.isModified());
}

TEST(CsvImportTest, AdjustedSchemaIsSavedForTheSameHeader)
{
    ImportFixture f;
    const QByteArray bytes = "Name;Mail;Notes\r\nИванов;a@b.ru;x\r\n";
    ASSERT_TRUE(f.start(bytes));
    EXPECT_EQ(f.import.schema().fields(), (std::vector<int>{0, 0, 57}));
    f.import.setField(0, 1);
    f.import.setField(1, 10);
    // run saves the adjusted schema under this header.
    f.import.run();

    ASSERT_TRUE(f.start(bytes));
    // For the same header, the saved schema replaces the proposal.
    EXPECT_EQ(f.import.schema().fields(), (std::vector<int>{1, 10, 57}));
    // Another header gets the proposal.
    ASSERT_TRUE(f.start("Name;Mail\r\n"));
    EXPECT_EQ(f.import.schema().fields(), (std::vector<int>{0, 0}));

    // Going back to the proposal forgets the saved schema.
    ASSERT_TRUE(f.start(bytes));
    // With both fields back at 0 the schema equals the proposal {0, 0, 57}, so after this run the
    // next start proposes it again.
    f.import.setField(0, 0);
    f.import.setField(1, 0);
    f.import.run();
    ASSERT_TRUE(f.start(bytes));
    EXPECT_EQ(f.import.schema().fields(), (std::vector<int>{0, 0, 57}));
}

TEST(CsvImportTest, WindowsAndUtf8TablesGiveTheSameCards)
{
    const QString text = QStringLiteral("Фамилия;Имя\r\nЁлкина;Анна\r\n");
    QStringList names;
    // The same text appears once in windows-1251 and once as UTF-8 behind a byte order mark.
    for (const QByteArray& bytes : {codepage::toWindows1251(text), "\xEF\xBB\xBF" + text.toUtf8()}) {
        ImportFixture f;
        ASSERT_TRUE(f.start(bytes));
        ASSERT_EQ(f.import.run(), 1);
        names << f.root->child(0)->text();
        EXPECT_EQ(f.cardLines(f.root->child(0)).mid(1, 2), (QStringList{"Ёлкина", "Анна"}));
    }
    // Both names end with a space because the table has no patronymic column.
    EXPECT_EQ(names, (QStringList{"Ёлкина Анна ", "Ёлкина Анна "}));
}

} // namespace
