// Planned works: the operation codes, the journal lines with a set clock,
// the control view and its cycle, GoToOwner, the report lines, and the
// mends: saves go into the work that was opened, report lines leave the
// panel alone, a viewed work is no list item, the view's node changes only
// while the view is shown.
#include "core/control/control_fixture.h"
#include "platform/error.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::ControlFixture;

namespace {

// A work saved without moving the host clock starts its journal line with this text; later tests
// step the clock forward from it.
const QString kNow = QStringLiteral("05.03.2012 14:07:09");

TEST(PlannedWork, NewWorkIsStoredWithItsFirstJournalLine)
{
    ControlFixture f;
    // Clearing the mark first lets the last check prove that Ok itself marked the catalog
    // modified.
    f.catalog.clearModified();
    // OpenNew only opens the panel with a placeholder name; no record exists and the list stays
    // empty until Ok.
    f.works.operation(PlannedWork::OpenNew);
    EXPECT_TRUE(f.window.isOpen());
    EXPECT_EQ(AttachmentWindowState::panelName(f.window.panel()), QStringLiteral("Panel7"));
    EXPECT_EQ(f.window.name(), QStringLiteral("< Наименование работы >"));
    EXPECT_EQ(f.window.status(), QStringLiteral("Приложение-описание работы"));
    EXPECT_EQ(f.window.okOperation(), 2);
    // A new work is not opened from the view, so GoToOwner stays hidden.
    EXPECT_FALSE(f.works.goToVisible());
    EXPECT_EQ(f.works.state(), 0);

    f.window.setName(QStringLiteral("Ремонт"));
    f.works.setDescription(QStringLiteral("Заменить\r\nтрубы"));
    f.works.ok();

    ASSERT_EQ(f.list.count(), 1);
    const int index = f.list.recordAt(0);
    const Tos& work = f.record(index);
    EXPECT_EQ(work.kind, kind::Work);
    EXPECT_EQ(work.name, QStringLiteral("Ремонт"));
    EXPECT_EQ(work.refId, f.catalog.recordOf(f.anna).id);
    EXPECT_FALSE(work.flag);
    // The payload holds five strings: state, start date, planned end, description and journal. A
    // new work stores state "0" and empty dates, and its journal line is the time, two spaces, the
    // action with status, two spaces, then the note, empty here.
    EXPECT_EQ(f.stored(index),
              (QStringList{QStringLiteral("0"), QString(), QString(), QStringLiteral("Заменить\r\nтрубы"),
                           kNow + QStringLiteral("  Работа создана, статус: Выполняется  ")}));
    EXPECT_EQ(f.list.itemImage(0), 51);
    EXPECT_FALSE(f.window.isOpen());
    EXPECT_EQ(f.window.okOperation(), 0);
    EXPECT_TRUE(f.catalog.isModified());
}

TEST(PlannedWork, EverySaveAddsOneJournalLineAndControlsTheWork)
{
    ControlFixture f;
    // The note "начали" ends the first journal line, as the expected journal below shows.
    const int index = f.addWork(QStringLiteral("Ремонт"), 0, QStringLiteral("начали"));
    for (int i = 0; i < 3; ++i) {
        // Each pass moves the host clock one minute, so every save gets its own time stamp.
        f.host.clock = f.host.clock.addSecs(60);
        f.open(index);
        EXPECT_EQ(f.window.okOperation(), 4);
        // The note field is empty each time a work is opened, so a note lands in exactly one
        // journal line.
        EXPECT_EQ(f.works.note(), QString());
        if (i == 2) {
            f.works.setState(1);
            // A pasted note stays one journal line.
            f.works.setNote(QStringLiteral("готово\r\nсдано"));
        }
        f.works.ok();
    }
    // Journal lines are joined with CRLF, so splitting gives one entry per save; the pasted note's
    // CRLF shows up as a space in the last entry.
    const QStringList journal = f.stored(index)[4].split(QStringLiteral("\r\n"));
    EXPECT_EQ(journal, (QStringList{
                           kNow + QStringLiteral("  Работа создана, статус: Выполняется  начали"),
                           QStringLiteral("05.03.2012 14:08:09  Работа на контроле, статус: Выполняется  "),
                           QStringLiteral("05.03.2012 14:09:09  Работа на контроле, статус: Выполняется  "),
                           QStringLiteral("05.03.2012 14:10:09  Работа на контроле, статус: Завершена  готово сдано"),
                       }));
    // The state set on the last pass is stored as text in the first string.
    EXPECT_EQ(f.stored(index)[0], QStringLiteral("1"));
    // Any save sets the work's controlled flag.
    EXPECT_TRUE(f.record(index).flag);
}

TEST(PlannedWork, DateToolFillsTheDateFieldsOfTheOpenWork)
{
    ControlFixture f;
    f.works.operation(PlannedWork::OpenNew);
    // The inserter writes into whichever date field is its target, here in the panel of the work
    // not yet stored.
    f.ws.inserter().setTarget(InsertionTarget::WorkStart);
    f.ws.inserter().insertText(QStringLiteral("01.04.2012"));
    f.ws.inserter().setTarget(InsertionTarget::WorkEnd);
    f.ws.inserter().insertText(QStringLiteral("30.04.2012  12:0:0"));
    // create stores the open new work directly and returns its record index, which the checks read
    // back.
    const int index = f.works.create();
    EXPECT_EQ(f.stored(index)[1], QStringLiteral("01.04.2012"));
    // The end date is stored exactly as inserted, double space and unpadded time included; nothing
    // reformats it.
    EXPECT_EQ(f.stored(index)[2], QStringLiteral("30.04.2012  12:0:0"));
}

TEST(PlannedWork, ADateFromTheToolIsAnEditAskedAboutBeforeItIsLost)
{
    // Each case pairs the answer queued for the save question with its outcome: the date is stored
    // only on "Да", dropped on "Нет", and on "Отмена" the panel and selection stay as they were.
    struct Case
    {
        const char* answer;
        int choice; // "Да", "Нет", "Отмена"
        QString storedStart;
        bool stillOpen;
    };
    const Case cases[] = {
        {"Да", 0, QStringLiteral("01.04.2012"), false},
        {"Нет", 1, QString(), false},
        {"Отмена", 2, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ControlFixture f;
        const int work = f.addWork(QStringLiteral("Ремонт"));
        f.open(work);
        // Right after opening there is nothing unsaved, so any unsaved edit afterwards comes from
        // the inserter alone.
        ASSERT_FALSE(f.window.hasUnsavedEdits());
        f.ws.inserter().setTarget(InsertionTarget::WorkStart);
        f.ws.inserter().insertText(QStringLiteral("01.04.2012"));
        EXPECT_TRUE(f.window.hasUnsavedEdits());

        // The user clicks another client before pressing Ok.
        f.host.answers.enqueue(c.choice);
        // Leaving the client with an unsaved edit asks exactly one question before the visit goes
        // on.
        f.ws.editor().visit(f.boris);
        EXPECT_EQ(f.host.questions.size(), 1);
        EXPECT_EQ(f.stored(work)[1], c.storedStart);
        if (c.stillOpen) {
            EXPECT_TRUE(f.window.isOpen());
            EXPECT_EQ(f.works.start(), QStringLiteral("01.04.2012"));
            // Cancelling keeps both the typed date and the tree selection on the client the work
            // belongs to.
            EXPECT_EQ(f.tree.selected(), f.anna);
        }
    }
}

TEST(WorksView, ListsActiveWorksInTableOrderAndRunsTheControlCycle)
{
    ControlFixture f;
    // The f.boris work is added first so its record lies earlier in the table than the f.anna
    // works.
    f.show(f.boris);
    const int b1 = f.addWork(QStringLiteral("Б1"));
    f.show(f.anna);
    const int a1 = f.addWork(QStringLiteral("А1"));
    // A work in state 2 is not listed among the active works, so the root gets three children, not
    // four.
    f.addWork(QStringLiteral("Отложенная"), 2);
    const int a2 = f.addWork(QStringLiteral("А2"));

    f.works.operation(PlannedWork::ShowView);
    const TreeNode* root = f.view.tree().firstRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(), QStringLiteral("Активные работы"));
    EXPECT_EQ(root->image(), 51);
    // The root carries -1, which no record index takes; each child carries its record index.
    EXPECT_EQ(root->data(), -1);
    ASSERT_EQ(root->childCount(), 3);
    // Table order, not tree order: Борис's work was made first.
    EXPECT_EQ(root->child(0)->data(), b1);
    EXPECT_EQ(root->child(1)->data(), a1);
    EXPECT_EQ(root->child(2)->data(), a2);
    // No work has been saved since it was created, so all three rows look alike.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(root->child(row)->image(), 54);

    // One controlled, two not: no flag is cleared.
    f.open(a1);
    // Ok after open flags a1 only; with a2 and b1 unflagged the cycle goes on and a1's flag stays.
    f.works.ok();
    f.works.operation(PlannedWork::ShowView);
    EXPECT_EQ(f.viewNode(a1)->image(), 53);
    EXPECT_EQ(f.viewNode(a2)->image(), 54);
    EXPECT_TRUE(f.record(a1).flag);

    // All controlled: the next view starts a new cycle.
    f.open(a2);
    f.works.ok();
    f.show(f.boris);
    f.open(b1);
    f.works.ok();
    // Clearing the mark here lets the check below prove that ShowView itself wrote the cleared
    // flags.
    f.catalog.clearModified();
    f.works.operation(PlannedWork::ShowView);
    // Once every listed work was flagged, the view clears all flags and each row looks as before
    // any save.
    for (const int work : {a1, a2, b1}) {
        EXPECT_EQ(f.viewNode(work)->image(), 54);
        EXPECT_FALSE(f.record(work).flag);
    }
    // The cleared flags are stored data.
    EXPECT_TRUE(f.catalog.isModified());

    // A finished work leaves the view.
    f.show(f.anna);
    f.open(a1);
    // State 1 ends the work, so after Ok it no longer counts as active.
    f.works.setState(1);
    f.works.ok();
    f.works.operation(PlannedWork::ShowView);
    EXPECT_EQ(f.view.tree().firstRoot()->childCount(), 2);
    // viewNode returns null for a work the view does not list.
    EXPECT_FALSE(f.viewNode(a1));
}

TEST(WorksView, RowsShowTheViewWithoutTouchingFlags)
{
    ControlFixture f;
    const int a = f.addWork(QStringLiteral("А"));
    const int b = f.addWork(QStringLiteral("Б"));
    f.record(a).flag = true;
    // rows works on the table alone: it reports each row's controlled mark and spots a finished
    // cycle, while clearing stored flags is left to ShowView.
    std::vector<WorksView::Row> rows = WorksView::rows(f.catalog.table());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].record, a);
    EXPECT_TRUE(rows[0].controlled);
    EXPECT_FALSE(rows[1].controlled);
    // All controlled: shown as a new cycle, yet the flags stay stored.
    f.record(b).flag = true;
    rows = WorksView::rows(f.catalog.table());
    // When every row is flagged, rows reports them all uncontrolled.
    EXPECT_FALSE(rows[0].controlled || rows[1].controlled);
    EXPECT_TRUE(f.record(a).flag && f.record(b).flag);
}

