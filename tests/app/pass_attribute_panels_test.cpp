// Electronic passes and associative attributes through the main window as a
// user reaches them: the add menu opens the pass card, the code field takes
// digits only and turns red on a taken code, "Ok" stores the pass; the pass
// control view finds it by code (Enter) and by text, logs the access and
// offers "Перейти"; the attribute panel stores an attribute and the search
// panel ticks it and marks the client. Escape cancels each panel.
#include "attachment_window.h"
#include "catalog/images.h"
#include "catalog/tree_editor.h"
#include "main_window.h"
#include "operations_window.h"
#include "support/scripted_host.h"
#include "support/typing.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::ScriptedHost;
using corvane::testing::typeText;

namespace {

// Polls the condition with QTest::qWaitFor, which keeps the event loop running, for up to 30
// seconds. If time runs out, the assertion ends the enclosing test function and prints the
// condition's source text.
#define WAIT_UNTIL(condition) ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, 30000)) << #condition

// The members are built in declaration order. The host exists before the workspace, and the
// workspace exists before the main window that takes it. The catalog reference is taken from the
// already constructed workspace's session.
struct Windows
{
    ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    AttachmentWindow* attachments = nullptr;
    OperationsWindow* operations = nullptr;
    Catalog& catalog = workspace.session().catalog();

    Windows()
    {
        // Pins the scripted host's clock to one fixed moment, so whatever reads the host's clock
        // sees the same time on each run.
        host.clock = QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9));
        window.firstActivation({});
        // Adds a client one level below the selection after the first activation. The attribute
        // test then treats the selected tree node as this client.
        workspace.editor().createElement(kind::Client, TreeEditor::Place::LevelBelow);
        // The window pointers are read only after firstActivation.
        attachments = window.attachmentWindow();
        operations = window.operationsWindow();
    }
    // A missing child is recorded as a failure without stopping the test, and the caller then
    // receives nullptr.
    template <typename T> T* find(QWidget* parent, const char* name)
    {
        T* found = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A missing or disabled action is reported by its object name, and in that case the action is
    // not triggered.
    void trigger(const char* action)
    {
        QAction* entry = window.findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(entry, nullptr) << action;
        ASSERT_TRUE(entry->isEnabled()) << action;
        entry->trigger();
    }
    // The table is indexed from 1 through count() inclusive. Each comparison adds 1 for a pass
    // record and 0 for any other kind.
    int passCount()
    {
        int n = 0;
        for (int i = 1; i <= catalog.table().count(); ++i)
            n += catalog.table()[i].kind == kind::Pass;
        return n;
    }
    // Opens the pass card through MenuItem101 and replaces the code field's contents with the
    // given text, then presses SpeedButton38. It returns 0 if Panel6 never shows. Otherwise it
    // returns the table count after the click; when the click appended a record, that count is the
    // new pass's index.
    int issuePass(const QString& code)
    {
        trigger("MenuItem101");
        QWidget* panel = find<QWidget>(attachments, "Panel6");
        if (!QTest::qWaitFor([&] { return panel->isVisible(); }, 30000))
            return 0;
        auto* edit = find<QLineEdit>(panel, "LabeledEdit7");
        // Selecting everything and deleting first clears any code the card prefilled, so only the
        // typed characters remain.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, code);
        find<QPushButton>(panel, "SpeedButton38")->click();
        return catalog.table().count();
    }
};

