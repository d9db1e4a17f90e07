/*
 * Tests for TreeEditor and Checkpoints on catalogs built through CatalogBuilder. EditorFixture
 * wires Session, Checkpoints and TreeEditor together and clears the work folder, so snapshot
 * counts start at zero. outline() renders the tree as one string that the tests compare against.
 * The tests cover where new nodes go, moves and the label they leave, drops, cut, copy and paste,
 * the selection after a delete, alias inclusions and undo, duplication, navigation history,
 * naming, and checkpoint paths, restores and damaged files.
 */
#include "catalog/images.h"
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "storage/catalog_file.h"
#include "storage/checkpoints.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;
using Place = TreeEditor::Place;

namespace {

// Members are initialised in declaration order, and that order is needed here. Checkpoints takes
// the session, the editor takes both, and the builder and the tree reference reach into the
// session's catalog.
struct EditorFixture
{
    ScriptedHost host;
    Session session{host};
    Checkpoints checkpoints{session};
    TreeEditor editor{session, checkpoints};
    CatalogBuilder build{session.catalog()};
    CatalogTree& tree = session.catalog().tree();

    EditorFixture()
    {
        // Removing the work folder first keeps snapshot files left by an earlier fixture out of
        // snapshotCount. prepareWorkFolders then recreates the folders, and the startup catalog
        // gives the single root "<Группа>".
        QDir(paths::workFolder()).removeRecursively();
        checkpoints.prepareWorkFolders();
        session.buildStartupCatalog();
    }
    TreeNode* root() const { return tree.firstRoot(); }
    void select(TreeNode* node) { tree.select(node); }
    // "name(level)" in absolute order, aliases marked with '~'.
    QString outline() const
    {
        QStringList parts;
        // Each node adds one dot per level. For example, a root with child a that has child a1
        // gives "<Группа> .a ..a1", and an alias of x at level 2 shows as "..x~".
        for (TreeNode* n : tree.nodesInOrder())
            parts << QString(CatalogTree::level(n), QLatin1Char('.')) + n->text() +
                         (image::isAlias(n->image()) ? QStringLiteral("~") : QString());
        return parts.join(QLatin1Char(' '));
    }
};

} // namespace

// A new group at the current level of a root-level node becomes a further root-level node.
// LevelAbove from the root or from a child gives the same result. LevelBelow, and CurrentLevel
// from the child a, both append the new client after b as the root's last child rather than right
// after a. The new node is named by its kind, selected and recorded under the same name.
TEST(TreeEditor, CreationPlacesNodesRelativeToTheSelection)
{
    struct Case
    {
        const char* what;
        char kind;
        Place place;
        bool selectChild; // start from the root's first child instead of the root
        const char* expected;
    };
    const Case cases[] = {
        {"group at the current level of the root", kind::Group, Place::CurrentLevel, false,
         "<Группа> .a .b <Группа...>"},
        {"client below a node with children", kind::Client, Place::LevelBelow, false, "<Группа> .a .b .<Клиент...>"},
        {"group above a root-level node", kind::Group, Place::LevelAbove, false, "<Группа> .a .b <Группа...>"},
        {"group above a child", kind::Group, Place::LevelAbove, true, "<Группа> .a .b <Группа...>"},
        {"client at the level of a child", kind::Client, Place::CurrentLevel, true, "<Группа> .a .b .<Клиент...>"},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        TreeNode* a = f.build.group(f.root(), QStringLiteral("a"));
        f.build.client(f.root(), QStringLiteral("b"));
        f.select(c.selectChild ? a : f.root());
        TreeNode* made = f.editor.createElement(c.kind, c.place);
        EXPECT_EQ(f.outline(), QString::fromUtf8(c.expected)) << c.what;
        EXPECT_EQ(f.tree.selected(), made) << c.what;
        const Tos& record = f.session.catalog().recordOf(made);
        EXPECT_EQ(record.kind, c.kind);
        EXPECT_EQ(record.name, made->text());
        EXPECT_EQ(made->image(), c.kind == kind::Group ? image::Group : image::Client);
        EXPECT_TRUE(f.session.catalog().isModified());
        // After the creation the editor's navigation history holds one entry.
        EXPECT_EQ(f.editor.history().size(), 1);
    }
}

