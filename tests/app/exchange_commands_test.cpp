// The table commands of the main window: the import schema panel (Panel17)
// from "Импорт данных (загрузка)", and the export with its confirmation menu
// (PopupMenu8). The host is scripted, so the file dialogs are answered in
// advance.
#include "catalog/session.h"
#include "main_window.h"
#include "operations_window.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// The window is activated first. Saved schemas are kept in the temporary folder, so nothing
// outside the test is read or written. A group under the first root is selected as the import
// target.
class ExchangeCommandsTest : public ::testing::Test
{
protected:
    ExchangeCommandsTest()
    {
        window.firstActivation({});
        workspace.csvImport().savedSchemas() = SavedSchemas(folder.filePath(QStringLiteral("schemas.json")));
        root = tree().firstRoot();
        group = build.group(root, QStringLiteral("Загрузка"));
        tree().select(group);
    }

    template <typename T> T* child(const QObject* parent, const char* name) const
    {
        T* found = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* action(const char* name) const { return child<QAction>(&window, name); }
    OperationsWindow* operations() const { return window.operationsWindow(); }
    template <typename T> T* panelChild(const char* name) const { return child<T>(operations(), name); }
    CatalogTree& tree() { return workspace.session().catalog().tree(); }
    // Writes the bytes to table.csv in the temporary folder, replacing any earlier content, and
    // returns the path. The file is flushed and closed when the QFile goes out of scope.
    QString table(const QByteArray& bytes)
    {
        const QString path = folder.filePath(QStringLiteral("table.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The path is queued before the command runs, because the host answers the next open-file
    // dialog from that queue.
    void openPanel(const QByteArray& bytes)
    {
        host.filesToOpen.enqueue({table(bytes)});
        action("MenuItem152")->trigger();
    }

    QTemporaryDir folder;
    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    corvane::testing::CatalogBuilder build{workspace.session().catalog()};
    TreeNode* root = nullptr;
    TreeNode* group = nullptr;
};

// With a client rather than a group selected, import warns with this exact text and the operations
// window stays hidden.
TEST_F(ExchangeCommandsTest, ImportWithoutAGroupWarns)
{
    tree().select(build.client(root, QStringLiteral("Клиент")));
    action("MenuItem152")->trigger();
    EXPECT_EQ(host.warnings, QStringList{QStringLiteral("Сначала укажите группу, в которую следует загрузить данные")});
    EXPECT_FALSE(operations()->isVisible());
}

// Each CSV column becomes a node with one receiving node. "Фамилия" is matched to its field, while
// "Почта" gets the empty "<>" field. The field list shows only while a receiving node is current.
TEST_F(ExchangeCommandsTest, SchemaPanelShowsColumnsAndTakesTheChosenField)
{
    openPanel("Фамилия;Почта\r\nИванов;a@b.ru\r\nПетров;c@d.ru\r\n");
    auto* panel = panelChild<QWidget>("Panel17");
    QTRY_VERIFY(operations()->isVisible());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(operations()->statusText(), QStringLiteral("Определение схемы импорта данных"));

    auto* schema = panelChild<QTreeWidget>("TreeView6");
    auto* hint = panelChild<QLabel>("StaticText14");
    auto* combo = panelChild<QComboBox>("ComboBox1");
    QTreeWidgetItem* rootItem = schema->topLevelItem(0);
    ASSERT_NE(rootItem, nullptr);
    EXPECT_EQ(rootItem->text(0), QStringLiteral("Схема импорта"));
    ASSERT_EQ(rootItem->childCount(), 2);
    EXPECT_EQ(rootItem->child(0)->text(0), QStringLiteral("Фамилия"));
    EXPECT_EQ(rootItem->child(0)->child(0)->text(0), QStringLiteral("Фамилия"));
    EXPECT_EQ(rootItem->child(1)->child(0)->text(0), QStringLiteral("<>"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(combo->count(), 58);
    EXPECT_FALSE(combo->accessibleName().isEmpty());

    // The receiving node of "Почта": the field list shows its field.
    QTreeWidgetItem* receiving = rootItem->child(1)->child(0);
    schema->setCurrentItem(receiving);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(combo->currentIndex(), 0);
    // Choosing item 10 renames the receiving node to that field's name.
    combo->setCurrentIndex(10);
    EXPECT_EQ(receiving->text(0), QStringLiteral("Электронная почта"));
    schema->setCurrentItem(rootItem->child(0));
    EXPECT_FALSE(combo->isVisible());

    // The bar follows the load while the panel shows "Загрузка данных".
    auto* progress = panelChild<QProgressBar>("ProgressBar1");
    QList<int> positions;
    // On every progress value, the bar must be visible and the schema tree hidden.
    QObject::connect(progress, &QProgressBar::valueChanged, progress, [&](int value) {
        positions << value;
        EXPECT_TRUE(progress->isVisible());
        EXPECT_FALSE(schema->isVisible());
    });
    panelChild<QPushButton>("SpeedButton77")->click();
    QTRY_VERIFY(!operations()->isVisible());
    // At least three positions are reported, and the last one equals the bar's maximum.
    EXPECT_GE(positions.size(), 3);
    EXPECT_EQ(positions.value(positions.size() - 1), progress->maximum());
    ASSERT_EQ(group->childCount(), 2);
    // The client name is compared as is, trailing spaces included.
    EXPECT_EQ(group->child(0)->text(), QStringLiteral("Иванов  "));
    EXPECT_TRUE(workspace.session().catalog().isModified());
    EXPECT_EQ(workspace.session().catalog().recordOf(group->child(1)).payload->split('\r').value(10),
              QByteArray("\nc@d.ru"));
}

// The match key list has four items. Item 0 adds every row. With item 3 the same table adds
// nothing and leaves two rows unchanged. The same key with a reformatted phone and a new column
// updates one client. Item 0 then adds both rows again, giving four clients.
TEST_F(ExchangeCommandsTest, MatchKeyOfThePanelUpdatesInsteadOfAddingAndTheSummarySaysSo)
{
    const QByteArray table = "Фамилия;Мобильный телефон\r\nИванов;8 900 123-45-67\r\nПетров;8 900 765-43-21\r\n";
    struct Step
    {
        int key; // the item of the match key list
        const char* table;
        int clients;
        const char* summary;
    };
    const Step steps[] = {
        {0, table.constData(), 2, "Добавлено: 2, обновлено: 0, без изменений: 0"},
        {3, table.constData(), 2, "Добавлено: 0, обновлено: 0, без изменений: 2"},
        {3, "Фамилия;Мобильный телефон;Должность\r\nИванов;+7 900 123-45-67;Директор\r\n", 2,
         "Добавлено: 0, обновлено: 1, без изменений: 0"},
        {0, table.constData(), 4, "Добавлено: 2, обновлено: 0, без изменений: 0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.summary);
        // The group is selected again each round, since import requires a group to be current.
        tree().select(group);
        openPanel(step.table);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panelChild<QWidget>("Panel17")->isVisible(); }, 30000));
        auto* match = panelChild<QComboBox>("ComboBoxMatchKey");
        ASSERT_EQ(match->count(), 4);
        EXPECT_FALSE(match->accessibleName().isEmpty());
        match->setCurrentIndex(step.key);
        panelChild<QPushButton>("SpeedButton77")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !operations()->isVisible(); }, 30000));
        EXPECT_EQ(group->childCount(), step.clients);
        // The summary is the tail of the last information message.
        ASSERT_FALSE(host.informations.isEmpty());
        EXPECT_TRUE(host.informations.constLast().endsWith(QString::fromUtf8(step.summary)))
            << host.informations.constLast().toStdString();
    }
    // Each import can be taken back on its own.
    EXPECT_EQ(workspace.checkpoints().snapshotCount(), 4);
    // One undo takes back only the fourth import, leaving two clients in the group, which is
    // reached again from the first root.
    workspace.checkpoints().undo();
    CatalogTree& restored = tree();
    EXPECT_EQ(restored.firstRoot()->child(0)->childCount(), 2);
}

// Runs once with Escape on the schema tree and once with Cancel. Each time the window closes, no
// client is added and the importer is closed.
TEST_F(ExchangeCommandsTest, EscapeAndCancelCloseThePanelWithoutImporting)
{
    for (const bool escape : {true, false}) {
        openPanel("Фамилия\r\nИванов\r\n");
        QTRY_VERIFY(operations()->isVisible());
        if (escape)
            QTest::keyClick(panelChild<QTreeWidget>("TreeView6"), Qt::Key_Escape);
        else
            panelChild<QPushButton>("SpeedButton78")->click();
        QTRY_VERIFY(!operations()->isVisible());
        EXPECT_EQ(group->childCount(), 0) << escape;
        EXPECT_FALSE(workspace.csvImport().isOpen());
    }
}

// Answers phone, closed, phone, 0, 0. The offer starts at item 0 and then repeats the last answer
// given, so a closed question keeps phone. The phone key finds the existing contact twice, and
// each answer of 0 adds one client, giving 1, 1, 1, 2 and 3.
TEST_F(ExchangeCommandsTest, VcardImportAsksTheKeyEachTimeAndOffersTheLastOne)
{
    // One place chooses the key: the menu has no separate setting that the
    // question would silently override.
    EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("menuImportMatch")), nullptr);
    const QString path = folder.filePath(QStringLiteral("contacts.vcf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Иванов Пётр\r\nTEL:+7 900 123-45-67\r\nEND:VCARD\r\n");
    }
    const int phone = int(ClientIntake::MatchKey::Phone);
    struct Step
    {
        int answer;  // -1 closes the question
        int offered; // the item the question comes with
        int clientsAfter;
    };
    // A cancelled question changes neither the catalog nor the key offered.
    const Step steps[] = {{phone, 0, 1}, {-1, phone, 1}, {phone, phone, 1}, {0, phone, 2}, {0, 0, 3}};
    for (const Step& step : steps) {
        tree().select(group);
        host.filesToOpen.enqueue({path});
        // An empty answer queue is how a closed question is scripted.
        if (step.answer >= 0)
            host.answers.enqueue(step.answer);
        const qsizetype asked = host.questions.size();
        action("actionImportVcard")->trigger();
        // Every import asks exactly one question.
        ASSERT_EQ(host.questions.size(), asked + 1);
        EXPECT_EQ(host.questions.constLast().panel, QStringLiteral("PanelMatchKey"));
        EXPECT_EQ(host.questions.constLast().preselected, step.offered) << step.answer;
        EXPECT_EQ(group->childCount(), step.clientsAfter) << step.answer;
    }
}

