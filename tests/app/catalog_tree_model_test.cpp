// The tree model adapter: Qt's model checker watches every change, and after
// each one the model must show exactly the core tree, with persistent
// indexes still on their nodes. With the tree editor it renames nodes in
// place and takes drops only where a branch may go.
#include "catalog/catalog_tree.h"
#include "catalog/images.h"
#include "catalog_tree_model.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "tree_icons.h"
#include "workspace.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QMimeData>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// A function-local static gives the message handler, a plain function pointer, and the fixture's
// destructor one shared list without a global. The constructor clears it, so each test starts with
// no failures.
QStringList& checkerFailures()
{
    static QStringList failures;
    return failures;
}

// Only non-debug messages that contain "FAIL" are kept as checker failures. Every other message is
// dropped here and is not passed on to the handler that was installed before.
void collectCheckerFailures(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && message.contains(QStringLiteral("FAIL")))
        checkerFailures() << message;
}

class CatalogTreeModelTest : public ::testing::Test
{
public:
    // The tree is built before the model exists: A with A1, A2 (holding A2x) and A3, then B. The
    // numbers 1 to 6 are the last argument of each addChild. The checker runs in Warning mode, so
    // a failure arrives as a message for the handler instead of ending the process.
    CatalogTreeModelTest()
    {
        checkerFailures().clear();
        // The old handler is kept so that the destructor can put it back.
        previousHandler_ = qInstallMessageHandler(collectCheckerFailures);
        a = tree.addChild(nullptr, QStringLiteral("A"), image::Group, 1);
        a1 = tree.addChild(a, QStringLiteral("A1"), image::Client, 2);
        a2 = tree.addChild(a, QStringLiteral("A2"), image::Group, 3);
        a3 = tree.addChild(a, QStringLiteral("A3"), image::Client, 4);
        tree.addChild(a2, QStringLiteral("A2x"), image::Client, 5);
        b = tree.addChild(nullptr, QStringLiteral("B"), image::Group, 6);
        model = std::make_unique<CatalogTreeModel>(tree);
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    // The tester is destroyed while the handler is still installed, so any report it gives on
    // teardown is still collected. The handler is restored after that. The check runs last, so the
    // failures are charged to the test that is ending.
    ~CatalogTreeModelTest() override
    {
        tester.reset();
        qInstallMessageHandler(previousHandler_);
        EXPECT_TRUE(checkerFailures().isEmpty()) << checkerFailures().join('\n').toStdString();
    }

    // Indented texts in display order, once through the model and once
    // through the core.
    QStringList modelDump(const QModelIndex& parent = {}, int level = 0) const
    {
        // The walk is depth-first, parent before children, and indents two spaces per level. For
        // the fixture tree it gives "A", "  A1", "  A2", "    A2x", "  A3", "B".
        QStringList lines;
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            lines << QString(level * 2, ' ') + index.data().toString();
            lines << modelDump(index, level + 1);
        }
        return lines;
    }
    QStringList coreDump() const
    {
        QStringList lines;
        // For the two dumps to compare equal, nodesInOrder must list each parent before its
        // children, and CatalogTree::level must give 0 for a root.
        for (TreeNode* n : tree.nodesInOrder())
            lines << QString(CatalogTree::level(n) * 2, ' ') + n->text();
        return lines;
    }

    CatalogTree tree;
    // These pointers are owned by the tree. A2x gets no field, so the tests reach it through A2's
    // row 0.
    TreeNode *a, *a1, *a2, *a3, *b;
    // Both are held by unique_ptr so that they can be created after the tree is filled, and so
    // that the tester can be destroyed before the handler goes.
    std::unique_ptr<CatalogTreeModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

private:
    QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(CatalogTreeModelTest, ShowsTheTreeWithTextsIconsAndParents)
{
    EXPECT_EQ(modelDump(), coreDump());
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->columnCount(), 1);
    for (TreeNode* n : tree.nodesInOrder()) {
        const QModelIndex index = model->indexOf(n);
        // The parent check also covers roots: nodeOf of an invalid index has to match a root's
        // parent().
        EXPECT_EQ(CatalogTreeModel::nodeOf(index), n);
        EXPECT_EQ(CatalogTreeModel::nodeOf(index.parent()), n->parent());
        EXPECT_FALSE(index.data(Qt::DecorationRole).value<QIcon>().isNull());
    }
    // A has three children in the order A1, A2, A3. Row 1 is therefore A2, and row 3 is past the
    // end, so it must give an invalid index.
    EXPECT_EQ(model->index(1, 0, model->indexOf(a)).data().toString(), QStringLiteral("A2"));
    EXPECT_FALSE(model->index(3, 0, model->indexOf(a)).isValid());
}