// Each case starts from the same tree, runs one move and checks the tree, the editor's label, the
// signals, the modified flag and the expansion of the moved node's ancestors.
TEST(TreeEditor, MovesAmongSiblingsAndLevels)
{
    struct Case
    {
        const char* what;
        void (TreeEditor::*move)();
        const char* start;
        const char* expected;
        const char* label;
        // This defaults to true, so only the cases that change nothing spell it out as false.
        bool changes = true; // a move that leaves everything as it was is no change
    };
    // Start: <Группа> .a .b ..b1 .c
    const Case cases[] = {
        {"up from the first does nothing", &TreeEditor::moveUp, "a", "<Группа> .a .b ..b1 .c", "1.", false},
        {"up", &TreeEditor::moveUp, "c", "<Группа> .a .c .b ..b1", "2."},
        {"down", &TreeEditor::moveDown, "a", "<Группа> .b ..b1 .a .c", "2."},
        {"down from the last does nothing", &TreeEditor::moveDown, "c", "<Группа> .a .b ..b1 .c", "3.", false},
        {"to the first place", &TreeEditor::moveToFirst, "c", "<Группа> .c .a .b ..b1", "1."},
        {"the first to the first place", &TreeEditor::moveToFirst, "a", "<Группа> .a .b ..b1 .c", "1.", false},
        {"to the last place", &TreeEditor::moveToLast, "a", "<Группа> .b ..b1 .c .a", "3."},
        {"the last to the last place", &TreeEditor::moveToLast, "c", "<Группа> .a .b ..b1 .c", "3.", false},
        {"one level up", &TreeEditor::moveLevelUp, "b1", "<Группа> .a .b .b1 .c", "3."},
        {"a root-level node stays", &TreeEditor::moveLevelUp, "<Группа>", "<Группа> .a .b ..b1 .c", "", false},
        {"one level down", &TreeEditor::moveLevelDown, "c", "<Группа> .a .b ..b1 ..c", "2.2."},
        {"the first sibling stays", &TreeEditor::moveLevelDown, "a", "<Группа> .a .b ..b1 .c", "1.", false},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        f.build.group(f.root(), QStringLiteral("a"));
        TreeNode* b = f.build.group(f.root(), QStringLiteral("b"));
        f.build.client(b, QStringLiteral("b1"));
        f.build.client(f.root(), QStringLiteral("c"));
        // Node texts are unique in this tree, so the loop selects exactly the start node.
        for (TreeNode* n : f.tree.nodesInOrder()) {
            if (n->text() == QString::fromUtf8(c.start))
                f.select(n);
        }
        f.session.catalog().clearModified();
        // Every node is collapsed before the move, so the expansion check afterwards shows that
        // the editor itself opened the moved node's ancestors.
        for (TreeNode* n : f.tree.nodesInOrder())
            f.tree.setExpanded(n, false);
        TreeNode* moved = f.tree.selected();
        // The spies are made after setup, so they count only the move. Even a move that changes
        // nothing emits outlineChanged and nodePlaced once.
        QSignalSpy outlines(&f.editor, &TreeEditor::outlineChanged);
        QSignalSpy placed(&f.editor, &TreeEditor::nodePlaced);
        (f.editor.*c.move)();
        EXPECT_EQ(f.outline(), QString::fromUtf8(c.expected)) << c.what;
        // The label lists the node's 1-based positions below its root-level ancestor. c moved
        // under b, as b's second child, gives "2.2.". A root-level node gets an empty label.
        EXPECT_EQ(f.editor.outline(), QString::fromUtf8(c.label)) << c.what;
        EXPECT_EQ(outlines.count(), 1) << c.what;
        EXPECT_EQ(f.session.catalog().isModified(), c.changes) << c.what;
        // The node is revealed where it stands.
        ASSERT_EQ(placed.count(), 1) << c.what;
        EXPECT_EQ(placed.first().first().value<TreeNode*>(), moved) << c.what;
        for (const TreeNode* n = moved->parent(); n; n = n->parent())
            EXPECT_TRUE(n->isExpanded()) << c.what;
    }
}

