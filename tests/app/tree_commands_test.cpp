// The tree commands of the main window, driven as the user drives them:
// menu items, tree toolbar buttons, the history and undo buttons, and the
// tree view itself.
#include "attachment_window.h"
#include "catalog/session.h"
#include "catalog_tree_model.h"
#include "main_window.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/typing.h"
#include "support/wait.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

using namespace corvane;

namespace {

// The full main window over its own workspace and scripted host. The members must be declared in
// this order, because the window is built from the workspace and the opacity.
class TreeCommandsTest : public ::testing::Test
{
protected:
    TreeCommandsTest() { window.firstActivation({}); }

    template <typename T> T* child(const char* name) const
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A menu item by its name, a tree toolbar button by its own.
    void run(const char* command)
    {
        if (auto* button = window.findChild<QToolButton*>(QString::fromLatin1(command)))
            button->click();
        else
            child<QAction>(command)->trigger();
    }
    bool enabled(const char* name) const
    {
        if (auto* button = window.findChild<QToolButton*>(QString::fromLatin1(name)))
            return button->isEnabled();
        return child<QAction>(name)->isEnabled();
    }
    // The user clicks a node.
    void click(TreeNode* node) { view()->setCurrentIndex(window.treeModel()->indexOf(node)); }

    QTreeView* view() const { return child<QTreeView>("TreeView1"); }
    Catalog& catalog() { return workspace.session().catalog(); }
    CatalogTree& tree() { return catalog().tree(); }
    TreeNode* selected() { return tree().selected(); }
    // Returns the first node with the given text in display order, adding a failure when none
    // matches.
    TreeNode* find(const QString& text)
    {
        for (TreeNode* n : tree().nodesInOrder()) {
            if (n->text() == text)
                return n;
        }
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }
    // Indented node texts in display order; clients are marked with "*".
    QStringList dump()
    {
        QStringList lines;
        for (TreeNode* n : tree().nodesInOrder())
            lines << QString(CatalogTree::level(n) * 2, ' ') + n->text() +
                         (catalog().recordOf(n).kind == kind::Client ? QStringLiteral("*") : QString());
        return lines;
    }
    // Builds A{A1, A2{A2x}, A3}, B, C under the start-up root R.
    void buildSample()
    {
        corvane::testing::CatalogBuilder build(catalog());
        root = tree().firstRoot();
        build.record(root).name = QStringLiteral("R");
        tree().setText(root, QStringLiteral("R"));
        a = build.group(root, QStringLiteral("A"));
        build.client(a, QStringLiteral("A1"));
        TreeNode* a2 = build.group(a, QStringLiteral("A2"));
        build.client(a2, QStringLiteral("A2x"));
        build.client(a, QStringLiteral("A3"));
        b = build.group(root, QStringLiteral("B"));
        c = build.group(root, QStringLiteral("C"));
        catalog().clearModified();
    }

    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    TreeNode *root = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(TreeCommandsTest, EveryCreationCommandCreatesAtItsPlace)
{
    click(tree().firstRoot());
    // The start-up root is renamed through the model, the way an edit in the view would rename it.
    window.treeModel()->setData(view()->currentIndex(), QStringLiteral("R"));
    const struct
    {
        const char* command;
        const char* name;
        QStringList tree;
    } steps[] = {
        {"SpeedButton15", "A", {"R", "  A"}},
        {"actionClientLevelBelow", "A1", {"R", "  A", "    A1*"}},
        {"SpeedButton8", "A2", {"R", "  A", "    A1*", "    A2*"}},
        {"actionGroupLevelAbove", "B", {"R", "  A", "    A1*", "    A2*", "  B"}},
        {"SpeedButton19", "C", {"R", "  A", "    A1*", "    A2*", "  B", "C"}},
        {"actionGroupSameLevel", "D", {"R", "  A", "    A1*", "    A2*", "  B", "C", "D"}},
        {"SpeedButton2", "E", {"R", "  A", "    A1*", "    A2*", "  B", "C", "D", "E"}},
        {"SpeedButton10", "E1", {"R", "  A", "    A1*", "    A2*", "  B", "C", "D", "E", "  E1*"}},
        {"actionClientSameLevel", "E2", {"R", "  A", "    A1*", "    A2*", "  B", "C", "D", "E", "  E1*", "  E2*"}},
        {"actionGroupLevelBelow",
         "E3",
         {"R", "  A", "    A1*", "    A2*", "  B", "C", "D", "E", "  E1*", "  E2*", "    E3"}},
    };
    // Each command creates relative to the node selected at that moment, which is always the one
    // made in the step before. The expected dumps show where each one lands.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        run(step.command);
        // The new node is the selected one, in the core and in the view.
        TreeNode* created = selected();
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(view()->currentIndex(), window.treeModel()->indexOf(created));
        const bool client = catalog().recordOf(created).kind == kind::Client;
        // A new node carries its kind's placeholder until it is renamed. The name line shows the
        // placeholder at first and the new name after setData.
        EXPECT_EQ(created->text(), client ? QStringLiteral("<Клиент...>") : QStringLiteral("<Группа...>"));
        EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), created->text());
        EXPECT_TRUE(window.treeModel()->setData(view()->currentIndex(), QString::fromUtf8(step.name)));
        EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), QString::fromUtf8(step.name));
        EXPECT_EQ(dump(), step.tree);
    }
    EXPECT_TRUE(catalog().isModified());
    // Creating and renaming marks the catalog modified, and the status panel says so.
    EXPECT_EQ(child<QLabel>("StatusPanel0")->text(), QStringLiteral("Изменено"));
}