TEST_F(ExchangeCommandsTest, ExportConfirmsAtTheMouseBeforeWriting)
{
    // A client with a payload gives the export something to write.
    build.record(build.client(group, QStringLiteral("Иванов"))).payload = QByteArray("\r\nИванов\r\n");
    const QString path = folder.filePath(QStringLiteral("выгрузка.csv"));
    auto* menu = child<QMenu>(&window, "PopupMenu8");
    QAction* target = action("MenuItem103");

    // After the first choice the file still does not exist when the second round checks it. After
    // the second choice it does. The disabled entry names the target file.
    for (const char* choice : {"MenuItem113", "MenuItem106"}) {
        host.filesToSave.enqueue(path);
        action("MenuItem153")->trigger();
        QTRY_VERIFY(menu->isVisible());
        EXPECT_FALSE(target->isEnabled());
        EXPECT_TRUE(target->text().endsWith(QStringLiteral("выгрузка.csv")));
        EXPECT_FALSE(QFile::exists(path));
        action(choice)->trigger();
        // Triggering an action does not close the popup, so the menu is hidden by hand.
        menu->hide();
        QTRY_VERIFY(!menu->isVisible());
    }
    ASSERT_TRUE(QFile::exists(path));
    // The save dialog was opened in a directory named like the selected group.
    EXPECT_EQ(host.dialogs.back().directory, QStringLiteral("Загрузка"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The written file holds exactly two CRLF line breaks.
    EXPECT_EQ(file.readAll().count("\r\n"), 2);
}

} // namespace
