// A note being edited in the attachment window when the user clicks another
// attachment in the main window's list: the question comes first, and what
// was typed is kept, saved or dropped as answered, through the real question
// panel of the operations window too.
#include "attachment_window.h"
#include "catalog/session.h"
#include "desktop_host.h"
#include "main_window.h"
#include "operations_window.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/typing.h"
#include "support/wait.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

using namespace corvane;
using corvane::testing::typeText;
using corvane::testing::waitUntil;

namespace {

// The main window over a client with two notes, on the given host.
struct NotesWindow
{
    Workspace workspace;
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    int first = 0;
    int second = 0;

    explicit NotesWindow(Host& host) : workspace(host)
    {
        window.firstActivation({});
        window.show();
        Catalog& catalog = workspace.session().catalog();
        corvane::testing::CatalogBuilder build(catalog);
        TreeNode* client = build.client(catalog.tree().firstRoot(), QStringLiteral("Петров"));
        first = build.attach(client, kind::Note, QStringLiteral("Первая"), QByteArray("первая\r\n"));
        second = build.attach(client, kind::Note, QStringLiteral("Вторая"), QByteArray("вторая\r\n"));
        workspace.editor().visit(client);
        catalog.clearModified();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QTreeView* list() { return window.findChild<QTreeView*>(QStringLiteral("TreeView2")); }
    void clickItem(int row)
    {
        QTreeView* view = list();
        const QModelIndex index = view->model()->index(row, 0);
        // The list may just have been filled: the click waits for the row.
        ASSERT_TRUE(waitUntil([&] {
            view->scrollTo(index);
            return view->viewport()->rect().contains(view->visualRect(index).center());
        }));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    QPlainTextEdit* noteText() { return window.attachmentWindow()->noteText(); }
    QByteArray stored(int record) { return workspace.session().catalog().table()[record].payload.value_or(""); }
    // The first note opened and typed into, as the user does it.
    void editFirst()
    {
        clickItem(0);
        ASSERT_TRUE(waitUntil([&] { return noteText()->isVisible(); }));
        ASSERT_EQ(noteText()->toPlainText(), QStringLiteral("первая"));
        noteText()->setFocus();
        noteText()->selectAll();
        typeText(noteText(), QStringLiteral("правка"));
        ASSERT_TRUE(workspace.attachmentWindow().hasUnsavedEdits());
    }
};

} // namespace

TEST(UnsavedEditsInWindows, AClickOnAnotherAttachmentKeepsOrSavesWhatWasTyped)
{
    corvane::testing::ScriptedHost host;
    NotesWindow w(host);
    w.editFirst();

    // "Отмена": the typed text stays in sight, with its own item selected.
    host.answers.enqueue(2);
    w.clickItem(1);
    ASSERT_EQ(host.questions.size(), 1);
    EXPECT_EQ(host.questions[0].text, QStringLiteral("Сохранить изменения?"));
    EXPECT_EQ(w.noteText()->toPlainText(), QStringLiteral("правка"));
    EXPECT_EQ(w.list()->currentIndex().row(), 0);
    EXPECT_EQ(w.window.attachmentWindow()->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("1. "));
    EXPECT_EQ(w.stored(w.first), QByteArray("первая\r\n"));
    EXPECT_FALSE(w.workspace.session().catalog().isModified());

    // "Да": stored, and the clicked note is shown.
    host.answers.enqueue(0);
    w.clickItem(1);
    EXPECT_EQ(w.stored(w.first), QByteArray("правка\r\n"));
    EXPECT_TRUE(w.workspace.session().catalog().isModified());
    ASSERT_TRUE(waitUntil([&] { return w.noteText()->isVisible(); }));
    EXPECT_EQ(w.noteText()->toPlainText(), QStringLiteral("вторая"));
    EXPECT_EQ(w.list()->currentIndex().row(), 1);
}

TEST(UnsavedEditsInWindows, TheQuestionPanelOffersYesNoCancel)
{
    DesktopHost host;
    NotesWindow w(host);
    host.setWindows(&w.window, w.window.operationsWindow());
    w.editFirst();

    QStringList items;
    QTimer::singleShot(0, [&] {
        auto* panel = w.window.operationsWindow()->findChild<QWidget*>(QStringLiteral("SaveChangesPanel"));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
        const QList<QRadioButton*> radios = panel->findChildren<QRadioButton*>();
        for (QRadioButton* radio : radios)
            items << radio->text();
        QTest::mouseClick(radios.value(1), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    w.clickItem(1);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
    // "Нет": dropped, and the clicked note is shown.
    EXPECT_EQ(w.stored(w.first), QByteArray("первая\r\n"));
    EXPECT_FALSE(w.workspace.session().catalog().isModified());
    ASSERT_TRUE(waitUntil([&] { return w.noteText()->toPlainText() == QStringLiteral("вторая"); }));
}

TEST(UnsavedEditsInWindows, TreeCommandsThatTakeTheElementAwaySettleTheEditsFirst)
{
    // The note of the shown client is being edited when a tree command
    // removes, replaces or leaves that client. Saved later, the edits would
    // go to an element no longer shown, or a new note to another element.
    const struct
    {
        const char* action;
        bool copyFirst; // the paste needs something in the clipboard
        bool undoable;
    } commands[] = {
        {"actionDeleteElement", false, true},    {"actionCutElement", false, true},
        {"actionPasteElement", true, true},      {"actionDuplicateElement", false, true},
        {"actionClientSameLevel", false, false},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.action);
        corvane::testing::ScriptedHost host;
        NotesWindow w(host);
        if (command.copyFirst)
            w.workspace.editor().copy();
        QAction* action = w.window.findChild<QAction*>(QString::fromLatin1(command.action));
        ASSERT_NE(action, nullptr);
        const Catalog& catalog = w.workspace.session().catalog();
        w.editFirst();
        const QString before = corvane::testing::dumpCatalog(catalog);
        const int nodesBefore = catalog.tree().nodeCount();
        const int shownBefore = catalog.tree().selected()->data();

        // "Отмена": the command does not happen, the edits stay in sight.
        host.answers.enqueue(2);
        action->trigger();
        ASSERT_EQ(host.questions.size(), 1);
        EXPECT_EQ(host.questions[0].text, QStringLiteral("Сохранить изменения?"));
        EXPECT_EQ(corvane::testing::dumpCatalog(catalog), before);
        EXPECT_EQ(w.workspace.checkpoints().snapshotCount(), 0);
        EXPECT_TRUE(w.window.attachmentWindow()->isVisible());
        EXPECT_EQ(w.noteText()->toPlainText(), QStringLiteral("правка"));

        // "Да": stored first, then the command, and the window closes.
        host.answers.enqueue(0);
        action->trigger();
        EXPECT_EQ(host.questions.size(), 2);
        EXPECT_EQ(w.stored(w.first), QByteArray("правка\r\n"));
        // The command took place: the shown node changed or the tree did.
        EXPECT_TRUE(catalog.tree().nodeCount() != nodesBefore || catalog.tree().selected()->data() != shownBefore);
        EXPECT_FALSE(w.window.attachmentWindow()->isVisible());
        EXPECT_FALSE(w.workspace.attachmentWindow().hasUnsavedEdits());
        if (command.undoable) {
            // The step back holds the saved note.
            w.workspace.checkpoints().undo();
            EXPECT_TRUE(corvane::testing::dumpCatalog(catalog).contains(
                QString::fromLatin1(QStringLiteral("правка").toUtf8().toHex())));
        }
    }
}

TEST(UnsavedEditsInWindows, UndoSettlesTheEditsAndClosesTheWindowOverTheCatalogReadAnew)
{
    corvane::testing::ScriptedHost host;
    NotesWindow w(host);
    Catalog& catalog = w.workspace.session().catalog();
    TreeEditor& editor = w.workspace.editor();
    TreeNode* client = catalog.tree().selected();
    editor.visit(
        corvane::testing::CatalogBuilder(catalog).client(catalog.tree().firstRoot(), QStringLiteral("Лишний")));
    editor.remove();
    editor.visit(client);
    ASSERT_TRUE(w.workspace.checkpoints().canUndo());
    w.editFirst();
    const QString before = corvane::testing::dumpTree(catalog);
    auto* undo = w.window.findChild<QToolButton*>(QStringLiteral("SpeedButton9"));
    ASSERT_NE(undo, nullptr);

    host.answers.enqueue(2); // "Отмена"
    undo->click();
    ASSERT_EQ(host.questions.size(), 1);
    EXPECT_EQ(corvane::testing::dumpTree(catalog), before);
    EXPECT_TRUE(w.workspace.checkpoints().canUndo());
    EXPECT_EQ(w.noteText()->toPlainText(), QStringLiteral("правка"));

    // "Да": stored, then the step back; the catalog read anew is shown
    // without the window, whose record number may now name another record.
    host.answers.enqueue(0);
    undo->click();
    EXPECT_EQ(host.questions.size(), 2);
    EXPECT_FALSE(w.workspace.checkpoints().canUndo());
    EXPECT_TRUE(corvane::testing::dumpTree(catalog).contains(QStringLiteral("Лишний")));
    EXPECT_FALSE(w.window.attachmentWindow()->isVisible());
    EXPECT_FALSE(w.workspace.attachmentWindow().isOpen());
}