// canDrop refuses the node itself, any node in its own branch and a null target. drop applies the
// same test and returns false.
TEST(TreeEditor, DropsRefuseTheOwnBranch)
{
    EditorFixture f;
    TreeNode* a = f.build.group(f.root(), QStringLiteral("a"));
    TreeNode* a1 = f.build.group(a, QStringLiteral("a1"));
    TreeNode* b = f.build.client(f.root(), QStringLiteral("b"));
    EXPECT_FALSE(TreeEditor::canDrop(a, a));
    EXPECT_FALSE(TreeEditor::canDrop(a, a1));
    EXPECT_FALSE(TreeEditor::canDrop(a, nullptr));
    EXPECT_FALSE(f.editor.drop(a, a1));
    f.tree.setExpanded(a, false);
    f.tree.setExpanded(a1, false);
    // An earlier move left its number standing; the drop replaces it.
    f.select(a);
    // moveDown on a swaps it with b and sets the label "2.".
    f.editor.moveDown();
    EXPECT_EQ(f.editor.outline(), QStringLiteral("2."));
    f.select(b);
    QSignalSpy placed(&f.editor, &TreeEditor::nodePlaced);
    // The dropped node becomes the last child of the target. The label becomes "1.1.1." and both
    // ancestors are expanded.
    EXPECT_TRUE(f.editor.drop(b, a1));
    EXPECT_EQ(f.outline(), QStringLiteral("<Группа> .a ..a1 ...b"));
    EXPECT_EQ(f.editor.outline(), QStringLiteral("1.1.1."));
    EXPECT_TRUE(a->isExpanded());
    EXPECT_TRUE(a1->isExpanded());
    EXPECT_EQ(placed.count(), 1);
    // A refused drop left no step; the one made can be taken back.
    EXPECT_EQ(f.checkpoints.snapshotCount(), 1);
    f.checkpoints.undo();
    EXPECT_EQ(f.outline(), QStringLiteral("<Группа> .b .a ..a1"));
    // Not into a node that only shows an element kept elsewhere.
    TreeNode* elsewhere = f.build.group(f.root(), QStringLiteral("e"));
    // The alias node shows group e. Dropping onto the alias is refused, while dropping onto e
    // itself is allowed.
    TreeNode* alias = f.build.alias(f.root(), elsewhere);
    TreeNode* client = f.build.client(f.root(), QStringLiteral("k"));
    EXPECT_FALSE(TreeEditor::canDrop(client, alias));
    EXPECT_FALSE(f.editor.drop(client, alias));
    EXPECT_TRUE(TreeEditor::canDrop(client, elsewhere));
}

// Cutting the only root cannot leave an empty tree. The editor puts in a fresh "<Группа...>" root
// and resets the table to one record.
TEST(TreeEditor, CuttingTheOnlyRootLeavesAFreshRootThatTakesThePaste)
{
    EditorFixture f;
    // Only the record gets the name, not the node. After the paste the node shows "Корень", so
    // paste takes the text from the cut record.
    f.session.catalog().recordOf(f.root()).name = QStringLiteral("Корень");
    f.build.client(f.root(), QStringLiteral("x"));
    f.select(f.root());
    QSignalSpy paste(&f.editor, &TreeEditor::pasteAvailableChanged);
    EXPECT_FALSE(f.editor.canPaste());
    f.editor.cut();
    EXPECT_TRUE(f.editor.canPaste());
    // pasteAvailableChanged fires once, when the clipboard first gets content.
    EXPECT_EQ(paste.count(), 1);
    EXPECT_EQ(f.outline(), QStringLiteral("<Группа...>"));
    EXPECT_EQ(f.session.catalog().table().count(), 1); // the table was reset
    f.editor.paste();
    EXPECT_EQ(f.outline(), QStringLiteral("Корень .x"));
    EXPECT_EQ(f.tree.selected(), f.root());
}

// Pasting client c onto group g turns g's node into c: its image, its record kind and its text
// change. g's child g1 stays under it.
TEST(TreeEditor, PastingAClientOntoAGroupMakesTheNodeShowTheClient)
{
    EditorFixture f;
    TreeNode* g = f.build.group(f.root(), QStringLiteral("g"));
    f.build.client(g, QStringLiteral("g1"));
    TreeNode* c = f.build.client(f.root(), QStringLiteral("c"));
    f.select(c);
    f.editor.copy();
    f.select(g);
    f.editor.paste();
    EXPECT_EQ(g->image(), image::Client);
    EXPECT_EQ(f.session.catalog().recordOf(g).kind, kind::Client);
    EXPECT_EQ(f.outline(), QStringLiteral("<Группа> .c ..g1 .c"));
    f.editor.paste(); // the clipboard keeps its content
    // The second paste adds no node, so the count stays at four.
    EXPECT_EQ(f.tree.nodeCount(), 4);
}