TEST(PassPanels, CodeFieldTakesDigitsAndTurnsRedOnATakenCode)
{
    Windows w;
    // The field accepts digits only. "47a1" therefore becomes 471, and that is the id checked
    // below.
    ASSERT_GT(w.issuePass(QStringLiteral("47a1")), 0);
    // A successful store hides the attachment window.
    EXPECT_FALSE(w.attachments->isVisible());
    ASSERT_EQ(w.passCount(), 1);
    const Tos& stored = w.catalog.table()[w.catalog.table().count()];
    EXPECT_EQ(stored.id, 471); // the letter never got into the field
    EXPECT_TRUE(w.catalog.isModified());

    w.trigger("MenuItem101");
    QWidget* panel = w.find<QWidget>(w.attachments, "Panel6");
    WAIT_UNTIL(panel->isVisible());
    // SpeedButton40 stays hidden on a freshly added card. The control-view test shows it on a card
    // opened for an existing pass.
    EXPECT_FALSE(w.find<QPushButton>(panel, "SpeedButton40")->isVisible());
    auto* edit = w.find<QLineEdit>(panel, "LabeledEdit7");
    // Saves the field's normal background so the test can later check that the red warning is
    // undone.
    const QColor normal = edit->palette().color(QPalette::Base);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, QStringLiteral("471"));
    // LabeledEdit1 mirrors the typed code.
    EXPECT_EQ(w.find<QLineEdit>(panel, "LabeledEdit1")->text(), QStringLiteral("471"));
    // The code 471 is already taken. The card stays open, the field's base colour turns red, and
    // no second pass is stored.
    w.find<QPushButton>(panel, "SpeedButton38")->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(w.passCount(), 1);
    // Any further keystroke (here 471 becomes 4712) restores the normal background.
    QTest::keyClick(edit, Qt::Key_2);
    EXPECT_EQ(edit->palette().color(QPalette::Base), normal);

    // Escape closes the card without storing, so the count stays at 1.
    QTest::keyClick(edit, Qt::Key_Escape);
    WAIT_UNTIL(!w.attachments->isVisible());
    EXPECT_EQ(w.passCount(), 1);
}

TEST(PassPanels, ControlViewFindsByCodeAndTextAndLogsTheAccess)
{
    Windows w;
    ASSERT_GT(w.issuePass(QStringLiteral("1200")), 0);
    // issuePass appended the pass last, so the table count is its record index.
    const int index = w.catalog.table().count();
    // Clearing the flag means any later modification can only come from the lookup itself, which
    // writes to the pass's journal.
    w.catalog.clearModified();

    w.trigger("MenuItem86");
    QWidget* view = w.find<QWidget>(w.operations, "Panel11");
    WAIT_UNTIL(view->isVisible());
    EXPECT_EQ(w.operations->windowTitle(), QStringLiteral("Поиск электронных пропусков"));
    auto* notFound = w.find<QLabel>(view, "StaticText3");
    EXPECT_FALSE(notFound->isVisible());
    auto* code = w.find<QLineEdit>(view, "LabeledEdit3");

    // Code 999 matches no pass, so StaticText3 (the not-found label) appears.
    typeText(code, QStringLiteral("999"));
    QTest::keyClick(code, Qt::Key_Return);
    WAIT_UNTIL(notFound->isVisible());

    code->selectAll();
    QTest::keyClick(code, Qt::Key_Delete);
    // The letter is dropped, so the search runs with 1200. That finds the pass and opens its card
    // in the attachment window, with SpeedButton40 visible.
    typeText(code, QStringLiteral("12x00"));
    QTest::keyClick(code, Qt::Key_Return);
    QWidget* card = w.find<QWidget>(w.attachments, "Panel6");
    WAIT_UNTIL(card->isVisible());
    EXPECT_FALSE(notFound->isVisible());
    EXPECT_TRUE(w.find<QPushButton>(card, "SpeedButton40")->isVisible());
    // The lookup adds an entry ending in " доступ " to the journal shown in Memo7, and this marks
    // the catalog as modified.
    EXPECT_TRUE(w.find<QPlainTextEdit>(card, "Memo7")->toPlainText().endsWith(QStringLiteral(" доступ ")));
    EXPECT_TRUE(w.catalog.isModified());

    auto* text = w.find<QPlainTextEdit>(view, "Memo5");
    typeText(text, QStringLiteral("ЭЛЕКТРОННЫЙ"));
    // Pressing Enter in Memo5 starts a text search instead of inserting a line break.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("ЭЛЕКТРОННЫЙ")); // Enter searched, inserted nothing
    // SpeedButton55 appears once the text search has a match, and the attachment window is then
    // viewing the pass's record.
    auto* next = w.find<QPushButton>(view, "SpeedButton55");
    WAIT_UNTIL(next->isVisible());
    EXPECT_EQ(w.workspace.attachmentWindow().viewedRecord(), index);
    // Asking for the next match finds none. The not-found label shows and SpeedButton55 hides.
    next->click();
    WAIT_UNTIL(notFound->isVisible());
    EXPECT_FALSE(next->isVisible());
    const QString journal = ElectronicPass::read(w.catalog.table()[index]).journal;
    // The journal now holds two access entries: one from the code lookup and one from the text
    // lookup.
    EXPECT_EQ(journal.count(QStringLiteral(" доступ ")), 2);

    QTest::keyClick(code, Qt::Key_Escape);
    WAIT_UNTIL(!w.operations->isVisible());
}