TEST(WorksView, EmptyViewHasTheRootAloneAndDamagedWorksAreSkipped)
{
    ControlFixture f;
    // ShowView over a table with no works must not mark the catalog modified.
    f.catalog.clearModified();
    f.works.operation(PlannedWork::ShowView);
    // Only the root, with no children.
    EXPECT_EQ(f.view.tree().nodeCount(), 1);
    EXPECT_FALSE(f.catalog.isModified());

    const int good = f.addWork(QStringLiteral("Целая"));
    // A work payload of raw bytes that does not decode as the five strings a work needs.
    const int damaged = f.build.attach(f.anna, kind::Work, QStringLiteral("Битая"), QByteArray("\xff\xff\xff\x7f", 4));
    f.ws.session().showElement();
    f.works.operation(PlannedWork::ShowView);
    EXPECT_TRUE(f.viewNode(good));
    // The damaged work is left out instead of making ShowView fail.
    EXPECT_FALSE(f.viewNode(damaged));

    // Opening it tells what is wrong and shows no panel.
    f.open(damaged);
    EXPECT_FALSE(f.window.isOpen());
    // host.errors collects each message shown; one message names the record as damaged.
    ASSERT_EQ(f.host.errors.size(), 1);
    EXPECT_TRUE(f.host.errors[0].contains(QStringLiteral("повреждено")));
    // No save is pending after the failed open.
    EXPECT_EQ(f.window.okOperation(), 0);

    // A state that is no number from 0 to 3 cannot be opened either.
    const int badState =
        f.build.attach(f.anna, kind::Work, QStringLiteral("Странная"), PayloadStrings::encode({"7", "", "", "", ""}));
    f.ws.session().showElement();
    f.open(badState);
    EXPECT_FALSE(f.window.isOpen());
    // The second refused open adds a second message.
    EXPECT_EQ(f.host.errors.size(), 2);
}

