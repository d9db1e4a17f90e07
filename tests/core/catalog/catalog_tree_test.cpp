/*
 * Exercises the catalog tree through a six-node Sample, rendered by outline as one string so that
 * a whole layout after a move or removal can be compared at once. The tests cover pre-order
 * listing with absolute indexes and levels, moves that are refused or clamped, removals and their
 * effect on the selection, and the signals sent one by one or folded into a single reset between
 * beginUpdate and endUpdate. They also run trees 20000 deep and 20000 wide.
 */
#include "catalog/catalog_tree.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Builds   a        (level 0)
//            a1
//              a11
//            a2
//          b
//            b1
QString outline(const CatalogTree& tree)
{
    QStringList parts;
    // Each node gets one dot per level, so "a .a1 ..a11" reads as a, its child a1 and a1's child
    // a11. Order follows nodesInOrder, where a parent comes before its children.
    for (TreeNode* n : tree.nodesInOrder())
        parts << QString(CatalogTree::level(n), QLatin1Char('.')) + n->text();
    return parts.join(QLatin1Char(' '));
}

// Every test and every case builds a fresh Sample, so a move or removal in one case never shows up
// in the next.
struct Sample
{
    CatalogTree tree;
    TreeNode *a, *a1, *a11, *a2, *b, *b1;
    Sample()
    {
        a = tree.addChild(nullptr, "a", 64, 1);
        a1 = tree.addChild(a, "a1", 64, 2);
        a11 = tree.addChild(a1, "a11", 65, 3);
        a2 = tree.addChild(a, "a2", 65, 4);
        b = tree.addChild(nullptr, "b", 64, 5);
        b1 = tree.addChild(b, "b1", 65, 6);
    }
};

} // namespace

TEST(CatalogTree, AbsoluteOrderIndexesAndLevels)
{
    Sample s;
    EXPECT_EQ(outline(s.tree), QStringLiteral("a .a1 ..a11 .a2 b .b1"));
    EXPECT_EQ(s.tree.nodeCount(), 6);
    const std::vector<TreeNode*> order = s.tree.nodesInOrder();
    for (int i = 0; i < int(order.size()); ++i) {
        EXPECT_EQ(s.tree.absoluteIndex(order[std::size_t(i)]), i);
        EXPECT_EQ(s.tree.nodeAtAbsoluteIndex(i), order[std::size_t(i)]);
    }
    // Only 0 to 5 are valid here: one past the last index and -1 both give nullptr instead of a
    // node.
    EXPECT_EQ(s.tree.nodeAtAbsoluteIndex(6), nullptr);
    EXPECT_EQ(s.tree.nodeAtAbsoluteIndex(-1), nullptr);
    EXPECT_EQ(s.tree.lastInOrder(), s.b1);
    EXPECT_EQ(s.a->parent(), nullptr);
    EXPECT_EQ(s.a11->parent(), s.a1);
    // nextAfterBranch skips a's whole branch (a1, a11, a2) to land on b. The last top-level node
    // has nothing after it.
    EXPECT_EQ(CatalogTree::nextAfterBranch(s.a), s.b);
    EXPECT_EQ(CatalogTree::nextAfterBranch(s.b), nullptr);
    EXPECT_EQ(s.tree.branchInOrder(s.a1), (std::vector<TreeNode*>{s.a1, s.a11}));
    EXPECT_TRUE(s.a11->isSameOrDescendantOf(s.a));
    EXPECT_FALSE(s.a->isSameOrDescendantOf(s.a11));
}

