// The attachment list of the main window, headless: adding every general
// kind through the add menu (links by picking their target in the catalog
// tree), the numbering, which of the list's controls are visible, the
// operations menu's enabling, the paste entry, and Panel6's delete and
// duplicate buttons.
#include "attachment_window.h"
#include "catalog/images.h"
#include "catalog/session.h"
#include "catalog_tree_model.h"
#include "main_window.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/typing.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

using corvane::testing::typeText;

// Each test starts from a shown main window whose root holds the group Отдел продаж and the client
// Петров, with the client's card shown.
class AttachmentListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.firstActivation({});
        window.show();
        corvane::testing::CatalogBuilder build(session.catalog());
        root = session.catalog().tree().firstRoot();
        department = build.group(root, QStringLiteral("Отдел продаж"));
        client = build.client(root, QStringLiteral("Петров"));
        // The root is expanded so its children have visible rows that clickTreeNode can hit.
        session.catalog().tree().setExpanded(root, true);
        // Visiting the client makes its attachment list the one the window shows.
        workspace.editor().visit(client);
    }

    // Looks an object up by name under parent; a missing one fails the test with its name, and
    // null is returned.
    template <typename T> T* child(QObject* parent, const char* name) const
    {
        T* found = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // PopupMenu1 holds the add entries and PopupMenu2 the operations, as the helpers below use
    // them.
    QMenu* menu(const char* name) { return child<QMenu>(&window, name); }
    QAction* addEntry(const char* name) { return child<QAction>(menu("PopupMenu1"), name); }
    QAction* operation(const char* name) { return child<QAction>(menu("PopupMenu2"), name); }
    QWidget* mainWidget(const char* name) { return child<QWidget>(&window, name); }
    QWidget* formWidget(const char* name) { return child<QWidget>(window.attachmentWindow(), name); }
    QTreeView* list() { return child<QTreeView>(&window, "TreeView2"); }
    // isVisibleTo judges visibility relative to the main window, and a null widget counts as not
    // shown.
    bool shown(QWidget* widget) { return widget && widget->isVisibleTo(&window); }

    // Reads the texts the view's model shows in column 0, numbering included.
    QStringList itemTexts()
    {
        QStringList texts;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            texts << list()->model()->index(row, 0).data().toString();
        return texts;
    }
    // Reads the images from the attachment list itself rather than from the view.
    QList<int> itemImages()
    {
        QList<int> images;
        for (int row = 0; row < workspace.attachments().count(); ++row)
            images << workspace.attachments().itemImage(row);
        return images;
    }
    // Selecting all first makes the typed text replace whatever the memo held.
    void typeInto(const char* memo, const QString& text)
    {
        auto* edit = child<QPlainTextEdit>(window.attachmentWindow(), memo);
        edit->selectAll();
        typeText(edit, text);
    }
    void click(const char* button) { child<QToolButton>(window.attachmentWindow(), button)->click(); }
    // A click on a catalog tree node, as the user makes it.
    void clickTreeNode(TreeNode* node)
    {
        auto* tree = child<QTreeView>(&window, "TreeView1");
        const QModelIndex index = window.treeModel()->indexOf(node);
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }
    QColor treeColour() { return child<QTreeView>(&window, "TreeView1")->palette().color(QPalette::Base); }

    // Declaration order matters: session binds to the workspace's session and window needs the
    // workspace and opacity, so these must stay below them; folder removes its files when the
    // fixture ends.
    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    Session& session = workspace.session();
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    TreeNode* root = nullptr;
    TreeNode* department = nullptr;
    TreeNode* client = nullptr;
    QTemporaryDir folder;
};

TEST_F(AttachmentListViewTest, AnEmptyListShowsOnlyTheSingleAttachButton)
{
    EXPECT_EQ(list()->model()->rowCount(), 0);
    // With no attachments only SpeedButton43 stands for the list; the view, Panel6 and Splitter2
    // stay hidden.
    EXPECT_TRUE(shown(mainWidget("SpeedButton43")));
    for (const char* name : {"TreeView2", "Panel6", "Splitter2"})
        EXPECT_FALSE(shown(mainWidget(name))) << name;
    auto* single = child<QToolButton>(&window, "SpeedButton43");
    EXPECT_EQ(single->text(), QStringLiteral("Вложение"));
    EXPECT_EQ(child<QToolButton>(&window, "SpeedButton44")->toolTip(), QStringLiteral("Присоединить новое вложение"));
    EXPECT_EQ(child<QToolButton>(&window, "SpeedButton47")->text(), QStringLiteral("Дублир."));

    // Every add entry is enabled even on an empty list.
    for (const char* name : {"MenuItem8", "MenuItem2", "MenuItem1", "MenuItem51", "MenuItem4", "MenuItem5", "MenuItem7",
                             "MenuItem96", "MenuItem104", "MenuItem101", "MenuItem154"})
        EXPECT_TRUE(addEntry(name)->isEnabled()) << name;

    // The first attachment brings the list and its buttons.
    addEntry("MenuItem8")->trigger();
    // The text of Memo3 becomes the item's text behind its number once SpeedButton20 saves the
    // note.
    typeInto("Memo3", QStringLiteral("Позвонить в среду"));
    click("SpeedButton20");
    EXPECT_EQ(itemTexts(), QStringList{QStringLiteral("1. Позвонить в среду")});
    EXPECT_FALSE(shown(mainWidget("SpeedButton43")));
    for (const char* name : {"TreeView2", "Panel6", "Splitter2"})
        EXPECT_TRUE(shown(mainWidget(name))) << name;

    // Another element without attachments: the single button again.
    workspace.editor().visit(department);
    EXPECT_TRUE(shown(mainWidget("SpeedButton43")));
    EXPECT_FALSE(shown(mainWidget("TreeView2")));
}

