// Exporting the clients of a branch: the fixed header and row, quoting,
// windows-1251, the golden table of a small catalog, the round trip back
// through the import, and the command with its confirmation step.
#include "cards/card_editor.h"
#include "exchange/csv_export.h"
#include "exchange/csv_import.h"
#include "exchange/csv_reader.h"
#include "exchange/import_schema.h"
#include "platform/code_page.h"
#include "support/catalog_fixture.h"
#include "support/workspace_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// A card with the given lines set, the others empty.
QByteArray card(const std::map<int, QString>& values, const QStringList& extra = {})
{
    // Cards hold 86 lines. Indices missing from values stay empty, and extra lines are appended
    // after the 86 before the lines are joined.
    QStringList lines(86);
    for (const auto& [k, v] : values)
        lines[k] = v;
    return CardEditor::joinLines(lines + extra);
}

// Each test builds its own catalog through the workspace fixture. folder is a temporary directory
// that is removed with the fixture, so written files never outlive a test.
struct ExportFixture : corvane::testing::WorkspaceFixture
{
    QTemporaryDir folder;

    // Adds a client under parent and gives its record a full card. build.client alone leaves the
    // client without a card, and the export skips such clients.
    TreeNode* client(TreeNode* parent, const QString& name, const std::map<int, QString>& values)
    {
        TreeNode* node = build.client(parent, name);
        build.record(node).payload = card(values);
        return node;
    }
    // The small catalog of the golden table.
    void buildSmall()
    {
        // The root gets a card as well, yet rows ends at 3, so a group's own card adds no row.
        build.record(root).payload = card({{73, QStringLiteral("Корневая группа")}});
        client(root, QStringLiteral("Иванов Иван Петрович"),
               {{1, "Иванов"},
                {2, "Иван"},
                {3, "Петрович"},
                {7, "+7 912 000-00-01"},
                {8, "8 (343) 1"},
                {10, "ivanov@mail.ru"},
                {12, "факс"},
                {13, "Ваня"},
                {16, "http://ivanov.ru"},
                {17, "ул. Ленина"},
                {18, "5"},
                {19, "12"},
                {22, "Екатеринбург"},
                {25, "Свердловская"},
                {26, "Россия"},
                {27, "620000"},
                {37, "Инженер"},
                {38, "ООО \"Вектор\""},
                {39, "Отдел; снабжения"},
                {40, "101"},
                {41, "2-22"},
                {42, "2-23"},
                {44, "http://vector.ru"},
                {45, "пр. Мира, 1"},
                {46, "Москва"},
                {48, "МО"},
                {49, "Россия"},
                {50, "101000"},
                {58, "Первая"},
                {60, "вторая"},
                {72, "последняя"}});
        // The subgroup shows that the export walks into nested groups of the chosen branch.
        TreeNode* group = build.group(root, QStringLiteral("Подгруппа"));
        TreeNode* petrova = client(group, QStringLiteral("Петрова"), {{1, "Петрова"}, {2, "Анна"}});
        build.client(group, QStringLiteral("Без карточки"));
        // The alias under the root points at Петрова, so walking the branch reaches her twice.
        build.alias(root, petrova);
    }
};

TEST(CsvExportTest, SmallCatalogMatchesTheGoldenTable)
{
    ExportFixture f;
    f.buildSmall();
    int rows = 0;
    // rows receives the number of client rows written, without the header line: Иванов, then
    // Петрова twice.
    const QByteArray table = CsvExport::table(f.catalog, {f.root}, &rows);
    EXPECT_EQ(rows, 3); // the alias writes Петрова twice; the client without a card is left out
    // CORVANE_TEST_DATA is pasted in front of the file name, so it must be a string literal.
    QFile golden(QStringLiteral(CORVANE_TEST_DATA "/csv/export_small.csv"));
    // After a deliberate change of the format: CORVANE_UPDATE_GOLDEN=1, then
    // read the new file before committing it.
    if (qEnvironmentVariableIsSet("CORVANE_UPDATE_GOLDEN") && golden.open(QIODevice::WriteOnly)) {
        golden.write(table);
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The tables are compared as raw bytes, so the encoding, the quoting and the CRLF line ends
    // all count.
    EXPECT_EQ(table, golden.readAll());
}

TEST(CsvExportTest, RowFollowsTheFixedColumns)
{
    ExportFixture f;
    // The export starts at a group that is not the root, so only that group's descendants are
    // written.
    TreeNode* group = f.build.group(f.root, QStringLiteral("Группа"));
    f.client(group, QStringLiteral("Один"), {{1, "Ф"}});
    // A client whose card is all empty still gets a row; only clients with no card at all are
    // skipped.
    f.client(group, QStringLiteral("Два"), {});
    // An empty subgroup adds no line.
    f.build.group(group, QStringLiteral("Пустая"));
    const QStringList lines =
        codepage::fromWindows1251(CsvExport::table(f.catalog, {group})).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4); // header, two rows, the final line break
    EXPECT_EQ(lines[0], CsvExport::kHeader);
    // 28 separators make 29 columns, the same count the reader finds in
    // ValuesWithSeparatorsAreQuoted.
    EXPECT_EQ(lines[0].count(';'), 28);
    // Column 11 joins house, flat and country with single spaces; the notes
    // join only the lines that hold something.
    EXPECT_EQ(lines[1], QStringLiteral("Один;Ф;;;;;;;;;  ;;;;;;;;;;;;;;;;;;"));
    // Два has no line set, so the two spaces of the joined address are the only content after its
    // name.
    EXPECT_EQ(lines[2], QStringLiteral("Два;;;;;;;;;;  ;;;;;;;;;;;;;;;;;;"));
    EXPECT_EQ(lines[3], QString());

    TreeNode* notes = f.client(group, QStringLiteral("Три"), {{58, "a"}, {62, "b"}, {72, "c"}});
    f.tree.select(notes);
    // A client node can be the branch by itself. Its row is the last one in the table and ends
    // with the joined notes and CRLF.
    EXPECT_TRUE(CsvExport::table(f.catalog, {notes}).endsWith(";a b c\r\n"));
}