TEST(CatalogTree, MovesKeepRowsAndCountsRight)
{
    struct Case
    {
        const char* what;
        std::function<void(Sample&)> act;
        const char* expected;
    };
    // Each case calls move(node, new parent, row). Moving a into a11, which lies inside a's own
    // branch, is refused and leaves the outline unchanged. Row 99 at the top level is clamped, so
    // a goes after b.
    const Case cases[] = {
        {"down among siblings", [](Sample& s) { s.tree.move(s.a1, s.a, 1); }, "a .a2 .a1 ..a11 b .b1"},
        {"up to the first place", [](Sample& s) { s.tree.move(s.a2, s.a, 0); }, "a .a2 .a1 ..a11 b .b1"},
        {"to another parent", [](Sample& s) { s.tree.move(s.a1, s.b, 1); }, "a .a2 b .b1 .a1 ..a11"},
        {"to the root level", [](Sample& s) { s.tree.move(s.a11, nullptr, 1); }, "a .a1 .a2 a11 b .b1"},
        {"into its own branch (refused)", [](Sample& s) { s.tree.move(s.a, s.a11, 0); }, "a .a1 ..a11 .a2 b .b1"},
        {"beyond the end (clamped)", [](Sample& s) { s.tree.move(s.a, nullptr, 99); }, "b .b1 a .a1 ..a11 .a2"},
    };
    for (const Case& c : cases) {
        Sample s;
        c.act(s);
        EXPECT_EQ(outline(s.tree), QString::fromUtf8(c.expected)) << c.what;
        EXPECT_EQ(s.tree.nodeCount(), 6) << c.what;
        // A node's row must lead back to the node itself, through its parent or through top() for
        // top-level nodes. This shows rows were renumbered on both the old and the new side of
        // each move.
        for (TreeNode* n : s.tree.nodesInOrder()) {
            TreeNode* owner = n->parent();
            EXPECT_EQ(owner ? owner->child(n->row()) : s.tree.top()->child(n->row()), n) << c.what;
        }
    }
}

TEST(CatalogTree, RemovingABranchDropsItsSelection)
{
    Sample s;
    s.tree.select(s.a11);
    QSignalSpy selection(&s.tree, &CatalogTree::selectionChanged);
    // Removing a1 takes a11 with it (6 nodes become 4). a11 held the selection, so the selection
    // is cleared with exactly one selectionChanged.
    s.tree.remove(s.a1);
    EXPECT_EQ(s.tree.selected(), nullptr);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(s.tree.nodeCount(), 4);
    EXPECT_EQ(s.a2->row(), 0);
    s.tree.select(s.b1);
    s.tree.remove(s.a); // the selection is elsewhere and stays
    EXPECT_EQ(s.tree.selected(), s.b1);
    s.tree.clear();
    EXPECT_TRUE(s.tree.isEmpty());
    EXPECT_EQ(s.tree.selected(), nullptr);
}

TEST(CatalogTree, BulkUpdatesAnnounceOneResetAndNothingElse)
{
    Sample s;
    QSignalSpy inserts(&s.tree, &CatalogTree::inserted);
    QSignalSpy changes(&s.tree, &CatalogTree::nodeChanged);
    QSignalSpy aboutToReset(&s.tree, &CatalogTree::aboutToReset);
    QSignalSpy resets(&s.tree, &CatalogTree::reset);
    s.tree.beginUpdate();
    // Updates nest: the inner endUpdate emits nothing, and only the outermost one sends a single
    // aboutToReset and reset for the 100 inserts and the rename.
    s.tree.beginUpdate(); // nested
    for (int i = 0; i < 100; ++i)
        s.tree.addChild(s.b, QStringLiteral("n"), 65, 0);
    s.tree.setText(s.a, QStringLiteral("renamed"));
    s.tree.endUpdate();
    EXPECT_EQ(resets.count(), 0);
    s.tree.endUpdate();
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(aboutToReset.count(), 1);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(s.tree.nodeCount(), 106);
    // Once the update has ended, an insert is announced on its own again.
    s.tree.addChild(nullptr, QStringLiteral("after"), 64, 0);
    EXPECT_EQ(inserts.count(), 1);
}

