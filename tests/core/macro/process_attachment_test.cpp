// Process attachments: made from the attachment menu, opened, saved into the
// process that was opened, run after the element's own text, described in
// reports and attachment files; and the example processes of the templates.
#include "macro_fixture.h"

#include "cards/card_editor.h"
#include "control/control_records.h"
#include "macro/process_attachment.h"
#include "storage/template_source.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <set>

using namespace corvane;
using namespace corvane::testing;

namespace {

// Each fixture adds a client "Иванов" under the root and shows it, so new processes attach to that
// element and appear in its attachment list.
struct ProcessFixture : MacroFixture
{
    ProcessAttachment& processes = ws.processes();
    TreeNode* client = nullptr;

    ProcessFixture()
    {
        client = build.client(root, QStringLiteral("Иванов"));
        show(client);
    }
    // A new process with text, opened, as a user types it.
    int typed(const QString& title, const QString& text)
    {
        // newProcess both creates the record and opens it. The title goes through the window's
        // name editor and the text through the process editor, and nothing is saved yet.
        const int record = processes.newProcess();
        window.editName(title);
        processes.setText(text);
        return record;
    }
};

TEST(ProcessAttachment, NewProcessIsListedOpenedAndSavedWithCrLfLines)
{
    ProcessFixture f;
    const int record = f.processes.newProcess();
    ASSERT_NE(record, 0);
    const Tos& process = f.catalog.table()[record];
    EXPECT_EQ(process.kind, kind::Process);
    EXPECT_EQ(process.name, ProcessAttachment::kTitlePlaceholder);
    // The process points to its owner through the owner record's id, not through its record
    // number.
    EXPECT_EQ(process.refId, f.catalog.table()[f.client->data()].id);
    EXPECT_TRUE(f.catalog.isModified());
    ASSERT_EQ(f.list.count(), 1);
    EXPECT_EQ(f.list.itemImage(0), ProcessAttachment::kListImage);
    EXPECT_TRUE(f.window.isOpen());
    EXPECT_EQ(f.window.panel(), AttachmentPanel::Process);
    EXPECT_EQ(AttachmentWindowState::panelName(f.window.panel()), QStringLiteral("Panel5"));
    EXPECT_EQ(f.window.okOperation(), ProcessAttachment::SaveListed);
    EXPECT_TRUE(f.window.controls().confirmVisible);
    EXPECT_TRUE(f.processes.text().isEmpty());

    f.window.editName(QStringLiteral("Приветствие"));
    EXPECT_EQ(f.processes.heading(), QStringLiteral("Приветствие"));
    // A paste from another system brings LF and CR alone.
    f.processes.setText(QStringLiteral("(MY:A 1)\n(MY:B 2)\r(MY:C 3)"));
    // On save every line end becomes CR LF and a final CR LF is added: "\n" and a lone "\r" each
    // turn into "\r\n", and so does the end of the text. Saving also renames the record, closes
    // the window and clears the OK operation.
    EXPECT_EQ(f.processes.save(), record);
    EXPECT_EQ(process.name, QStringLiteral("Приветствие"));
    EXPECT_EQ(process.payload.value_or(QByteArray()), QByteArray("(MY:A 1)\r\n(MY:B 2)\r\n(MY:C 3)\r\n"));
    EXPECT_FALSE(f.window.isOpen());
    EXPECT_EQ(f.window.okOperation(), 0);
    // List items are numbered from 1 and show the saved title.
    EXPECT_EQ(f.list.itemText(0), QStringLiteral("1. Приветствие"));

    // Opened again, the text shows as it was typed; the button stays in sight.
    f.list.select(0);
    f.window.openAttachment();
    // On reopening, the final CR LF added by save is gone but the inner ones remain.
    EXPECT_EQ(f.processes.text(), QStringLiteral("(MY:A 1)\r\n(MY:B 2)\r\n(MY:C 3)"));
    f.window.close();
    // A reset after the window closes must still leave the confirm button visible.
    f.window.reset();
    EXPECT_TRUE(f.window.controls().confirmVisible);
}

TEST(ProcessAttachment, SaveGoesIntoTheOpenedProcessNotTheListSelection)
{
    ProcessFixture f;
    const int first = f.typed(QStringLiteral("Первый"), QStringLiteral("один"));
    f.processes.save();
    const int second = f.typed(QStringLiteral("Второй"), QStringLiteral("два"));
    // The user clicks the first item in the main window meanwhile.
    f.list.select(0);
    // save writes into the record that newProcess opened, whatever row is selected in the list.
    // Here that is the second process, while the first keeps its own text.
    EXPECT_EQ(f.processes.save(), second);
    EXPECT_EQ(f.catalog.table()[first].payload.value_or(QByteArray()), QByteArray("один\r\n"));
    EXPECT_EQ(f.catalog.table()[second].payload.value_or(QByteArray()), QByteArray("два\r\n"));

    // A save with nothing opened does nothing.
    f.catalog.clearModified();
    // The earlier save closed the window, so nothing is open: save returns 0, SaveListed does
    // nothing, and the modified flag that was just cleared stays false.
    EXPECT_EQ(f.processes.save(), 0);
    f.processes.operation(ProcessAttachment::SaveListed);
    EXPECT_FALSE(f.catalog.isModified());
}

TEST(ProcessAttachment, ProcessDeletedWhileOpenIsNotWrittenNorRun)
{
    ProcessFixture f;
    f.typed(QStringLiteral("Удаляемый"), QStringLiteral("(MY:СЛЕД есть)"));
    f.list.select(0);
    // The process is removed while it is still open. saveAndRun then returns no outcome and posts
    // no run message, and the text never runs, so MY:Иванов:СЛЕД is not made.
    f.list.remove();
    EXPECT_FALSE(f.processes.saveAndRun().has_value());
    EXPECT_TRUE(f.host.runMessages.isEmpty());
    EXPECT_EQ(f.recordAt(QStringLiteral("MY:Иванов:СЛЕД")), 0);
}

TEST(ProcessAttachment, RunProcessesTheElementTextThenTheProcess)
{
    // Each case builds a fresh fixture. The element's own text runs before the process, so IN:КОМУ
    // is already set when the greeting reads it. In the error case the failing reference ends the
    // run, and the greeting record, made when its body began, keeps empty content.
    struct Case
    {
        const char* name;
        QString card;    // the element's own text
        QString process; // the process text
        bool failed;
        QString message;
        QByteArray greeting; // MY:Иванов:ПРИВЕТ afterwards (made when its body began)
    };
    const Case cases[] = {
        {"normal", QStringLiteral("(IN:КОМУ Иван)"), QStringLiteral("(MY:Привет Здравствуйте, [IN:КОМУ]!)"), false,
         QuillonInterpreter::kNormalEnd, "Здравствуйте, Иван!"},
        {"error", QString(), QStringLiteral("(MY:Привет [IN:НЕТ ТАКОЙ])"), true,
         QuillonInterpreter::kErrorPrefix + QStringLiteral("IN:НЕТ ТАКОЙ"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessFixture f;
        // The element's text is set directly in the table as UTF-8, without going through an
        // editor.
        f.catalog.table()[f.client->data()].payload = c.card.toUtf8();
        f.typed(QStringLiteral("Процесс"), c.process);
        const std::optional<RunOutcome> outcome = f.processes.saveAndRun();
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->failed, c.failed);
        ASSERT_EQ(f.host.runMessages.size(), 1);
        EXPECT_EQ(f.host.runMessages[0].isError, c.failed);
        EXPECT_EQ(f.host.runMessages[0].text, c.message);
        EXPECT_EQ(f.contentAt(QStringLiteral("MY:Иванов:Привет")), c.greeting);
        // The process itself was stored before the run.
        EXPECT_EQ(f.catalog.table()[f.list.recordAt(0)].payload.value_or(QByteArray()),
                  ProcessAttachment::payload(c.process));
    }
}

// Each case saves the process first and then clears the modified flag, so the snapshot count
// reflects only what the run itself wrote. Any writes, several of them or one followed by an
// error, make exactly one undo step. Setting variables, showing a message or only reading makes
// none.
TEST(ProcessAttachment, UndoTakesBackEverythingARunWroteAndNothingElse)
{
    struct Case
    {
        const char* name;
        QString process;
        int snapshots; // undo steps the run left
    };
    const Case cases[] = {
        {"card rewritten", QStringLiteral("(MY Затёрто)"), 1},
        {"element created", QStringLiteral("(MY:Новый текст)"), 1},
        {"attachment created", QStringLiteral("(MY.Заметка текст)"), 1},
        {"all three, one step", QStringLiteral("(MY Затёрто)(MY:Новый текст)(MY.Заметка текст)"), 1},
        {"error after a write", QStringLiteral("(MY Затёрто)[IN:НЕТ ТАКОЙ]"), 1},
        {"variables and a message only", QStringLiteral("(IN:X 1)(ON:MESSAGE [IN:X])"), 0},
        {"reads only", QStringLiteral("[MY]"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessFixture f;
        f.catalog.table()[f.client->data()].payload = QByteArray("Карточка");
        f.typed(QStringLiteral("Процесс"), c.process);
        f.processes.save();
        f.catalog.clearModified();
        f.list.select(0);
        f.window.openAttachment();
        ASSERT_TRUE(f.processes.saveAndRun().has_value());
        EXPECT_EQ(f.ws.checkpoints().snapshotCount(), c.snapshots);
        if (!c.snapshots)
            continue;
        EXPECT_TRUE(f.catalog.isModified());
        f.ws.checkpoints().undo();
        // The root pointer is read again from the tree after undo, because recordAt resolves every
        // address relative to f.root.
        f.root = f.tree.firstRoot();
        EXPECT_EQ(f.contentAt(QStringLiteral("MY:Иванов")), QByteArray("Карточка"));
        EXPECT_EQ(f.recordAt(QStringLiteral("MY:Иванов:Новый")), 0);
        EXPECT_EQ(f.recordAt(QStringLiteral("MY:Иванов.Заметка")), 0);
        // The process was saved before the run: undo keeps it.
        EXPECT_EQ(f.contentAt(QStringLiteral("MY:Иванов.Процесс")), ProcessAttachment::payload(c.process));
    }
}

TEST(ProcessAttachment, ReportLinesAndAttachmentFileAreTheHeadingAndTheText)
{
    ProcessFixture f;
    const int record = f.typed(QStringLiteral("Отчетный"), QStringLiteral("строка 1\nстрока 2"));
    f.processes.save();
    // reportLines gives the heading followed by the stored text, one entry per line. The CR LF
    // that save appended does not add an empty last entry.
    const QStringList expected{ProcessAttachment::kHeading, QStringLiteral("строка 1"), QStringLiteral("строка 2")};
    EXPECT_EQ(ProcessAttachment::reportLines(f.catalog.table()[record]), expected);

    QStringList lines{QStringLiteral("до")};
    f.ws.controlRecords().setReportRecord(record);
    // Report appends to the given list only when the report record is a process. With the client's
    // record as the report record, the list keeps its four lines.
    f.processes.operation(ProcessAttachment::Report, &lines);
    EXPECT_EQ(lines, QStringList{QStringLiteral("до")} + expected);
    // Another kind's record adds nothing.
    f.ws.controlRecords().setReportRecord(f.client->data());
    f.processes.operation(ProcessAttachment::Report, &lines);
    EXPECT_EQ(lines.size(), 4);

    // The file is named after the process title plus ".txt". It is decoded as windows-1251 before
    // the checks.
    const QString written = f.ws.attachmentFiles().writeAttachmentFile(record, f.dir.path(), false);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(written.endsWith(QStringLiteral("Отчетный.txt")));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringDecoder decode("windows-1251");
    const QString text = decode(file.readAll());
    EXPECT_TRUE(text.startsWith(ProcessAttachment::kHeading)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("строка 2")));
}

// The example processes of the templates run on the template catalog from the
// element that holds them, end normally and write what they promise.
TEST(ProcessAttachment, TemplateExamplesRunWithoutError)
{
    MacroFixture f;
    // The template file is built into a bare MacroFixture, so the only elements are those the
    // template defines.
    TemplateSource::readFile(QStringLiteral(CORVANE_SOURCE_DIR "/data/templates/sb_2.txt")).buildInto(f.ws.session());
    const struct
    {
        const char* owner; // path below the root group
        const char* process;
        const char* note;
        const char* expected;
    } examples[] = {
        {"Секции:Секция «Облачные сервисы»", "Список участников секции", "Список участников",
         "2. Белкина Оксана Игоревна"},
        {"Секции:Секция «Облачные сервисы»:Агеев Роман Юрьевич", "Письмо-приглашение", "Приглашение",
         "Здравствуйте, Агеев Роман Юрьевич"},
    };
    // Counted by record: an element shown in a second group has one chain.
    std::set<int> processes;
    // The tree is walked in order and the process records in each node's chain go into a set. An
    // element shown under two groups is therefore counted once, and the template holds exactly two
    // processes.
    for (const TreeNode* node = f.tree.first(); node; node = CatalogTree::nextInOrder(node))
        for (int record : f.catalog.table().chainOf(node->data()))
            if (f.catalog.table()[record].kind == kind::Process)
                processes.insert(record);
    EXPECT_EQ(processes.size(), 2u);
    for (const auto& example : examples) {
        SCOPED_TRACE(example.process);
        TreeNode* node = f.tree.firstRoot();
        // The owner path is followed one name at a time through the children of the first root,
        // and each name must match a node's text exactly.
        for (const QString& part : QString::fromUtf8(example.owner).split(QLatin1Char(':'))) {
            TreeNode* child = node->firstChild();
            while (child && child->text() != part)
                child = child->nextSibling();
            ASSERT_NE(child, nullptr) << part.toStdString();
            node = child;
        }
        // The node count is taken before show, so the later check catches any element that showing
        // the card might create.
        const int nodeCount = f.tree.nodeCount();
        f.show(node);
        int process = 0;
        int note = 0;
        for (int record : f.catalog.table().chainOf(node->data())) {
            if (f.catalog.table()[record].name == QString::fromUtf8(example.process))
                process = record;
            if (f.catalog.table()[record].name == QString::fromUtf8(example.note))
                note = record;
        }
        ASSERT_NE(process, 0);
        ASSERT_NE(note, 0);
        f.host.runMessages.clear();
        // The process runs from the start address given its record, directly, without going
        // through the attachment window.
        const RunOutcome outcome = f.quillon.run(QuillonInterpreter::kStartAddress, process);
        EXPECT_FALSE(outcome.failed) << outcome.message.toStdString();
        EXPECT_EQ(f.catalog.table()[note].kind, kind::Note);
        EXPECT_TRUE(QString::fromUtf8(f.catalog.table()[note].payload.value_or(QByteArray()))
                        .contains(QString::fromUtf8(example.expected)))
            << f.catalog.table()[note].payload.value_or(QByteArray()).toStdString();
        // The element's own card made nothing of its own.
        EXPECT_EQ(f.tree.nodeCount(), nodeCount);
        // All examples share one fixture, so shown messages accumulate: after example i, counted
        // from 0, there are i + 1. Each example therefore shows exactly one.
        EXPECT_EQ(f.host.standardMessages.size(), &example - examples + 1);
    }
}

} // namespace
