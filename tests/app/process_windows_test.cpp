// Process attachments and the macro windows as a user reaches them: the add
// menu makes a process and opens its panel, typing and "Выполнить!" store and
// run it, the operations window shows how the run ended; the name search
// builds an address from clicks and inserts it into the process text; the
// run's confirmation is a question the user answers. Escape cancels.
#include "attachment_window.h"
#include "desktop_host.h"
#include "macro/process_attachment.h"
#include "main_window.h"
#include "operations_window.h"
#include "run_message_panel.h"
#include "support/typing.h"
#include "support/wait.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::typeText;
using corvane::testing::waitUntil;

namespace {

// This fixture uses a DesktopHost instead of the scripted one. After activation the host is handed
// the main and operations windows, and the confirmation test relies on this for the host's
// question to appear in the operations window.
struct ProcessWindows
{
    DesktopHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    AttachmentWindow* attachments = nullptr;
    OperationsWindow* operations = nullptr;

    ProcessWindows()
    {
        window.firstActivation({});
        host.setWindows(&window, window.operationsWindow());
        workspace.editor().createElement(kind::Client, TreeEditor::Place::LevelBelow);
        attachments = window.attachmentWindow();
        operations = window.operationsWindow();
    }
    template <typename T> T* find(QWidget* parent, const char* name)
    {
        T* found = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void trigger(const char* action)
    {
        QAction* entry = window.findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(entry, nullptr) << action;
        ASSERT_TRUE(entry->isEnabled()) << action;
        entry->trigger();
    }
    // The selected node's data() is the table index of its record, which record() then reads. This
    // assumes a node is selected.
    int element() { return workspace.session().catalog().tree().selected()->data(); }
    // Returns a reference into the live table, so it reflects later changes to that record.
    const Tos& record(int index) { return workspace.session().catalog().table()[index]; }
};

TEST(ProcessWindows, ProcessIsMadeTypedRunAndTheRunEndIsShown)
{
    // Each case gives a macro and the end message it should produce. The "written" field is the
    // expected payload of the element's ПРИВЕТ child. For the error case, QString() compares equal
    // to the empty text that an absent payload yields.
    const struct
    {
        const char* name;
        QString macro;
        bool isError;
        QString message;
        QString written; // the element's child ПРИВЕТ afterwards, or "-" for none
    } cases[] = {
        {"normal", QStringLiteral("(MY:Привет Добрый день)"), false,
         QStringLiteral("Нормальное завершение процесса..."), QStringLiteral("Добрый день")},
        {"error", QStringLiteral("(MY:Привет [IN:НЕТ])"), true, QStringLiteral("Ошибка в конструкции: \nIN:НЕТ"),
         QString()},
    };
    // Each case builds a fresh fixture, so no records or child nodes carry over between cases.
    // SCOPED_TRACE names the case in every failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessWindows w;
        w.trigger("actionNewProcess");
        QWidget* panel = w.find<QWidget>(w.attachments, "Panel5");
        ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
        EXPECT_TRUE(w.find<QWidget>(w.attachments, "SpeedButton4")->isVisible());
        // Until the process is named, its title label shows the placeholder.
        EXPECT_EQ(w.find<QLabel>(panel, "StaticText8")->text(), ProcessAttachment::kTitlePlaceholder);
        // The name memo belongs to the attachment window, not to Panel5. Selecting all before
        // typing replaces the placeholder, and the title label follows the typed name.
        auto* name = w.find<QPlainTextEdit>(w.attachments, "Memo1");
        name->selectAll();
        typeText(name, QStringLiteral("Приветствие"));
        EXPECT_EQ(w.find<QLabel>(panel, "StaticText8")->text(), QStringLiteral("Приветствие"));
        typeText(w.find<QPlainTextEdit>(panel, "Memo6"), c.macro);

        // A tool left open in the operations window closes with the run.
        w.operations->showAbout();
        // SpeedButton34 stores the process and runs it.
        w.find<QPushButton>(panel, "SpeedButton34")->click();

        // The process is the first attachment, and recordAt(0) gives its table index.
        const int process = w.workspace.attachments().recordAt(0);
        EXPECT_EQ(w.record(process).name, QStringLiteral("Приветствие"));
        // The macro is stored as UTF-8 with a CRLF appended.
        EXPECT_EQ(w.record(process).payload.value_or(QByteArray()), (c.macro + QStringLiteral("\r\n")).toUtf8());
        EXPECT_FALSE(w.attachments->isVisible());

        auto* message = w.find<RunMessagePanel>(w.operations, "Panel9");
        ASSERT_TRUE(waitUntil([&] { return message->isVisible(); }));
        EXPECT_FALSE(w.find<QWidget>(w.operations, "Panel18")->isVisible());
        EXPECT_EQ(w.operations->windowTitle(), QStringLiteral("Сообщение процесса макрогенерации"));
        EXPECT_EQ(message->text(), c.message);
        EXPECT_EQ(message->isError(), c.isError);
        auto* text = w.find<QLabel>(message, "StaticText2");
        // Both the label colour and which image shows depend on the outcome: Image5 for an error
        // and Image4 for a normal end.
        EXPECT_EQ(text->palette().color(QPalette::WindowText),
                  c.isError ? RunMessagePanel::kErrorColor : RunMessagePanel::kNormalColor);
        EXPECT_EQ(w.find<QLabel>(message, "Image5")->isVisible(), c.isError);
        EXPECT_EQ(w.find<QLabel>(message, "Image4")->isVisible(), !c.isError);
        // Not modal: the main window goes on working meanwhile.
        EXPECT_FALSE(w.operations->isModal());

        // Both runs create the child ПРИВЕТ under the element. Only the normal run fills it with
        // "Добрый день".
        const TreeNode* element = w.workspace.session().catalog().tree().selected();
        const TreeNode* child = element->firstChild();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->text(), QStringLiteral("ПРИВЕТ"));
        EXPECT_EQ(QString::fromUtf8(w.record(child->data()).payload.value_or(QByteArray())), c.written);