TEST(WorksView, WorkOpenedFromTheViewIsViewedNotListed)
{
    ControlFixture f;
    const int work = f.addWork(QStringLiteral("Ремонт"));
    const int other = f.addWork(QStringLiteral("Другая"));
    f.works.operation(PlannedWork::ShowView);
    // select takes a mutable node while viewNode hands back a const one.
    f.view.tree().select(const_cast<TreeNode*>(f.viewNode(work)));
    // The list now points at a different record, so OpenViewed must act on the view's selection
    // instead.
    f.list.select(1); // the list selects another work meanwhile
    f.works.operation(PlannedWork::OpenViewed);

    EXPECT_TRUE(f.window.isOpen());
    EXPECT_TRUE(f.works.goToVisible());
    // The work is not shown as a list item, so the number field stays empty.
    EXPECT_EQ(f.window.number(), QString());
    EXPECT_EQ(f.window.okOperation(), 6);
    // controlRecords remembers the viewed record; renaming and saving go to it rather than to the
    // list.
    EXPECT_EQ(f.ws.controlRecords().viewedRecord(), work);
    // The list commands stay off: they would act on the list's selection.
    const AttachmentControls& c = f.window.controls();
    EXPECT_FALSE(c.cut || c.copy || c.paste || c.duplicate || c.remove || c.move || c.previous || c.next);

    // The title edit renames the viewed work only.
    f.window.setName(QStringLiteral("Ремонт крыши"));
    EXPECT_EQ(f.record(work).name, QStringLiteral("Ремонт крыши"));
    EXPECT_EQ(f.record(other).name, QStringLiteral("Другая"));

    f.works.ok();
    EXPECT_TRUE(f.record(work).flag);
    EXPECT_FALSE(f.record(other).flag);
    // The other work's journal still holds only its first line, with no CRLF.
    EXPECT_EQ(f.stored(other)[4].count(QStringLiteral("\r\n")), 0);
    // Controlled at once in the view.
    EXPECT_EQ(f.viewNode(work)->image(), 53);
    EXPECT_EQ(f.viewNode(other)->image(), 54);
}