TEST_F(TreeCommandsTest, MovesRearrangeSiblingsAndShowTheOutlineNumber)
{
    buildSample();
    // D is added after C, so the moves start with it as the last of R's children.
    TreeNode* d = corvane::testing::CatalogBuilder(catalog()).group(root, QStringLiteral("D"));
    click(d);
    const struct
    {
        const char* command;
        QString parentAndSiblings; // the moved node's parent, then its siblings
        QString outline;
    } steps[] = {
        {"actionMoveUp", "R: A B D C", "3."},        {"actionMoveFirst", "R: D A B C", "1."},
        {"actionMoveUp", "R: D A B C", "1."}, // the first one stays
        {"actionMoveLevelDown", "R: D A B C", "1."}, {"actionMoveLast", "R: A B C D", "4."},
        {"actionMoveDown", "R: A B C D", "4."}, // the last one stays
        {"actionMoveLevelDown", "C: D", "3.1."},     {"actionMoveLevelUp", "R: A B C D", "4."},
        {"actionMoveLevelUp", "-: R D", ""},         {"actionMoveLevelUp", "-: R D", ""}, // a root-level node stays
    };
    // D has no previous sibling while it is first, so moving a level down leaves it in place. Once
    // D is last, level down puts it under C ("3.1."). Level up brings it back to R. A second level
    // up takes it to the root level, with no outline number. A root-level node stays put.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        run(step.command);
        ASSERT_EQ(selected(), d);
        QStringList siblings;
        const TreeNode* parent = d->parent();
        // Root-level nodes have no parent, so their siblings are read from tree().top().
        const TreeNode* owner = parent ? parent : tree().top();
        for (int i = 0; i < owner->childCount(); ++i)
            siblings << owner->child(i)->text();
        EXPECT_EQ((parent ? parent->text() : QStringLiteral("-")) + QStringLiteral(": ") + siblings.join(' '),
                  step.parentAndSiblings);
        EXPECT_EQ(child<QLabel>("Label3")->text(), step.outline);
        EXPECT_EQ(view()->currentIndex(), window.treeModel()->indexOf(d));
    }
}