        // Escape on the operations window closes the message.
        QTest::keyClick(w.operations, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !w.operations->isVisible(); }));
    }
}

TEST(ProcessWindows, TheUndoButtonTakesBackTheCardARunRewrote)
{
    ProcessWindows w;
    // Saves the element's id and card payload before the run overwrites them. The undo button
    // starts out disabled.
    const qint64 id = w.record(w.element()).id;
    const QByteArray card = w.record(w.element()).payload.value_or(QByteArray());
    auto* undo = w.window.findChild<QToolButton*>(QStringLiteral("SpeedButton9"));
    ASSERT_NE(undo, nullptr);
    ASSERT_FALSE(undo->isEnabled());

    w.trigger("actionNewProcess");
    QWidget* panel = w.find<QWidget>(w.attachments, "Panel5");
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    typeText(w.find<QPlainTextEdit>(panel, "Memo6"), QStringLiteral("(MY Затёрто)"));
    w.find<QPushButton>(panel, "SpeedButton34")->click();
    // This macro has no colon, and the run rewrites the element's own card to "Затёрто".
    ASSERT_EQ(w.record(w.element()).payload.value_or(QByteArray()), QByteArray("Затёрто"));
    ASSERT_TRUE(waitUntil([&] { return undo->isEnabled(); }));

    undo->click();
    const Catalog& catalog = w.workspace.session().catalog();
    const TreeNode* restored = nullptr;
    // The restored record is found by its id across a whole in-order walk of the tree, not through
    // the current selection. If several nodes match, the last one wins.
    for (const TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        if (catalog.recordOf(n).id == id)
            restored = n;
    }
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(catalog.recordOf(restored).payload.value_or(QByteArray()), card);
}

TEST(ProcessWindows, EscapeCancelsTheProcessPanelWithoutSaving)
{
    ProcessWindows w;
    w.trigger("actionNewProcess");
    QWidget* panel = w.find<QWidget>(w.attachments, "Panel5");
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    auto* memo = w.find<QPlainTextEdit>(panel, "Memo6");
    typeText(memo, QStringLiteral("(MY:X y)"));
    QTest::keyClick(memo, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !w.attachments->isVisible(); }));
    // Escape closes the panel without storing, so the process record's payload stays empty.
    EXPECT_TRUE(w.record(w.workspace.attachments().recordAt(0)).payload.value_or(QByteArray()).isEmpty());
}