TEST(WorksView, SavingAViewedWorkLeavesTheSharedPanelAloneOnceTheCalendarShows)
{
    ControlFixture f;
    const int work = f.addWork(QStringLiteral("Ремонт"));
    // An event is made and saved so that the calendar tree has nodes to compare.
    f.ws.events().newEvent();
    f.ws.events().setMoment(QDate(2012, 3, 6), 10, 0, 0);
    f.ws.events().save();
    f.works.operation(PlannedWork::ShowView);
    f.view.tree().select(const_cast<TreeNode*>(f.viewNode(work)));
    f.works.operation(PlannedWork::OpenViewed);

    // Panel12 turns to the events calendar before the work is saved.
    f.ws.eventsCalendar().open();
    // Images of every calendar node in tree order, to be compared after the save.
    QList<int> imagesBefore;
    for (TreeNode* n = f.ws.eventsCalendar().tree().first(); n; n = CatalogTree::nextInOrder(n))
        imagesBefore << n->image();
    // A node two levels below the calendar root is selected so the shared panel has an active node
    // when Ok runs.
    f.ws.eventsCalendar().tree().select(f.ws.eventsCalendar().tree().firstRoot()->child(0)->child(0));
    f.works.ok();

    EXPECT_TRUE(f.record(work).flag);
    // With Panel12 on the calendar the view counts as not shown: the flag is stored, yet the view
    // node keeps its earlier image and no calendar image changes.
    EXPECT_FALSE(f.view.shown());
    EXPECT_EQ(f.viewNode(work)->image(), 54);
    QList<int> imagesAfter;
    for (TreeNode* n = f.ws.eventsCalendar().tree().first(); n; n = CatalogTree::nextInOrder(n))
        imagesAfter << n->image();
    EXPECT_EQ(imagesAfter, imagesBefore);
}