TEST_F(TreeCommandsTest, CopyAndCutEnablePasteAndDuplicateCopiesTheBranch)
{
    buildSample();
    EXPECT_FALSE(enabled("actionPasteElement"));
    click(a);
    run("actionCopyElement");
    EXPECT_TRUE(enabled("actionPasteElement"));
    // Copying alone does not change the catalog.
    EXPECT_FALSE(catalog().isModified());

    // Pasting onto B makes that node show the copied branch root.
    click(b);
    // Pasting onto B replaces B with a copy of the whole A branch, so B disappears from the dump.
    run("actionPasteElement");
    EXPECT_EQ(dump(), QStringList({"R", "  A", "    A1*", "    A2", "      A2x*", "    A3*", "  A", "    A1*", "    A2",
                                   "      A2x*", "    A3*", "  C"}));
    EXPECT_TRUE(catalog().isModified());

    click(c);
    run("actionDuplicateElement");
    // The duplicate of C follows it. After the paste there are 12 lines and now 13, so the last
    // two are both "  C", and the copy is selected.
    EXPECT_EQ(dump().mid(11), QStringList({"  C", "  C"}));
    EXPECT_EQ(selected(), tree().lastInOrder());

    // Cutting removes the branch and keeps it for pasting.
    click(a);
    // Cutting the first A leaves the pasted copy and selects the root.
    run("actionCutElement");
    EXPECT_EQ(dump(), QStringList({"R", "  A", "    A1*", "    A2", "      A2x*", "    A3*", "  C", "  C"}));
    EXPECT_EQ(selected(), root);
    EXPECT_TRUE(enabled("actionPasteElement"));
    // SpeedButton2 makes a new root-level group. Pasting onto it puts the cut A branch at the root
    // level, so "A" prints with no indent.
    run("SpeedButton2");
    run("actionPasteElement");
    EXPECT_EQ(dump().mid(8), QStringList({"A", "  A1*", "  A2", "    A2x*", "  A3*"}));
}

TEST_F(TreeCommandsTest, CutAloneEnablesPaste)
{
    buildSample();
    click(b);
    run("actionCutElement");
    EXPECT_TRUE(enabled("actionPasteElement"));
    // After B is cut, the node before it in display order, A3, is selected. Deleting B below gives
    // the same result.
    EXPECT_EQ(selected()->text(), QStringLiteral("A3"));
}

TEST_F(TreeCommandsTest, DeleteThroughTheMenuAndTheButton)
{
    buildSample();
    click(b);
    run("actionDeleteElement");
    EXPECT_EQ(selected()->text(), QStringLiteral("A3"));
    click(a);
    run("SpeedButton45");
    // Deleting A takes its whole branch, leaving R and C, with R selected.
    EXPECT_EQ(dump(), QStringList({"R", "  C"}));
    EXPECT_EQ(selected(), root);
    EXPECT_TRUE(catalog().isModified());

    // The last node gone, a fresh root group takes its place.
    run("SpeedButton45");
    EXPECT_EQ(dump(), QStringList({"<Группа...>"}));
    EXPECT_EQ(child<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("<Группа...>"));
}

TEST_F(TreeCommandsTest, UndoButtonStepsBackThroughTheDeletes)
{
    buildSample();
    EXPECT_FALSE(enabled("SpeedButton9"));
    const QStringList original = dump();
    click(a);
    run("SpeedButton45");
    EXPECT_TRUE(enabled("SpeedButton9"));
    const QStringList afterFirst = dump();
    click(c);
    run("actionDeleteElement");
    click(b);
    run("actionCutElement");
    EXPECT_EQ(dump(), QStringList({"R"}));

    const QString caption = window.windowTitle();
    // The three removals, including the cut, are undone newest first: B comes back, then C, then
    // the A branch. Undo is disabled once none is left.
    for (const QStringList& expected : {QStringList({"R", "  B"}), afterFirst, original}) {
        ASSERT_TRUE(enabled("SpeedButton9"));
        run("SpeedButton9");
        EXPECT_EQ(dump(), expected);
    }
    EXPECT_FALSE(enabled("SpeedButton9"));
    // Undo leaves the caption as it was and reports no errors to the host.
    EXPECT_EQ(window.windowTitle(), caption);
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('\n').toStdString();
}