// A delete selects the node before the removed one in absolute order, which may sit deeper.
// Removing b selects a1, not a.
TEST(TreeEditor, DeleteSelectsTheNodeBefore)
{
    EditorFixture f;
    TreeNode* a = f.build.group(f.root(), QStringLiteral("a"));
    f.build.client(a, QStringLiteral("a1"));
    TreeNode* b = f.build.client(f.root(), QStringLiteral("b"));
    f.select(b); // the last node in absolute order
    f.editor.remove();
    EXPECT_EQ(f.tree.selected()->text(), QStringLiteral("a1"));
    EXPECT_EQ(f.outline(), QStringLiteral("<Группа> .a ..a1"));

    // A null parent adds the node at root level, after the existing root.
    TreeNode* second = f.build.group(nullptr, QStringLiteral("second"));
    f.select(f.root()); // the first root-level node
    // With no node before the first root-level node, the next one, second, is selected.
    f.editor.remove();
    EXPECT_EQ(f.tree.selected(), second);
    // Removing the last remaining node gives a new empty catalog, which is marked modified.
    f.editor.remove(); // the last node of all: a new empty catalog
    EXPECT_EQ(f.outline(), QStringLiteral("<Группа...>"));
    EXPECT_TRUE(f.session.catalog().isModified());
}

TEST(TreeEditor, RemovingAnElementTakesItsGroupInclusionsAlongAndUndoBringsThemBack)
{
    // x under a is also shown in b and in c, where the alias holds a node of
    // its own that must not go with it; the alias is selected last, so the
    // selection must not be left on a node that goes. A paste onto x
    // replaces x's record as a delete would.
    struct Case
    {
        const char* what;
        void (TreeEditor::*command)();
        bool onGroup;   // the command acts on a rather than x itself
        bool copyFirst; // p goes to the clipboard first
        // The outline expected after the command. In each case both x~ aliases go, and y, which
        // hung under the alias in c, stays on as c's child.
        QString after;
    };
    const Case cases[] = {
        {"delete", &TreeEditor::remove, false, false, QStringLiteral("<Группа> .a .b .c ..y .p")},
        {"cut", &TreeEditor::cut, false, false, QStringLiteral("<Группа> .a .b .c ..y .p")},
        {"delete group", &TreeEditor::remove, true, false, QStringLiteral("<Группа> .b .c ..y .p")},
        {"paste onto x", &TreeEditor::paste, false, true, QStringLiteral("<Группа> .a ..p .b .c ..y .p")},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        TreeNode* a = f.build.group(f.root(), QStringLiteral("a"));
        TreeNode* x = f.build.client(a, QStringLiteral("x"));
        TreeNode* b = f.build.group(f.root(), QStringLiteral("b"));
        TreeNode* alias = f.build.alias(b, x);
        TreeNode* cGroup = f.build.group(f.root(), QStringLiteral("c"));
        f.build.client(f.build.alias(cGroup, x), QStringLiteral("y"));
        TreeNode* p = f.build.client(f.root(), QStringLiteral("p"));
        const QString before = f.outline();
        ASSERT_EQ(before, QStringLiteral("<Группа> .a ..x .b ..x~ .c ..x~ ...y .p")) << c.what;
        // For the paste case p is put on the clipboard first, so pasting onto x replaces x's
        // record with p.
        if (c.copyFirst) {
            f.select(p);
            f.editor.copy();
        }
        f.select(alias);
        // The selection passes through the alias before landing on the target. The ASSERT_NE below
        // shows that the command leaves a node selected.
        f.select(c.onGroup ? a : x);
        (f.editor.*c.command)();
        EXPECT_EQ(f.outline(), c.after) << c.what;
        ASSERT_NE(f.tree.selected(), nullptr) << c.what;
        EXPECT_TRUE(f.session.catalog().isModified()) << c.what;
        // One undo brings back x and both aliases, y included, exactly as before.
        f.checkpoints.undo();
        EXPECT_EQ(f.outline(), before) << c.what;
    }
}