TEST_F(AttachmentListViewTest, AddsEveryGeneralKindThroughTheAddMenu)
{
    // A name with two dots shows in the list as договор.v2, only its last extension dropped.
    const QString textPath = folder.filePath(QStringLiteral("договор.v2.txt"));
    QFile text(textPath);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("текст");
    text.close();
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString photo = folder.filePath(QStringLiteral("фото.png"));
    const QString plan = folder.filePath(QStringLiteral("план.png"));
    ASSERT_TRUE(picture.save(photo) && picture.save(plan));

    // The scripted host answers each file dialog from this queue: one file for the first entry,
    // two for the second, which adds two items.
    host.filesToOpen.enqueue({textPath});
    addEntry("MenuItem1")->trigger();
    host.filesToOpen.enqueue({photo, plan});
    addEntry("MenuItem2")->trigger();

    addEntry("MenuItem8")->trigger();
    // A new note opens with a placeholder in Memo1, and Memo1's text is what the list later shows
    // for it.
    EXPECT_EQ(child<QPlainTextEdit>(window.attachmentWindow(), "Memo1")->toPlainText(),
              QStringLiteral("< Примечание >"));
    typeInto("Memo1", QStringLiteral("Звонок"));
    typeInto("Memo3", QStringLiteral("Перезвонить"));
    click("SpeedButton20");

    addEntry("MenuItem5")->trigger();
    // The external-link entry shows SpeedButton19; saving with it also hides the attachment
    // window.
    EXPECT_TRUE(shown(formWidget("SpeedButton19")));
    typeInto("Memo3", QStringLiteral("https://example.org"));
    click("SpeedButton19");
    EXPECT_FALSE(window.attachmentWindow()->isVisible());

    // A link: the tree turns yellow, a click on a node previews it instead
    // of showing it, "Связать" makes the link and the owner is shown again.
    addEntry("MenuItem4")->trigger();
    EXPECT_TRUE(shown(formWidget("Panel3")));
    EXPECT_EQ(treeColour(), AttachmentWindowState::kPickingTreeColor);
    clickTreeNode(department);
    EXPECT_EQ(child<QPlainTextEdit>(window.attachmentWindow(), "Memo1")->toPlainText(), QStringLiteral("Отдел продаж"));
    // While a target is being picked the attachment list still belongs to the client; the
    // department is only previewed.
    EXPECT_EQ(workspace.attachments().element(), client->data());
    click("SpeedButton26");
    EXPECT_EQ(treeColour(), AttachmentWindowState::kNormalTreeColor);
    // Once the link is made the client is the selected tree node again.
    EXPECT_EQ(session.catalog().tree().selected(), client);

    // A group inclusion shows the client inside the group as well.
    addEntry("MenuItem51")->trigger();
    clickTreeNode(department);
    click("SpeedButton26");
    // The inclusion adds one child to the department, with the ClientAlias image and the client's
    // record as its data, and the tree model reports the new row.
    ASSERT_EQ(department->childCount(), 1);
    EXPECT_EQ(department->child(0)->image(), image::ClientAlias);
    EXPECT_EQ(department->child(0)->data(), client->data());
    EXPECT_EQ(window.treeModel()->rowCount(window.treeModel()->indexOf(department)), 1);

    // Items are numbered in the order they were added; the link and the group inclusion both take
    // the department's name.
    EXPECT_EQ(itemTexts(), (QStringList{
                               QStringLiteral("1. договор.v2"),
                               QStringLiteral("2. фото"),
                               QStringLiteral("3. план"),
                               QStringLiteral("4. Звонок"),
                               QStringLiteral("5. https://example.org"),
                               QStringLiteral("6. Отдел продаж"),
                               QStringLiteral("7. Отдел продаж"),
                           }));
    // The images follow the seven items in the same order, the group inclusion last, and the item
    // added last is the current one.
    EXPECT_EQ(itemImages(), (QList<int>{3, 4, 4, 8, 7, 5, image::GroupInclusion}));
    EXPECT_EQ(list()->currentIndex().row(), 6);
    // None of the steps sent an error to the host, and together they left the catalog marked
    // modified.
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('\n').toStdString();
    EXPECT_TRUE(session.catalog().isModified());
}

