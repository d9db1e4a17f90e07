// The duplicate list and the merge panel in the operations window: from
// "Поиск дубликатов" through a chosen field to the merged client in the tree
// and back with "Отмена"; the empty result, going to a client, a client
// deleted while the panel was open, Escape.
#include "cards/card_editor.h"
#include "catalog/images.h"
#include "duplicate_panels.h"
#include "main_window.h"
#include "operations_window.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/wait.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::waitUntil;

namespace {

// Fixture for the duplicate and merge panels. Each test adds clients under the catalog's first
// root and drives the panels of the operations window through their object names, the same way a
// user would reach them.
class DuplicatePanelsTest : public ::testing::Test
{
protected:
    // The window is activated and the work folders are prepared before the root is read. The host
    // clock is fixed, so any time the code reads through the host stays the same in every test.
    DuplicatePanelsTest()
    {
        window.firstActivation({});
        workspace.checkpoints().prepareWorkFolders();
        host.clock = QDateTime(QDate(2026, 5, 1), QTime(12, 0));
        root = tree().firstRoot();
    }

    // Finds an object by name anywhere below the parent. A miss records a non-fatal failure that
    // names the object and still returns null, so a test that uses the result without checking it
    // stops there.
    template <typename T> T* child(const QObject* parent, const QString& name) const
    {
        T* found = parent->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    OperationsWindow* operations() const { return window.operationsWindow(); }
    // Both the duplicate list and the merge panel live in the operations window, so every panel
    // lookup searches that window.
    template <typename T> T* panelChild(const char* name) const
    {
        return child<T>(operations(), QString::fromLatin1(name));
    }
    CatalogTree& tree() { return workspace.session().catalog().tree(); }
    // Creates a client under the root with a card of 86 empty lines. Each pair writes its value at
    // that line index, and the lines are joined into the record payload. For example, {{1, a}, {7,
    // b}} leaves every line except 1 and 7 empty. Indexes must stay below 86.
    TreeNode* client(const QString& name, std::vector<std::pair<int, QString>> fields)
    {
        TreeNode* node = build.client(root, name);
        QStringList lines(86);
        for (const auto& [line, value] : fields)
            lines[line] = value;
        build.record(node).payload = CardEditor::joinLines(lines);
        return node;
    }
    // Walks the tree in display order and keeps only nodes whose image is a client's, so groups
    // are left out. The order shows where a merge removed a node or an undo put one back.
    QStringList clientNames()
    {
        QStringList names;
        for (TreeNode* n : tree().nodesInOrder())
            if (n->image() == image::Client)
                names << n->text();
        return names;
    }
    // Selects the root so the search covers it, then waits for the list panel to show. An ASSERT
    // inside a void helper only leaves the helper, not the calling test.
    void findDuplicates()
    {
        tree().select(root);
        child<QAction>(&window, QStringLiteral("actionFindDuplicates"))->trigger();
        ASSERT_TRUE(waitUntil([&] { return panelChild<QWidget>("PanelDuplicates")->isVisible(); }));
    }
    // Merges whichever group is current in the list. Each test here has a single group, so that
    // group is the one merged.
    void openMergeOfFirstGroup()
    {
        panelChild<QPushButton>("buttonMergeDuplicates")->click();
        ASSERT_TRUE(waitUntil([&] { return panelChild<QWidget>("PanelMerge")->isVisible(); }));
    }
    // For a look at the panels: CORVANE_SCREENSHOTS names a folder.
    void saveScreenshot(const QString& name)
    {
        // Without the variable nothing is written. When it is set, mkpath creates the folder and
        // any missing parents first.
        if (!qEnvironmentVariableIsSet("CORVANE_SCREENSHOTS"))
            return;
        const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOTS");
        QDir().mkpath(folder);
        operations()->grab().save(folder + QLatin1Char('/') + name);
    }
    // Other top-level windows can also hold a tool button with this name. Only one whose top-level
    // window is the main window itself counts. Returns null when none exists.
    QToolButton* undoButton()
    {
        for (QToolButton* button : window.findChildren<QToolButton*>(QStringLiteral("SpeedButton9")))
            if (button->window() == &window)
                return button;
        return nullptr;
    }

    // Members are built in declaration order: the workspace takes the host, the window takes the
    // workspace and opacity, and the builder takes the catalog. Reordering them would hand over
    // objects that are not yet constructed.
    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    corvane::testing::CatalogBuilder build{workspace.session().catalog()};
    TreeNode* root = nullptr;
};

TEST_F(DuplicatePanelsTest, PickAFieldMergeAndUndo)
{
    client(QStringLiteral("Иванов Пётр"), {{1, "Иванов"}, {7, "8 900 123-45-67"}, {38, "Вектор"}});
    TreeNode* other = client(QStringLiteral("Сидоров"), {{1, "Сидоров"}});
    client(QStringLiteral("Иванов П."), {{1, "Иванов"}, {7, "+7 900 123-45-67"}, {38, "ООО \"Вектор\""}});
    window.show();
    findDuplicates();
    auto* list = panelChild<QTreeWidget>("TreeDuplicates");
    // One group with two members is found, and the third client stays out of it. The second member
    // is listed with the prefix shown in the expected text.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->child(1)->text(0), QStringLiteral("UP:<Группа>:Иванов П."));
    saveScreenshot(QStringLiteral("duplicate_list.png"));

    openMergeOfFirstGroup();
    auto* table = panelChild<QTableWidget>("TableMerge");
    // Rows: surname, mobile phone, organisation; a column per client.
    ASSERT_EQ(table->rowCount(), 3);
    // There are three columns for two clients. Column 0 holds the field names, as item(2, 0)
    // shows, and the other two columns hold one client each. The three rows are the fields 1, 7
    // and 38 that the clients fill.
    ASSERT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("Организация"));
    // Choices are named by field and column: choice_38_0 is the survivor's organisation and
    // choice_38_1 is the other client's.
    auto* survivorsOrganisation = panelChild<QRadioButton>("choice_38_0");
    auto* othersOrganisation = panelChild<QRadioButton>("choice_38_1");
    EXPECT_TRUE(survivorsOrganisation->isChecked()); // no change dates: the survivor's
    // The choices in one row are exclusive, so picking the other client's value unchecks the
    // survivor's.
    othersOrganisation->click();
    EXPECT_TRUE(othersOrganisation->isChecked());
    EXPECT_FALSE(survivorsOrganisation->isChecked());