// duplicate inserts the copy right after the original, as the root's second child, and selects it.
TEST(TreeEditor, DuplicateCopiesTheBranchWithItsIdsAndKind)
{
    EditorFixture f;
    TreeNode* c = f.build.client(f.root(), QStringLiteral("c"));
    f.build.attach(c, kind::Note, QStringLiteral("note"), QByteArray("text\r\n"));
    f.select(c);
    f.editor.duplicate();
    EXPECT_EQ(f.outline(), QStringLiteral("<Группа> .c .c"));
    TreeNode* copy = f.root()->child(1);
    EXPECT_EQ(f.tree.selected(), copy);
    const Tos& original = f.session.catalog().recordOf(c);
    const Tos& duplicate = f.session.catalog().recordOf(copy);
    // The copy gets its own table record, so its data differs from the original's. It keeps the
    // original's id and kind.
    EXPECT_NE(copy->data(), c->data());
    EXPECT_EQ(duplicate.kind, kind::Client);
    EXPECT_EQ(duplicate.id, original.id);
    EXPECT_EQ(copy->image(), image::Client);
    // The copy's attachment chain is rebuilt. It holds one record, not the original's next one,
    // with the same payload bytes.
    const auto chain = f.session.catalog().table().chainOf(copy->data());
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_NE(chain[0], original.next); // its own attachment record
    EXPECT_EQ(f.session.catalog().table()[chain[0]].payload, QByteArray("text\r\n"));
}

// Each delete takes the last node in absolute order and counts one snapshot.
TEST(TreeEditor, ThreeDeletesAndThreeUndosBringTheCatalogBack)
{
    EditorFixture f;
    f.build.client(f.root(), QStringLiteral("a"));
    f.build.client(f.root(), QStringLiteral("b"));
    f.build.client(f.root(), QStringLiteral("c"));
    const QString before = f.outline();
    QSignalSpy undo(&f.checkpoints, &Checkpoints::undoAvailableChanged);
    for (int i = 0; i < 3; ++i) {
        f.select(f.tree.lastInOrder());
        f.editor.remove();
    }
    EXPECT_EQ(f.outline(), QStringLiteral("<Группа>"));
    EXPECT_EQ(f.checkpoints.snapshotCount(), 3);
    f.checkpoints.undo();
    EXPECT_EQ(f.outline(), QStringLiteral("<Группа> .a"));
    f.checkpoints.undo();
    f.checkpoints.undo();
    EXPECT_EQ(f.outline(), before);
    EXPECT_FALSE(f.checkpoints.canUndo());
    // undoAvailableChanged fires twice: once when the first snapshot makes undo possible and once
    // when the last undo uses it up.
    EXPECT_EQ(undo.count(), 2); // on, then off
    // Undoing does not give the catalog a file name.
    EXPECT_EQ(f.session.currentFileName(), Session::kNewFileName);
}

// visit appends positions. goBack and goForward select the stored position.
TEST(TreeEditor, HistoryStepsThroughVisitedPositions)
{
    EditorFixture f;
    TreeNode* a = f.build.client(f.root(), QStringLiteral("a"));
    TreeNode* b = f.build.client(f.root(), QStringLiteral("b"));
    EXPECT_FALSE(f.editor.history().canGoBack());
    f.editor.visit(f.root());
    f.editor.visit(a);
    f.editor.visit(b);
    EXPECT_TRUE(f.editor.history().canGoBack());
    EXPECT_FALSE(f.editor.history().canGoForward());
    f.editor.goBack();
    EXPECT_EQ(f.tree.selected(), a);
    f.editor.goBack();
    EXPECT_EQ(f.tree.selected(), f.root());
    EXPECT_FALSE(f.editor.history().canGoBack());
    EXPECT_TRUE(f.editor.history().canGoForward());
    // After going back to the root, a new visit of b drops the entries for a and b ahead of it.
    // The history then holds root and b.
    f.editor.visit(b); // a new visit drops the entries ahead
    EXPECT_FALSE(f.editor.history().canGoForward());
    EXPECT_EQ(f.editor.history().size(), 2);

    // Positions, not elements: after a delete the stored index points past
    // the end and shows the last node.
    f.select(b);
    f.editor.remove();
    // b's stored position no longer exists after the delete, so goForward selects the last node in
    // absolute order.
    f.editor.goBack();
    f.editor.goForward();
    EXPECT_EQ(f.tree.selected(), f.tree.lastInOrder());
}