TEST(AttributePanels, AttributeIsStoredTickedAndFound)
{
    Windows w;
    // This is the client the constructor created and left selected.
    TreeNode* client = w.catalog.tree().selected();
    ASSERT_NE(client, nullptr);
    w.trigger("MenuItem154");
    QWidget* panel = w.find<QWidget>(w.attachments, "Panel8");
    WAIT_UNTIL(panel->isVisible());
    auto* group = w.find<QComboBox>(panel, "ComboBox1");
    auto* name = w.find<QComboBox>(panel, "ComboBox2");
    // The group and name combo boxes are editable, so the text is typed into their line edits.
    typeText(group->lineEdit(), QStringLiteral("Цвет"));
    typeText(name->lineEdit(), QStringLiteral("Красный"));
    w.find<QPushButton>(panel, "SpeedButton47")->click();
    WAIT_UNTIL(!w.attachments->isVisible());
    // The attribute is appended as the table's last record.
    const Tos& stored = w.catalog.table()[w.catalog.table().count()];
    EXPECT_EQ(stored.kind, kind::Attribute);
    EXPECT_EQ(stored.name, QStringLiteral("Красный"));

    // The next attribute offers the group already used.
    w.trigger("MenuItem154");
    WAIT_UNTIL(panel->isVisible());
    // On reopening, the group list holds exactly the one group stored so far.
    EXPECT_EQ(group->count(), 1);
    EXPECT_EQ(group->itemText(0), QStringLiteral("Цвет"));
    QTest::keyClick(name->lineEdit(), Qt::Key_Escape);
    WAIT_UNTIL(!w.attachments->isVisible());

    w.trigger("MenuItem155");
    QWidget* search = w.find<QWidget>(w.operations, "Panel13");
    WAIT_UNTIL(search->isVisible());
    auto* tree = w.find<QTreeWidget>(search, "TreeView4");
    // The search tree opens with the root "Признаки" expanded and its one group collapsed. The
    // attribute itself is the group's first child.
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("Признаки"));
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_FALSE(root->child(0)->isExpanded());
    QTreeWidgetItem* attribute = root->child(0)->child(0);
    // The attribute has no usable on-screen rectangle until its group is expanded. The click is
    // therefore delayed until visualItemRect becomes valid.
    tree->expandItem(root->child(0));
    WAIT_UNTIL(tree->visualItemRect(attribute).isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(attribute).center());
    // A click on the item ticks the first name of the first group in the workspace's check tree.
    EXPECT_TRUE(w.workspace.attributes().checkTree()[0].names[0].ticked);
    // SpeedButton57 marks each client carrying the ticked attribute, and the panel stays open.
    w.find<QPushButton>(search, "SpeedButton57")->click();
    EXPECT_EQ(client->image(), image::MarkedClient);
    EXPECT_TRUE(search->isVisible()); // kept open with its ticks

    // SpeedButton59 removes the mark, so the client's image returns to the plain client image.
    w.find<QPushButton>(search, "SpeedButton59")->click();
    EXPECT_EQ(client->image(), image::Client);
    QTest::keyClick(tree, Qt::Key_Escape);
    WAIT_UNTIL(!w.operations->isVisible());
}

} // namespace