TEST_F(CatalogTreeModelTest, InsertsAndRemovesAreAnnouncedAtTheirPlace)
{
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);

    // Inserting at position 1 under A must be one rowsInserted with A as the parent and 1 as the
    // first row, which puts the new node between A1 and A2.
    TreeNode* fresh = tree.insertChild(a, 1, QStringLiteral("new"), image::Client, 7);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][0].value<QModelIndex>(), model->indexOf(a));
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(model->indexOf(fresh).row(), 1);
    // A node added at the root level is announced with an invalid parent index.
    tree.addChild(nullptr, QStringLiteral("C"), image::Group, 8);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_FALSE(inserted[1][0].value<QModelIndex>().isValid());
    EXPECT_EQ(modelDump(), coreDump());

    // After the insert, A holds A1, new, A2, A3. Removing A2 with its child must be a single
    // rowsRemoved at row 2, with no separate signal for the child. A3 moves from row 3 to row 2,
    // and the persistent index has to follow it.
    QPersistentModelIndex kept = model->indexOf(a3);
    tree.remove(a2); // with its child
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].value<QModelIndex>(), model->indexOf(a));
    EXPECT_EQ(removed[0][1].toInt(), 2);
    EXPECT_EQ(CatalogTreeModel::nodeOf(kept), a3);
    EXPECT_EQ(modelDump(), coreDump());
}