TEST(ProcessWindows, NameSearchBuildsAnAddressAndInsertsItIntoTheProcessText)
{
    ProcessWindows w;
    CatalogTree& tree = w.workspace.session().catalog().tree();
    w.workspace.session().catalog().table()[w.element()].name = QStringLiteral("Иванов");
    // The slash in the node text becomes a separate ":"-joined segment of the address checked
    // below: "UP:" plus the root text, then ":Иванов:Петров".
    tree.setText(tree.selected(), QStringLiteral("Иванов/Петров"));
    w.trigger("actionNewProcess");
    QWidget* process = w.find<QWidget>(w.attachments, "Panel5");
    ASSERT_TRUE(waitUntil([&] { return process->isVisible(); }));
    auto* memo = w.find<QPlainTextEdit>(process, "Memo6");
    // The cursor is moved back one character so that it sits between the brackets, and the
    // inserted address lands inside them.
    typeText(memo, QStringLiteral("[]"));
    memo->moveCursor(QTextCursor::PreviousCharacter);

    w.find<QPushButton>(process, "SpeedButton36")->click();
    QWidget* search = w.find<QWidget>(w.operations, "Panel10");
    ASSERT_TRUE(waitUntil([&] { return search->isVisible(); }));
    EXPECT_EQ(w.operations->windowTitle(), QStringLiteral("Поиск имени"));

    auto* treeView = w.find<QTreeView>(search, "TreeView1");
    const TreeNode* client = tree.selected();
    const TreeNode* top = tree.firstRoot();
    const QModelIndex topIndex = treeView->model()->index(0, 0);
    treeView->expand(topIndex);
    // Selecting the client's row fills FileNameEdit1 with its address. The list then shows the
    // client's one process under its placeholder title.
    const QModelIndex clientIndex = treeView->model()->index(client->row(), 0, topIndex);
    treeView->setCurrentIndex(clientIndex);
    auto* line = w.find<QLineEdit>(search, "FileNameEdit1");
    const QString path = QStringLiteral("UP:") + top->text() + QStringLiteral(":Иванов:Петров");
    EXPECT_EQ(line->text(), path);
    auto* list = w.find<QListWidget>(search, "TreeView2");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), ProcessAttachment::kTitlePlaceholder);
    list->setCurrentRow(0);
    // Choosing the process appends "." and its title to the address.
    EXPECT_EQ(line->text(), path + QLatin1Char('.') + ProcessAttachment::kTitlePlaceholder);

    // SpeedButton46 closes the search and copies the address to the clipboard. It also inserts the
    // address between the brackets in Memo6.
    w.find<QPushButton>(search, "SpeedButton46")->click();
    ASSERT_TRUE(waitUntil([&] { return !w.operations->isVisible(); }));
    EXPECT_EQ(QApplication::clipboard()->text(), line->text());
    EXPECT_EQ(memo->toPlainText(), QLatin1Char('[') + line->text() + QLatin1Char(']'));
    // The card's hidden buffer took nothing.
    EXPECT_TRUE(w.workspace.processes().text().contains(path));
}

TEST(ProcessWindows, RunConfirmationIsAQuestionTheUserAnswers)
{
    const struct
    {
        const char* button;
        bool granted;
    } answers[] = {{"confirmAccept", true}, {"confirmCancel", false}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.button);
        ProcessWindows w;
        QString asked;
        // The zero-delay timer runs inside confirm's wait, because confirm has already returned by
        // the time `asked` is checked. The lambda reads the question from confirmPanel and presses
        // the answer. An ASSERT inside the lambda returns only from the lambda.
        QTimer::singleShot(0, [&] {
            QWidget* panel = w.operations->findChild<QWidget*>(QStringLiteral("confirmPanel"));
            ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
            asked = panel->findChild<QLabel*>(QStringLiteral("confirmText"))->text();
            panel->findChild<QPushButton*>(QString::fromLatin1(answer.button))->click();
        });
        // confirmAccept yields true and confirmCancel yields false. In both cases the operations
        // window is hidden afterwards.
        EXPECT_EQ(w.host.confirm(QStringLiteral("Процесс хочет запустить /bin/true"), QStringLiteral("Разрешить")),
                  answer.granted);
        EXPECT_EQ(asked, QStringLiteral("Процесс хочет запустить /bin/true"));
        EXPECT_FALSE(w.operations->isVisible());
    }
}

} // namespace