// The name line keeps CR LF in the record name, and the node shows the lines joined by a space.
TEST(TreeEditor, NamesFromTreeAndNameLine)
{
    EditorFixture f;
    TreeNode* c = f.build.client(f.root(), QStringLiteral("c"));
    f.select(c);
    f.session.catalog().clearModified();
    f.editor.setNameFromNameLine(c, QStringLiteral("Иванов\r\nИван"));
    EXPECT_EQ(c->text(), QStringLiteral("Иванов Иван"));
    EXPECT_EQ(f.session.catalog().recordOf(c).name, QStringLiteral("Иванов\r\nИван"));
    EXPECT_TRUE(f.session.catalog().isModified());
    // leaveNameLine with an empty text stores "<>" in both the record and the node and returns it.
    // A non-empty text comes back as it is.
    EXPECT_EQ(f.editor.leaveNameLine(c, QString()), QStringLiteral("<>"));
    EXPECT_EQ(c->text(), QStringLiteral("<>"));
    EXPECT_EQ(f.editor.leaveNameLine(c, QStringLiteral("x")), QStringLiteral("x"));
    // Blank is as empty as empty.
    for (const QString& blank : {QStringLiteral("   "), QStringLiteral("\r\n"), QStringLiteral(" \t\r\n ")}) {
        f.editor.setNameFromNameLine(c, blank);
        f.session.catalog().clearModified();
        EXPECT_EQ(f.editor.leaveNameLine(c, blank), QStringLiteral("<>"));
        EXPECT_EQ(f.session.catalog().recordOf(c).name, QStringLiteral("<>"));
        EXPECT_EQ(c->text(), QStringLiteral("<>"));
        EXPECT_TRUE(f.session.catalog().isModified());
    }
    f.editor.renameInTree(c, QStringLiteral("Новое"));
    EXPECT_EQ(f.session.catalog().recordOf(c).name, QStringLiteral("Новое"));
}

TEST(TreeEditor, RenamingInTheTreeKeepsPastedLinesAsTheNameLineDoes)
{
    // What the label editor may hand over after a paste: the name keeps its
    // lines in CR LF pairs, the node shows them as spaces, and a blank label
    // names nothing.
    const struct
    {
        // edited is the label text handed over, name is the expected record name and node is the
        // expected node text.
        QString edited, name, node;
    } cases[] = {
        {QStringLiteral("Иванов\nИван"), QStringLiteral("Иванов\r\nИван"), QStringLiteral("Иванов Иван")},
        {QStringLiteral("Иванов\rИван\r\n"), QStringLiteral("Иванов\r\nИван\r\n"), QStringLiteral("Иванов Иван ")},
        {QStringLiteral("a\n\nb"), QStringLiteral("a\r\n\r\nb"), QStringLiteral("a  b")},
        {QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b"), QStringLiteral("a\r\nb"),
         QStringLiteral("a b")},
        {QStringLiteral(" \n "), QStringLiteral("<>"), QStringLiteral("<>")},
        {QString(), QStringLiteral("<>"), QStringLiteral("<>")},
    };
    for (const auto& c : cases) {
        EditorFixture f;
        TreeNode* node = f.build.client(f.root(), QStringLiteral("c"));
        f.session.catalog().clearModified();
        f.editor.renameInTree(node, c.edited);
        EXPECT_EQ(f.session.catalog().recordOf(node).name, c.name) << c.edited.toStdString();
        EXPECT_EQ(node->text(), c.node) << c.edited.toStdString();
        EXPECT_TRUE(f.session.catalog().isModified());
    }
}

// A checkpoint path nests year, month and day folders under the folder and ends in a date_time
// file name. A trailing slash on the folder is not doubled. snapshotPath appends
// "back_N_copy.crvn" to the folder.
TEST(Checkpoints, FileNamesFollowTheClock)
{
    EXPECT_EQ(
        Checkpoints::checkpointPath(QStringLiteral("/w/checkpoints/"), QDateTime(QDate(2013, 1, 1), QTime(0, 0, 5))),
        QStringLiteral("/w/checkpoints/2013/2013.01/2013.01.01/2013.01.01_00-00-05.crvn"));
    EXPECT_EQ(Checkpoints::checkpointPath(QStringLiteral("/w/c"), QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9))),
              QStringLiteral("/w/c/2012/2012.03/2012.03.05/2012.03.05_14-07-09.crvn"));
    EXPECT_EQ(Checkpoints::snapshotPath(QStringLiteral("/w/"), 3), QStringLiteral("/w/back_3_copy.crvn"));
}