TEST_F(TreeCommandsTest, HistoryButtonsFollowTheVisits)
{
    buildSample();
    EXPECT_FALSE(enabled("SpeedButton49"));
    EXPECT_FALSE(enabled("SpeedButton50"));
    click(a);
    EXPECT_FALSE(enabled("SpeedButton49"));
    click(b);
    click(c);
    // After three visits, Back (SpeedButton49) is on and Forward (SpeedButton50) is off.
    EXPECT_TRUE(enabled("SpeedButton49"));
    EXPECT_FALSE(enabled("SpeedButton50"));

    // Going back leaves the element: the attachment window closes.
    window.attachmentWindow()->show();
    // Going back selects B in both the core and the view, and closes the attachment window that
    // was showing.
    run("SpeedButton49");
    EXPECT_EQ(selected(), b);
    EXPECT_EQ(view()->currentIndex(), window.treeModel()->indexOf(b));
    EXPECT_FALSE(window.attachmentWindow()->isVisible());
    EXPECT_TRUE(enabled("SpeedButton49"));
    EXPECT_TRUE(enabled("SpeedButton50"));
    run("SpeedButton49");
    EXPECT_EQ(selected(), a);
    EXPECT_FALSE(enabled("SpeedButton49"));
    run("SpeedButton50");
    EXPECT_EQ(selected(), b);

    // A new visit drops what lay ahead; creating an element is a visit too.
    click(root);
    EXPECT_FALSE(enabled("SpeedButton50"));
    // Creating a client is also a visit, so Back returns to the root and Forward has the new node
    // ahead.
    run("SpeedButton8");
    run("SpeedButton49");
    EXPECT_EQ(selected(), root);
    EXPECT_TRUE(enabled("SpeedButton50"));
}

TEST_F(TreeCommandsTest, AMovedOrDroppedNodeIsRevealedAndTheLabelsFollowIt)
{
    buildSample();
    TreeNode* a2 = find(QStringLiteral("A2"));
    TreeNode* a2x = find(QStringLiteral("A2x"));
    click(a2x);
    // The branch is collapsed in both the view and the tree, so the checks below show that the
    // moves themselves expand it.
    view()->collapseAll();
    tree().setExpanded(a, false);
    tree().setExpanded(a2, false);
    catalog().clearModified();

    // A move that does nothing is no change.
    run("actionMoveUp");
    EXPECT_FALSE(catalog().isModified());
    EXPECT_EQ(child<QLabel>("Label3")->text(), QStringLiteral("1.2.1."));

    // Level up puts A2x after A2 under A, giving outline "1.3.". Label4 shows the parent's path,
    // R:A, and A is expanded.
    run("actionMoveLevelUp"); // A2x becomes a child of A after A2
    EXPECT_TRUE(catalog().isModified());
    EXPECT_EQ(child<QLabel>("Label3")->text(), QStringLiteral("1.3."));
    EXPECT_EQ(child<QLabel>("Label4")->text(), QStringLiteral("R:A"));
    EXPECT_TRUE(view()->isExpanded(window.treeModel()->indexOf(a)));
    EXPECT_EQ(view()->currentIndex(), window.treeModel()->indexOf(a2x));

    // Dragged onto C: revealed there, and the number is C's child's, not the
    // one the earlier move left standing.
    tree().setExpanded(c, false);
    auto* model = window.treeModel();
    std::unique_ptr<QMimeData> data(model->mimeData({model->indexOf(a2x)}));
    ASSERT_TRUE(data);
    // Row -1 onto C appends A2x as C's last child. C had no children, so the outline is "3.1." and
    // C is expanded.
    ASSERT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, model->indexOf(c)));
    EXPECT_EQ(a2x->parent(), c);
    EXPECT_TRUE(view()->isExpanded(model->indexOf(c)));
    EXPECT_EQ(child<QLabel>("Label3")->text(), QStringLiteral("3.1."));
    EXPECT_EQ(child<QLabel>("Label4")->text(), QStringLiteral("R:C"));
}