TEST_F(CatalogTreeModelTest, MovesKeepModelAndPersistentIndexesInStep)
{
    // The node is named by a pointer to member, so each case reads the field only after the tree
    // has been rebuilt and the field points to the new node.
    struct Case
    {
        const char* what;
        std::function<void(CatalogTreeModelTest&)> move;
        TreeNode* CatalogTreeModelTest::*node;
    };
    // The cases move rows up and down inside one parent, to either end, across parents, and into
    // and out of the root level. Qt's beginMoveRows counts the destination row before the removal,
    // so a move down inside one parent is counted differently from a move up.
    const Case cases[] = {
        {"up", [](CatalogTreeModelTest& t) { t.tree.move(t.a3, t.a, 1); }, &CatalogTreeModelTest::a3},
        {"down", [](CatalogTreeModelTest& t) { t.tree.move(t.a1, t.a, 1); }, &CatalogTreeModelTest::a1},
        {"to the end", [](CatalogTreeModelTest& t) { t.tree.move(t.a1, t.a, 2); }, &CatalogTreeModelTest::a1},
        {"to the front", [](CatalogTreeModelTest& t) { t.tree.move(t.a3, t.a, 0); }, &CatalogTreeModelTest::a3},
        {"into another parent", [](CatalogTreeModelTest& t) { t.tree.move(t.a2, t.b, 0); }, &CatalogTreeModelTest::a2},
        {"to the root level", [](CatalogTreeModelTest& t) { t.tree.move(t.a2, nullptr, 1); },
         &CatalogTreeModelTest::a2},
        {"out of the root level", [](CatalogTreeModelTest& t) { t.tree.move(t.b, t.a, 3); }, &CatalogTreeModelTest::b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree for every case.
        tree.clear();
        a = tree.addChild(nullptr, QStringLiteral("A"), image::Group, 1);
        a1 = tree.addChild(a, QStringLiteral("A1"), image::Client, 2);
        a2 = tree.addChild(a, QStringLiteral("A2"), image::Group, 3);
        a3 = tree.addChild(a, QStringLiteral("A3"), image::Client, 4);
        tree.addChild(a2, QStringLiteral("A2x"), image::Client, 5);
        b = tree.addChild(nullptr, QStringLiteral("B"), image::Group, 6);

        // The pointer is read only after the rebuild, so it is the new node.
        TreeNode* moving = this->*c.node;
        QPersistentModelIndex movingIndex = model->indexOf(moving);
        // Persistent index on A2x, taken through the model. It checks that the children of a moved
        // node (A2 in two of the cases) stay on their nodes, and that a subtree which does not
        // move stays put.
        QPersistentModelIndex child = model->index(0, 0, model->indexOf(a2));
        QSignalSpy moved(model.get(), &QAbstractItemModel::rowsMoved);
        c.move(*this);
        // A move must be one rowsMoved signal, not a removal followed by an insert.
        EXPECT_EQ(moved.count(), 1);
        EXPECT_EQ(modelDump(), coreDump());
        EXPECT_EQ(CatalogTreeModel::nodeOf(movingIndex), moving);
        // The persistent index must equal a freshly computed index, so its row and parent were
        // updated, not just its node.
        EXPECT_EQ(movingIndex, model->indexOf(moving));
        EXPECT_EQ(CatalogTreeModel::nodeOf(child)->text(), QStringLiteral("A2x"));
    }
}

TEST_F(CatalogTreeModelTest, BulkUpdateAndClearAreOneReset)
{
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    // Between beginUpdate and endUpdate the model gives only one modelReset. There are no row
    // signals for the 100 inserts, and none for the removal, the move or the rename.
    tree.beginUpdate();
    for (int i = 0; i < 100; ++i)
        tree.addChild(b, QStringLiteral("b%1").arg(i), image::Client, 10 + i);
    tree.remove(a1);
    tree.move(a3, b, 0);
    tree.setText(b, QStringLiteral("B renamed"));
    tree.endUpdate();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    // B holds the 100 added children plus A3, which was moved into it: 101 rows.
    EXPECT_EQ(model->rowCount(model->indexOf(b)), 101);
    EXPECT_EQ(modelDump(), coreDump());

    // clear() is also a reset, not a run of removals, and it leaves no root rows.
    tree.clear();
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(CatalogTreeModelTest, TextAndImageChangesRepaintTheirRow)
{
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // The icon's cacheKey is taken before the change, so a new key afterwards shows that the row's
    // icon was replaced, not just repainted.
    const qint64 before = model->indexOf(a2).data(Qt::DecorationRole).value<QIcon>().cacheKey();
    tree.setImage(a2, image::FullGroup);
    tree.setText(a2, QStringLiteral("A2 full"));
    // Each of the two changes gives its own dataChanged, and both begin at A2's index.
    ASSERT_EQ(changed.count(), 2);
    for (const QList<QVariant>& signal : changed)
        EXPECT_EQ(signal[0].value<QModelIndex>(), model->indexOf(a2));
    EXPECT_EQ(model->indexOf(a2).data().toString(), QStringLiteral("A2 full"));
    EXPECT_NE(model->indexOf(a2).data(Qt::DecorationRole).value<QIcon>().cacheKey(), before);
}

// A model over a workspace's catalog, with the editor behind it.
class CatalogTreeEditingTest : public ::testing::Test
{
public:
    // The builder fills the workspace catalog: A with A1 and A2 (holding A2x), then B.
    // clearModified means that later isModified checks see only what the test did. Without
    // setEditor the model stays read-only, as the read-only model below shows.
    CatalogTreeEditingTest()
    {
        corvane::testing::CatalogBuilder build(catalog());
        a = build.group(nullptr, QStringLiteral("A"));
        a1 = build.client(a, QStringLiteral("A1"));
        a2 = build.group(a, QStringLiteral("A2"));
        a2x = build.client(a2, QStringLiteral("A2x"));
        b = build.group(nullptr, QStringLiteral("B"));
        catalog().clearModified();
        model.setEditor(&workspace.editor());
    }

    Catalog& catalog() { return workspace.session().catalog(); }
    QStringList dump()
    {
        QStringList lines;
        for (TreeNode* n : catalog().tree().nodesInOrder())
            lines << QString(CatalogTree::level(n) * 2, ' ') + n->text();
        return lines;
    }

    // Members are built in the order they are declared. The host comes before the workspace that
    // takes it, the workspace before the model that reads its tree, and the model before its
    // tester. The model exists before the builder runs, so the Fatal-mode checker watches every
    // insert the builder makes.
    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    TreeNode *a, *a1, *a2, *a2x, *b;
    CatalogTreeModel model{workspace.session().catalog().tree()};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(CatalogTreeEditingTest, LabelEditsRenameTheElementThroughTheEditor)
{
    // A model that has no editor gives no editable flag and refuses setData.
    CatalogTreeModel readOnly(catalog().tree());
    EXPECT_FALSE(readOnly.flags(readOnly.indexOf(a1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(readOnly.setData(readOnly.indexOf(a1), QStringLiteral("X")));
    const Qt::ItemFlags flags = model.flags(model.indexOf(a1));
    EXPECT_TRUE(flags & Qt::ItemIsEditable);
    EXPECT_TRUE(flags & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(flags & Qt::ItemIsDropEnabled);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Only EditRole is taken, and it is setData's default role. A DisplayRole write is refused and
    // leaves the catalog unmodified.
    EXPECT_FALSE(model.setData(model.indexOf(a1), QStringLiteral("X"), Qt::DisplayRole));
    EXPECT_FALSE(catalog().isModified());
    // The rename goes through the editor. The node text, the catalog record's name and the
    // modified flag all change, and one dataChanged is sent at A1.
    EXPECT_TRUE(model.setData(model.indexOf(a1), QStringLiteral("Петров")));
    EXPECT_EQ(a1->text(), QStringLiteral("Петров"));
    EXPECT_EQ(catalog().recordOf(a1).name, QStringLiteral("Петров"));
    EXPECT_EQ(model.indexOf(a1).data(Qt::EditRole).toString(), QStringLiteral("Петров"));
    EXPECT_TRUE(catalog().isModified());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), model.indexOf(a1));

    // A label confirmed unchanged keeps the line breaks of a two-line name.
    catalog().clearModified();
    // The tree shows the CRLF name with a space in place of the line break. Writing that shown
    // text back returns true but leaves the record's CRLF and the modified flag alone.
    workspace.editor().renameInTree(a2, QStringLiteral("Отдел\r\nпродаж"));
    catalog().clearModified();
    EXPECT_EQ(a2->text(), QStringLiteral("Отдел продаж"));
    EXPECT_TRUE(model.setData(model.indexOf(a2), QStringLiteral("Отдел продаж")));
    EXPECT_EQ(catalog().recordOf(a2).name, QStringLiteral("Отдел\r\nпродаж"));
    EXPECT_FALSE(catalog().isModified());

    // After a move the view "clears" the dragged items: nothing may change.
    QMap<int, QVariant> empty{{Qt::DisplayRole, QVariant()}, {Qt::EditRole, QVariant()}};
    EXPECT_FALSE(model.setItemData(model.indexOf(b), empty));
    EXPECT_EQ(b->text(), QStringLiteral("B"));
}

TEST_F(CatalogTreeEditingTest, ADropLandsOnlyOnANodeOutsideTheDraggedBranch)
{
    // The caller owns the object that mimeData returns, as in Qt, so it is held in a unique_ptr.
    std::unique_ptr<QMimeData> drag(model.mimeData({model.indexOf(a)}));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(model.mimeTypes(), QStringList(CatalogTreeModel::kNodeMimeType));
    EXPECT_TRUE(drag->hasFormat(CatalogTreeModel::kNodeMimeType));
    // This has the same format but unrelated bytes, so a drop has to be judged by its content and
    // not only by its format.
    QMimeData foreign;
    foreign.setData(CatalogTreeModel::kNodeMimeType, "someone else's");

    // A drop is accepted only when all of these hold: it is a move, it comes from this model's own
    // drag, its row is -1 (onto an item, not between items), and the target is a node outside the
    // dragged branch. A null target gives an invalid index, which is the empty area.
    const struct
    {
        const char* what;
        const QMimeData* data;
        Qt::DropAction action;
        int row;
        TreeNode* target;
        bool accepted;
    } cases[] = {
        {"onto itself", drag.get(), Qt::MoveAction, -1, a, false},
        {"onto its child", drag.get(), Qt::MoveAction, -1, a2, false},
        {"onto its grandchild", drag.get(), Qt::MoveAction, -1, a2x, false},
        {"onto the empty area", drag.get(), Qt::MoveAction, -1, nullptr, false},
        {"between two nodes", drag.get(), Qt::MoveAction, 0, b, false},
        {"as a copy", drag.get(), Qt::CopyAction, -1, b, false},
        {"from another model", &foreign, Qt::MoveAction, -1, b, false},
        {"onto another node", drag.get(), Qt::MoveAction, -1, b, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model.canDropMimeData(c.data, c.action, c.row, -1, model.indexOf(c.target)), c.accepted) << c.what;

    const QStringList before = dump();
    // A2x lies inside A's branch, so the drop is refused and the tree does not change.
    EXPECT_FALSE(model.dropMimeData(drag.get(), Qt::MoveAction, -1, -1, model.indexOf(a2x)));
    EXPECT_EQ(dump(), before);

    // A lands as B's last child and keeps its whole subtree.
    EXPECT_TRUE(model.dropMimeData(drag.get(), Qt::MoveAction, -1, -1, model.indexOf(b)));
    EXPECT_EQ(dump(), QStringList({"B", "  A", "    A1", "    A2", "      A2x"}));
    EXPECT_EQ(b->lastChild(), a);
    // The drag is over: the same data drops nothing a second time.
    EXPECT_FALSE(model.canDropMimeData(drag.get(), Qt::MoveAction, -1, -1, model.indexOf(a1)));

    // A node removed while it is being dragged cannot land anywhere.
    drag.reset(model.mimeData({model.indexOf(a1)}));
    EXPECT_TRUE(model.canDropMimeData(drag.get(), Qt::MoveAction, -1, -1, model.indexOf(a2x)));
    catalog().tree().remove(a1);
    EXPECT_FALSE(model.canDropMimeData(drag.get(), Qt::MoveAction, -1, -1, model.indexOf(a2x)));
}

TEST(TreeIconsTest, EveryTreeImageHasItsOwnIconAndOthersShareTheFallback)
{
    // For these nine images, each icon has to be non-null and cached (the same cacheKey on a
    // second call), offer two sizes, and draw a 16-pixel picture that no other image in the list
    // shares.
    const int images[] = {image::Group,          image::Client,     image::MarkedGroup,
                          image::MarkedClient,   image::GroupAlias, image::ClientAlias,
                          image::GroupInclusion, image::FullGroup,  image::MarkedFullGroup};
    QSet<QByteArray> pictures;
    for (int image : images) {
        const QIcon icon = TreeIcons::icon(image);
        ASSERT_FALSE(icon.isNull()) << image;
        EXPECT_EQ(icon.cacheKey(), TreeIcons::icon(image).cacheKey()) << "drawn once, then cached";
        EXPECT_EQ(icon.availableSizes().size(), 2) << image;
        const QImage picture = icon.pixmap(16, 16).toImage();
        // The raw bytes of the picture are the set key, so two identical pictures collapse into
        // one and the size check below fails.
        pictures.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), int(std::size(images))) << "two tree images share a picture";
    // The test does not show what 0 is. It only requires that the unknown 999 draws like 0 and
    // unlike Group.
    const QImage unknown = TreeIcons::icon(999).pixmap(16, 16).toImage();
    EXPECT_EQ(unknown, TreeIcons::icon(0).pixmap(16, 16).toImage());
    EXPECT_NE(unknown, TreeIcons::icon(image::Group).pixmap(16, 16).toImage());
}

} // namespace