    saveScreenshot(QStringLiteral("merge_panel.png"));

    // The user looks elsewhere meanwhile: the merge still acts on the pair.
    tree().select(other);
    panelChild<QPushButton>("buttonMerge")->click();
    ASSERT_TRUE(waitUntil([&] { return panelChild<QWidget>("PanelDuplicates")->isVisible(); }));
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(QLatin1Char('\n')).toStdString();
    // The merged-away client is gone, and the other clients keep their tree order.
    EXPECT_EQ(clientNames(), (QStringList{"Иванов Пётр", "Сидоров"}));
    // After the merge the survivor is selected, even though another client was current before it.
    EXPECT_EQ(tree().selected()->text(), QStringLiteral("Иванов Пётр"));
    EXPECT_EQ(workspace.card().field(38), QStringLiteral("ООО \"Вектор\""));
    // The list is rebuilt after the merge. With the pair gone no group remains, so the summary
    // says so and merging is disabled.
    EXPECT_EQ(panelChild<QLabel>("duplicatesSummary")->text(), QStringLiteral("Дубликаты не найдены"));
    EXPECT_FALSE(panelChild<QPushButton>("buttonMergeDuplicates")->isEnabled());
    EXPECT_TRUE(workspace.session().catalog().isModified());

    // The merge left an undo step. Undoing it puts the removed client back in its former place,
    // last in the tree order.
    ASSERT_NE(undoButton(), nullptr);
    ASSERT_TRUE(undoButton()->isEnabled());
    undoButton()->click();
    EXPECT_EQ(clientNames(), (QStringList{"Иванов Пётр", "Сидоров", "Иванов П."}));
}

TEST_F(DuplicatePanelsTest, EmptyResultSaysSoAndGoToFindsTheClient)
{
    client(QStringLiteral("Иванов"), {{10, "a@example.ru"}});
    client(QStringLiteral("Петров"), {{10, "b@example.ru"}});
    findDuplicates();
    EXPECT_EQ(panelChild<QLabel>("duplicatesSummary")->text(), QStringLiteral("Дубликаты не найдены"));
    EXPECT_FALSE(panelChild<QTreeWidget>("TreeDuplicates")->isVisible());
    EXPECT_FALSE(panelChild<QPushButton>("buttonMergeDuplicates")->isEnabled());

    TreeNode* twin = client(QStringLiteral("Иванов-2"), {{10, "A@Example.ru"}});
    findDuplicates();
    auto* list = panelChild<QTreeWidget>("TreeDuplicates");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // The second member of the group is the client just added. Going to it selects that client in
    // the tree and shows it in the card.
    list->setCurrentItem(list->topLevelItem(0)->child(1));
    panelChild<QPushButton>("buttonGoToDuplicate")->click();
    EXPECT_EQ(tree().selected(), twin);
    EXPECT_EQ(workspace.card().shownNode(), twin);
}

// The second member of the pair is deleted while the merge panel is still open. Merging must then
// report a single error that mentions the deletion and leave the clients untouched.
TEST_F(DuplicatePanelsTest, ClientDeletedMeanwhileIsRefused)
{
    client(QStringLiteral("Иванов Пётр"), {{7, "8 900 123-45-67"}});
    TreeNode* twin = client(QStringLiteral("Иванов П."), {{7, "8 900 123-45-67"}});
    findDuplicates();
    openMergeOfFirstGroup();
    tree().select(twin);
    workspace.editor().remove();
    const QStringList left = clientNames();
    panelChild<QPushButton>("buttonMerge")->click();
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors.constFirst().contains(QStringLiteral("удалён"))) << host.errors.constFirst().toStdString();
    EXPECT_EQ(clientNames(), left);
    EXPECT_EQ(workspace.checkpoints().snapshotCount(), 1); // the delete's, no other
}

// The first Escape leaves the merge for the list without merging. The second Escape closes the
// operations window. No snapshot is taken and the catalog stays unmodified, so browsing the panels
// alone changes nothing.
TEST_F(DuplicatePanelsTest, EscapeStepsBackFromTheMergeAndClosesTheList)
{
    client(QStringLiteral("Иванов Пётр"), {{7, "8 900 123-45-67"}});
    client(QStringLiteral("Иванов П."), {{7, "8 900 123-45-67"}});
    findDuplicates();
    openMergeOfFirstGroup();
    QTest::keyClick(operations(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return panelChild<QWidget>("PanelDuplicates")->isVisible(); }));
    EXPECT_EQ(clientNames().size(), 2);
    QTest::keyClick(operations(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !operations()->isVisible(); }));
    EXPECT_EQ(workspace.checkpoints().snapshotCount(), 0);
    EXPECT_FALSE(workspace.session().catalog().isModified());
}

} // namespace