TEST_F(TreeCommandsTest, ClickingTheSelectedNodeIsAVisitAndClosesTheAttachmentWindow)
{
    buildSample();
    window.show();
    // The window must be shown and exposed so the view has laid out the rects the mouse clicks aim
    // at.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    click(b);
    const int visits = workspace.editor().history().size();
    workspace.generalAttachments().newNote();
    QTRY_VERIFY(window.attachmentWindow()->isVisible());

    const QRect place = view()->visualRect(window.treeModel()->indexOf(b));
    ASSERT_TRUE(place.isValid());
    // A click on the node already selected still counts as a visit: the history grows by one and
    // the attachment window closes.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    QTRY_VERIFY(!window.attachmentWindow()->isVisible());
    EXPECT_EQ(selected(), b);
    EXPECT_EQ(workspace.editor().history().size(), visits + 1);

    // A click on another node is one visit, not two.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view()->visualRect(window.treeModel()->indexOf(c)).center());
    // The click on C changes the selection and is a click at the same time, yet it adds only one
    // history entry.
    QTRY_COMPARE(selected(), c);
    EXPECT_EQ(workspace.editor().history().size(), visits + 2);
}

TEST_F(TreeCommandsTest, TheTreeOffersItsStructureMenuAndItsEditing)
{
    EXPECT_EQ(view()->contextMenuPolicy(), Qt::CustomContextMenu);
    auto* structure = child<QMenu>("PopupMenu3");
    // The view asks for a custom context menu. Emitting the request opens PopupMenu3, the same
    // menu SpeedButton16 opens.
    emit view()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(structure->isVisible());
    structure->close();
    run("SpeedButton16");
    EXPECT_TRUE(structure->isVisible());
    structure->close();

    // Renaming starts from the edit key or a click on the selected node, not a double click. Drag
    // and drop only moves nodes within the tree.
    EXPECT_TRUE(view()->editTriggers() & QAbstractItemView::EditKeyPressed);
    EXPECT_TRUE(view()->editTriggers() & QAbstractItemView::SelectedClicked);
    EXPECT_FALSE(view()->editTriggers() & QAbstractItemView::DoubleClicked);
    EXPECT_EQ(view()->dragDropMode(), QAbstractItemView::InternalMove);
    EXPECT_TRUE(view()->dragDropOverwriteMode());
}

} // namespace

// A new element's placeholder name is selected in the name line, so that
// typing replaces it and nothing typed is lost on the way.
TEST_F(TreeCommandsTest, TypingAfterCreatingReplacesThePlaceholderWithEveryLetter)
{
    window.show();
    // Activating the window lets the new element's name line take real focus from the click.
    QApplication::setActiveWindow(&window);
    QTest::mouseClick(child<QToolButton>("SpeedButton8"), Qt::LeftButton);
    auto* nameLine = child<QPlainTextEdit>("Memo1");
    // What the click set off runs before the first keystroke, as it does for
    // a user: the events it posted are handled (no waiting for any time).
    QCoreApplication::processEvents();
    // The placeholder is selected once the click is done with.
    ASSERT_TRUE(corvane::testing::waitUntil([&] {
        // The placeholder is fully selected in the focused name line, so the first letter replaces
        // all of it.
        return QApplication::focusWidget() == nameLine &&
               nameLine->textCursor().selectedText() == nameLine->toPlainText();
    }));
    QString typed;
    for (const QChar letter : QStringLiteral("Иванов")) {
        // Each letter goes to whatever widget has focus at that moment, so a focus change during
        // renaming would show up as a lost letter.
        corvane::testing::typeText(QApplication::focusWidget(), QString(letter));
        typed += letter;
        // Likewise what each letter set off (renaming the node) runs before
        // the next one.
        QCoreApplication::processEvents();
        // The name line must hold exactly the letters typed so far before the next one is sent.
        ASSERT_TRUE(corvane::testing::waitUntil([&] { return nameLine->toPlainText() == typed; }))
            << typed.toStdString();
    }
    EXPECT_EQ(nameLine->toPlainText(), QStringLiteral("Иванов"));
    EXPECT_EQ(selected()->text(), QStringLiteral("Иванов"));
}