TEST(CatalogTree, MovesAnnounceQtDestinationRows)
{
    Sample s;
    QSignalSpy spy(&s.tree, &CatalogTree::aboutToMove);
    s.tree.move(s.a1, s.a, 1); // one place down: Qt counts the row before removal
    ASSERT_EQ(spy.count(), 1);
    // a1 starts at row 0. Landing at row 1 after its removal means destination row 2 counted
    // before removal, one past a2's old row 1.
    EXPECT_EQ(spy.at(0).at(1).toInt(), 0);
    EXPECT_EQ(spy.at(0).at(3).toInt(), 2);
    s.tree.move(s.a1, s.a, 1); // already there: nothing moves, nothing is said
    EXPECT_EQ(spy.count(), 1);
}

TEST(CatalogTree, CollapseBranchCollapsesEverythingBelow)
{
    Sample s;
    for (TreeNode* n : s.tree.nodesInOrder())
        s.tree.setExpanded(n, true);
    s.tree.collapseBranch(s.a);
    EXPECT_FALSE(s.a->isExpanded());
    EXPECT_FALSE(s.a1->isExpanded());
    EXPECT_FALSE(s.a11->isExpanded());
    EXPECT_TRUE(s.b->isExpanded());
}

TEST(CatalogTree, DeepAndWideTreesStayUsable)
{
    CatalogTree tree;
    TreeNode* parent = nullptr;
    // Each node is added under the previous one, giving one chain 20000 deep. Its last node is at
    // level 19999 and, in pre-order, also at absolute index 19999.
    for (int i = 0; i < 20000; ++i)
        parent = tree.addChild(parent, QString(), 64, i);
    EXPECT_EQ(CatalogTree::level(parent), 19999);
    EXPECT_EQ(tree.absoluteIndex(parent), 19999);
    EXPECT_EQ(CatalogTree::branchSize(tree.first()), 20000);
    TreeNode* wide = tree.addChild(nullptr, QString(), 64, 0);
    for (int i = 0; i < 20000; ++i)
        tree.addChild(wide, QString(), 65, i);
    EXPECT_EQ(wide->lastChild()->row(), 19999);
    tree.remove(wide->firstChild());
    EXPECT_EQ(wide->lastChild()->row(), 19998);
}

// Several branches removed at once: inside a bulk update every parent is
// closed up once, outside each removal is announced as usual; either way
// rows, counts and the selection come out as removing one by one leaves them.
TEST(CatalogTree, RemovingSeveralBranchesAtOnce)
{
    for (const bool bulk : {true, false}) {
        SCOPED_TRACE(bulk ? "in a bulk update" : "announced");
        Sample s;
        TreeNode* b2 = s.tree.addChild(s.b, "b2", 65, 7);
        TreeNode* b3 = s.tree.addChild(s.b, "b3", 65, 8);
        s.tree.select(s.a11);
        QSignalSpy removals(&s.tree, &CatalogTree::removed);
        if (bulk)
            s.tree.beginUpdate();
        // The branches are listed out of tree order, and b1 and b3 share a parent. Afterwards b2
        // must still be renumbered to row 0.
        s.tree.removeBranches({s.b1, s.a1, b3});
        if (bulk)
            s.tree.endUpdate();
        EXPECT_EQ(removals.count(), bulk ? 0 : 3);
        EXPECT_EQ(outline(s.tree), QStringLiteral("a .a2 b .b2"));
        EXPECT_EQ(s.tree.nodeCount(), 4);
        EXPECT_EQ(s.a2->row(), 0);
        EXPECT_EQ(b2->row(), 0);
        EXPECT_EQ(s.tree.selected(), nullptr) << "the selection was inside a removed branch";
    }
}

// The walk that carries the level along agrees with asking each node.
TEST(CatalogTree, WalkCarriesTheLevel)
{
    Sample s;
    s.tree.addChild(s.a11, "a111", 65, 9);
    int level = 0;
    int visited = 0;
    // nextInOrder updates level in place as it steps, so the walk never has to ask each node for
    // its depth. Seven nodes are visited once a111 is added.
    for (TreeNode* n = s.tree.first(); n; n = CatalogTree::nextInOrder(n, level)) {
        EXPECT_EQ(level, CatalogTree::level(n)) << n->text().toStdString();
        ++visited;
    }
    EXPECT_EQ(visited, s.tree.nodeCount());
}