TEST(Checkpoints, MadeOnDemandAndRestoredIntoANewCatalog)
{
    EditorFixture f;
    f.build.client(f.root(), QStringLiteral("kept"));
    f.checkpoints.makeCheckpointAndTell();
    ASSERT_EQ(f.host.informations.size(), 1);
    // The message and the file path below both use the ScriptedHost's clock, so the test knows
    // which file to expect.
    EXPECT_EQ(f.host.informations[0], QStringLiteral("Контрольная точка от 05.03.2012 14:07:09 создана!"));
    const QString path = Checkpoints::checkpointPath(paths::checkpointFolder(), f.host.clock);
    ASSERT_TRUE(QFile::exists(path));
    // The same second writes the same file again.
    f.checkpoints.makeCheckpoint();

    f.build.client(f.root(), QStringLiteral("lost"));
    // The file name is set before the restore to show that the restore keeps it.
    f.session.setCurrentFile(QStringLiteral("/tmp/name.crvn"));
    // ScriptedHost answers the next open dialog with this path. The checks below show the dialog's
    // title and starting folder.
    f.host.filesToOpen.enqueue({path});
    EXPECT_TRUE(f.checkpoints.restoreFromCheckpoint());
    EXPECT_EQ(f.host.dialogs.last().title, QStringLiteral("Открытие контрольной точки"));
    EXPECT_EQ(f.host.dialogs.last().directory, paths::checkpointFolder());
    // The restore replaces the tree, including the unsaved "lost" node, and selects the root.
    EXPECT_EQ(f.outline(), QStringLiteral("<Группа> .kept"));
    EXPECT_EQ(f.tree.selected(), f.root());
    EXPECT_EQ(f.session.currentFileName(), QStringLiteral("/tmp/name.crvn"));
    // With no queued answer the dialog yields nothing, and the restore reports false.
    EXPECT_FALSE(f.checkpoints.restoreFromCheckpoint()); // cancelled
}

TEST(Checkpoints, ARestoreCanBeUndoneAndADamagedCheckpointLeavesNoStep)
{
    EditorFixture f;
    f.build.client(f.root(), QStringLiteral("kept"));
    const QString checkpoint = f.checkpoints.makeCheckpoint();
    // Work done since, never saved: the restore must not be the end of it.
    f.build.client(f.root(), QStringLiteral("unsaved"));
    const QString work = f.outline();
    const QString damaged = QDir(paths::workFolder()).filePath(QStringLiteral("damaged.crvn"));
    // Opens with the code in force, but the stream inside breaks off.
    writeCatalogFile(damaged, QByteArray("\xe8\x03\x00\x00" "ab", 6), f.session.accessCode(), 1);
    f.host.filesToOpen.enqueue({damaged});
    // The failed restore throws Error, leaves the tree as it was and adds no snapshot.
    EXPECT_THROW(f.checkpoints.restoreFromCheckpoint(), Error);
    EXPECT_EQ(f.outline(), work);
    EXPECT_EQ(f.checkpoints.snapshotCount(), 0);

    f.host.filesToOpen.enqueue({checkpoint});
    ASSERT_TRUE(f.checkpoints.restoreFromCheckpoint());
    EXPECT_EQ(f.outline(), QStringLiteral("<Группа> .kept"));
    // A successful restore marks the catalog modified and leaves one undo step. That step brings
    // back the unsaved work, after which nothing is left to undo.
    EXPECT_TRUE(f.session.catalog().isModified());
    ASSERT_TRUE(f.checkpoints.canUndo());
    f.checkpoints.undo();
    EXPECT_EQ(f.outline(), work);
    EXPECT_FALSE(f.checkpoints.canUndo());
}

TEST(Checkpoints, ADamagedSnapshotLeavesTheCatalogAsItWas)
{
    EditorFixture f;
    f.build.client(f.root(), QStringLiteral("a"));
    f.select(f.tree.lastInOrder());
    f.editor.remove();
    // Waiting for the snapshot writes first means the two bytes written below are what undo reads.
    f.checkpoints.waitForSnapshots();
    QFile snapshot(Checkpoints::snapshotPath(paths::workFolder(), 1));
    ASSERT_TRUE(snapshot.open(QIODevice::WriteOnly));
    snapshot.write("xy");
    snapshot.close();
    const QString before = f.outline();
    // Undo throws on the damaged snapshot, leaves the tree unchanged and keeps the snapshot
    // counted.
    EXPECT_THROW(f.checkpoints.undo(), Error);
    EXPECT_EQ(f.outline(), before);
    EXPECT_EQ(f.checkpoints.snapshotCount(), 1);
}