TEST_F(AttachmentListViewTest, TheOperationsMenuNeedsASelectionAndPasteNeedsTheClipboard)
{
    corvane::testing::CatalogBuilder build(session.catalog());
    for (const char* name : {"Первое", "Второе", "Третье"})
        build.attach(client, kind::Note, QString::fromUtf8(name), QByteArray("x\r\n"));
    // Leaving and coming back rebuilds the shown list with the notes the builder attached.
    workspace.editor().visit(department);
    workspace.editor().visit(client);
    // The model tester checks the list model's consistency for the rest of the test and reports
    // any breach as a warning, not a failure.
    QAbstractItemModelTester tester(list()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    const char* const operations[] = {"MenuItem10", "MenuItem21", "MenuItem22", "MenuItem23",
                                      "MenuItem24", "MenuItem25", "MenuItem12", "MenuItem13",
                                      "MenuItem14", "MenuItem16", "MenuItem15", "MenuItem18"};
    // aboutToShow is emitted by hand so the menu updates its enabling without being opened.
    emit menu("PopupMenu2")->aboutToShow();
    // Without a current item all twelve listed operations are disabled; MenuItem19 stays enabled
    // even then.
    for (const char* name : operations)
        EXPECT_FALSE(operation(name)->isEnabled()) << name;
    EXPECT_TRUE(operation("MenuItem19")->isEnabled());

    list()->setCurrentIndex(list()->model()->index(2, 0));
    emit menu("PopupMenu2")->aboutToShow();
    for (const char* name : operations)
        EXPECT_TRUE(operation(name)->isEnabled()) << name;

    // "в начало" renumbers the list and keeps the moved item selected.
    operation("MenuItem22")->trigger();
    EXPECT_EQ(itemTexts(),
              (QStringList{QStringLiteral("1. Третье"), QStringLiteral("2. Первое"), QStringLiteral("3. Второе")}));
    EXPECT_EQ(list()->currentIndex().row(), 0);

    // Paste is offered only once something was copied or cut.
    emit menu("PopupMenu1")->aboutToShow();
    EXPECT_FALSE(addEntry("MenuItem26")->isVisible());
    EXPECT_FALSE(addEntry("MenuItem20")->isVisible());
    // MenuItem13 takes the current item, now Третье, as the one to paste, and from then on both
    // paste entries are visible.
    operation("MenuItem13")->trigger();
    EXPECT_TRUE(addEntry("MenuItem26")->isVisible());
    EXPECT_TRUE(addEntry("MenuItem20")->isVisible());

    // ...and survives showing another element, so it copies between them.
    workspace.editor().visit(department);
    // Pasting into the department gives it a first item with the copied note's text.
    addEntry("MenuItem26")->trigger();
    EXPECT_EQ(itemTexts(), QStringList{QStringLiteral("1. Третье")});
}

TEST_F(AttachmentListViewTest, Panel6DeletesInPlaceAndDuplicatesAtTheEnd)
{
    corvane::testing::CatalogBuilder build(session.catalog());
    for (const char* name : {"Первое", "Второе", "Третье"})
        build.attach(client, kind::Note, QString::fromUtf8(name), QByteArray("x\r\n"));
    workspace.editor().visit(department);
    workspace.editor().visit(client);
    auto* remove = child<QToolButton>(&window, "SpeedButton46");
    auto* duplicate = child<QToolButton>(&window, "SpeedButton47");

    // Without a selection both do nothing.
    remove->click();
    duplicate->click();
    EXPECT_EQ(itemTexts().size(), 3);

    list()->setCurrentIndex(list()->model()->index(0, 0));
    // Duplicating the first item appends its copy as item 4 and makes that copy current.
    duplicate->click();
    EXPECT_EQ(itemTexts(), (QStringList{QStringLiteral("1. Первое"), QStringLiteral("2. Второе"),
                                        QStringLiteral("3. Третье"), QStringLiteral("4. Первое")}));
    EXPECT_EQ(list()->currentIndex().row(), 3);
    EXPECT_FALSE(workspace.attachments().canPaste()); // the clipboard stays as it was

    // Deleting the last item selects the new last one; deleting in the middle
    // selects the one that took its place.
    remove->click();
    EXPECT_EQ(list()->currentIndex().row(), 2);
    list()->setCurrentIndex(list()->model()->index(1, 0));
    // Deleting row 1 of three removes Второе and leaves Третье, now row 1, current.
    remove->click();
    EXPECT_EQ(itemTexts(), (QStringList{QStringLiteral("1. Первое"), QStringLiteral("2. Третье")}));
    EXPECT_EQ(list()->currentIndex().row(), 1);
    // Two more deletes empty the list, so the single button shows again and the client's table
    // record ends with next equal to 0.
    remove->click();
    remove->click();
    EXPECT_TRUE(itemTexts().isEmpty());
    EXPECT_TRUE(shown(mainWidget("SpeedButton43")));
    EXPECT_EQ(session.catalog().table()[client->data()].next, 0);
}

} // namespace