TEST(PlannedWork, SaveGoesIntoTheWorkThatWasOpened)
{
    ControlFixture f;
    const int first = f.addWork(QStringLiteral("Первая"));
    const int second = f.addWork(QStringLiteral("Вторая"));
    // Copies the second work's payload bytes before any edit, for an exact comparison afterwards.
    const QByteArray secondBefore = *f.record(second).payload;
    f.open(first);
    f.works.setDescription(QStringLiteral("новое описание"));
    // Arrow keys in the main window's list move its selection meanwhile.
    f.list.select(1);
    // Ok saves into the work that was opened, not into the list's current selection.
    f.works.ok();
    EXPECT_EQ(f.stored(first)[3], QStringLiteral("новое описание"));
    EXPECT_TRUE(f.record(first).flag);
    EXPECT_EQ(*f.record(second).payload, secondBefore);
    EXPECT_FALSE(f.record(second).flag);
    EXPECT_EQ(f.record(second).name, QStringLiteral("Вторая"));
}

TEST(PlannedWork, ReportLinesArePureAndLeaveTheOpenPanelAlone)
{
    ControlFixture f;
    f.works.operation(PlannedWork::OpenNew);
    f.works.setDescription(QStringLiteral("Строка 1\r\nСтрока 2"));
    f.ws.inserter().setTarget(InsertionTarget::WorkStart);
    f.ws.inserter().insertText(QStringLiteral("01.04.2012"));
    // This work is stored with a two-line description and a start date but no end date.
    const int reported = f.works.create();

    const int open = f.addWork(QStringLiteral("Открытая"));
    f.open(open);
    // The other work is opened and edited without saving, to prove that the report leaves the
    // panel's fields alone.
    f.works.setDescription(QStringLiteral("несохранённая правка"));
    f.works.setState(2);

    QStringList lines{QStringLiteral("до")};
    // The report reads the record set here, not the work open in the panel.
    f.ws.controlRecords().setReportRecord(reported);
    // Report appends to the lines passed in, so "до" stays first; the description is split on
    // CRLF, an empty end date leaves nothing after the colon, and state 0 is shown by name.
    f.works.operation(PlannedWork::Report, &lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("до"), QStringLiteral("Описание работы"), QString(),
                                  QStringLiteral("Строка 1"), QStringLiteral("Строка 2"),
                                  QStringLiteral("Начало работы: 01.04.2012"),
                                  QStringLiteral("Окончание работы (планируемое): "),
                                  QStringLiteral("Состояние работы: Выполняется")}));
    // The user's edits are still there, and Ok stores them into the open work.
    EXPECT_EQ(f.works.description(), QStringLiteral("несохранённая правка"));
    EXPECT_EQ(f.works.state(), 2);
    f.works.ok();
    EXPECT_EQ(f.stored(open)[3], QStringLiteral("несохранённая правка"));
    // The reported work is unchanged by the report and by the later Ok.
    EXPECT_EQ(f.stored(reported)[3], QStringLiteral("Строка 1\r\nСтрока 2"));
}

TEST(PlannedWork, GoToOwnerShowsTheOwnerWithoutAVisit)
{
    ControlFixture f;
    const int work = f.addWork(QStringLiteral("Ремонт"));
    // Copied onto Борис, the work still belongs to Анна.
    f.list.select(0);
    // Copy and paste give f.boris a new record, yet refId keeps pointing at the original owner.
    f.list.copy();
    f.show(f.boris);
    f.list.paste();
    const int copy = f.list.recordAt(0);
    EXPECT_EQ(f.record(copy).refId, f.record(work).refId);

    f.works.operation(PlannedWork::ShowView);
    f.view.tree().select(const_cast<TreeNode*>(f.viewNode(copy)));
    f.works.operation(PlannedWork::OpenViewed);
    // The visit history size is taken so the check below proves GoToOwner adds no visit.
    const int visits = f.ws.editor().history().size();
    // GoToOwner selects the owner in the tree, shows its list and closes the panel.
    EXPECT_TRUE(f.works.goToOwner());
    EXPECT_EQ(f.tree.selected(), f.anna);
    EXPECT_EQ(f.list.element(), f.anna->data());
    EXPECT_FALSE(f.window.isOpen());
    EXPECT_EQ(f.ws.editor().history().size(), visits);

    // With the owner gone from the tree nothing happens.
    f.works.operation(PlannedWork::ShowView);
    // The owner is removed from the tree while the view still lists the work.
    f.tree.remove(f.anna);
    f.view.tree().select(const_cast<TreeNode*>(f.viewNode(work)));
    f.works.operation(PlannedWork::OpenViewed);
    f.tree.select(f.boris);
    // With no owner node to select, GoToOwner returns false and the tree selection stays.
    EXPECT_FALSE(f.works.goToOwner());
    EXPECT_EQ(f.tree.selected(), f.boris);
}

} // namespace