TEST(CsvExportTest, ValuesWithSeparatorsAreQuoted)
{
    const struct
    {
        QString value;
        QByteArray written;
    } cases[] = {
        {QStringLiteral("a;b"), "\"a;b\""},
        {QStringLiteral("ООО \"Вектор\""), "\"" + codepage::toWindows1251(QStringLiteral("ООО \"\"Вектор\"\"")) + "\""},
        {QStringLiteral("a, b"), "a, b"},
        {QStringLiteral("日本"), "??"},
    };
    // A semicolon forces quotes, and inner quotes are doubled inside quotes. A lone comma is
    // written bare because the semicolon is the separator. Each character that windows-1251 lacks
    // becomes a question mark.
    for (const auto& c : cases) {
        // A fresh fixture per case keeps each catalog to a single client.
        ExportFixture f;
        f.client(f.root, QStringLiteral("К"), {{1, c.value}});
        // After splitting on LF, index 1 is the first data row. Its trailing CR does not matter,
        // because only the start of the row is checked.
        const QByteArray row = CsvExport::table(f.catalog, {f.root}).split('\n').at(1);
        // On failure the row is printed in hex, since the windows-1251 bytes do not print
        // readably.
        EXPECT_TRUE(row.startsWith(codepage::toWindows1251(QStringLiteral("К;")) + c.written + ";"))
            << row.toHex().constData();
    }
    // A name of two lines stays in one row.
    ExportFixture f;
    TreeNode* node = f.client(f.root, QStringLiteral("x"), {});
    // The record name is set, not the node text, and the export writes "Первая вторая" under a
    // node shown as x, so the name column comes from the record.
    f.build.record(node).name = QStringLiteral("Первая\r\nвторая");
    // The reader must find exactly one record of 29 fields and then nothing, so the line break did
    // not split the row.
    CsvReader reader(CsvExport::table(f.catalog, {f.root}));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.fieldCount(), 29);
    // The CRLF inside the name comes out as a single space.
    EXPECT_EQ(QString::fromUtf8(reader.field(0)), QStringLiteral("Первая вторая"));
    EXPECT_FALSE(reader.next());
}

// Export, import into an empty group, export again: every exported field
// comes back (separators, quotes, Cyrillic and empty fields included).
TEST(CsvExportTest, RoundTripThroughTheImportKeepsTheCards)
{
    ExportFixture f;
    // The values mix semicolons, quotes and commas, so the import has to undo each quoting rule of
    // the export.
    const std::map<int, QString> values = {{1, "Иванов"},
                                           {2, "Иван"},
                                           {3, "Петрович"},
                                           {7, "+7;912"},
                                           {8, "\"дом\""},
                                           {10, "a@b.ru"},
                                           {13, "Ваня, друг"},
                                           {16, "http://x"},
                                           {17, "ул. Ленина; 5"},
                                           {22, "Екатеринбург"},
                                           {25, "Свердловская"},
                                           {27, "620000"},
                                           {37, "Инженер"},
                                           {38, "ООО \"Вектор\""},
                                           {39, "Снабжение"},
                                           {40, "101"},
                                           {41, "2-22"},
                                           {42, "2-23"},
                                           {44, "http://v"},
                                           {45, "пр. Мира"},
                                           {46, "Москва"},
                                           {48, "МО"},
                                           {49, "Россия"},
                                           {50, "101000"},
                                           {58, "Заметка; с \"кавычками\""}};
    f.client(f.root, QStringLiteral("Иванов Иван Петрович"), values);
    // The name is only blanks and the card is empty. The export still writes the row, and the
    // import then names it by its position.
    f.client(f.root, QStringLiteral("  "), {});
    const QString path = f.folder.filePath(QStringLiteral("out.csv"));
    // writeTable returns the number of rows written, and both clients count, the empty card
    // included.
    EXPECT_EQ(CsvExport::writeTable(f.catalog, {f.root}, path), 2);

    // A second, separate workspace receives the import, so the two catalogs share nothing.
    corvane::testing::WorkspaceFixture g;
    CsvReader reader = CsvReader::fromFile(path);
    // The schema is proposed from the exported header alone. The round trip therefore depends on
    // every exported header mapping back to its own card line.
    const ImportSchema schema = ImportSchema::automatic(reader.header());
    ASSERT_EQ(CsvImport::importTable(g.catalog, g.root, reader, schema, g.host.clock), 2);
    // child(0) is the first imported row, because the import keeps the table order.
    const QStringList lines = CardEditor::payloadLines(*g.catalog.recordOf(g.root->child(0)).payload);
    for (const auto& [k, v] : values)
        EXPECT_EQ(lines[k], v) << k;
    EXPECT_EQ(g.root->child(0)->text(), QStringLiteral("Иванов Иван Петрович"));
    // The second row has no surname, name or patronymic, so the import names it <2>, its position
    // among the data rows counting from 1.
    EXPECT_EQ(g.root->child(1)->text(), QStringLiteral("<2>"));

    // The second export equals the first except the name of the empty card.
    QByteArray first = CsvExport::table(f.catalog, {f.root});
    QByteArray second = CsvExport::table(g.catalog, {g.root});
    // Only the name column of the second row differs. Patching it in the first export makes the
    // two tables byte-equal.
    first.replace("\r\n  ;", "\r\n<2>;");
    EXPECT_EQ(second, first);
}

TEST(CsvExportTest, CommandAsksForTheFileAndWritesOnlyWhenConfirmed)
{
    ExportFixture f;
    // The group name holds <, :, / and >, characters that file names cannot hold.
    TreeNode* group = f.build.group(f.root, QStringLiteral("<Группа: 1/2>"));
    f.client(group, QStringLiteral("Иванов"), {{1, "Иванов"}});
    // prepare takes the selected node as the branch to export.
    f.tree.select(group);
    CsvExport& command = f.ws.csvExport();
    const QString path = f.folder.filePath(QStringLiteral("клиенты.csv"));

    // filesToSave holds the answers of the save dialog, one answer per dialog.
    f.host.filesToSave.enqueue(path);
    ASSERT_TRUE(command.prepare());
    ASSERT_EQ(f.host.dialogs.size(), 1);
    // Worked example: "<Группа: 1/2>" loses < and >, and its : and / become _, which gives
    // "Группа_ 1_2".
    EXPECT_EQ(f.host.dialogs[0].directory, QStringLiteral("Группа_ 1_2"));
    EXPECT_EQ(f.host.dialogs[0].defaultSuffix, QStringLiteral("csv"));
    // prepare only remembers the chosen path. Nothing is written until confirm.
    EXPECT_EQ(command.pendingPath(), path);
    EXPECT_FALSE(QFile::exists(path));
    // drop forgets the pending export, so the confirm that follows writes nothing and returns 0.
    command.drop();
    EXPECT_EQ(command.confirm(), 0);
    EXPECT_FALSE(QFile::exists(path));

    // Confirmed, the branch chosen at the start is written even when the
    // selection moved meanwhile; the file keeps the name as chosen.
    f.host.filesToSave.enqueue(path);
    ASSERT_TRUE(command.prepare());
    f.tree.select(f.root);
    // confirm returns the rows written, here the single client of the remembered group.
    EXPECT_EQ(command.confirm(), 1);
    EXPECT_TRUE(QFile::exists(path));
    // The listing also shows that the dropped first attempt left no file behind.
    EXPECT_EQ(QDir(f.folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("клиенты.csv")});

    // The branch deleted before the confirmation: a warning, no file.
    const QString second = f.folder.filePath(QStringLiteral("second.csv"));
    f.host.filesToSave.enqueue(second);
    f.tree.select(group);
    ASSERT_TRUE(command.prepare());
    // The remembered group is removed while the export is still pending.
    f.tree.remove(group);
    EXPECT_EQ(command.confirm(), 0);
    EXPECT_EQ(f.host.warnings.size(), 1);
    EXPECT_FALSE(QFile::exists(second));

    f.host.filesToSave.clear();
    EXPECT_FALSE(command.prepare()); // the dialog cancelled
}

} // namespace
