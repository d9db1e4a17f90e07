// What the attachment window holds unsaved when something else is to be
// shown in it: every way of filling it asks first, and the answer saves,
// drops or keeps what was typed.
#include "cards/attachment_list.h"
#include "cards/attachment_window_state.h"
#include "cards/event_alarms.h"
#include "cards/general_attachments.h"
#include "catalog/tree_editor.h"
#include "core/control/control_fixture.h"
#include "platform/regional.h"
#include "workspace.h"

#include <functional>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

struct EditsFixture : corvane::testing::ControlFixture
{
    int first = 0;  // note "Первая", row 0
    int second = 0; // note "Вторая", row 1
    int event = 0;  // row 2
    int work = 0;   // row 3

    EditsFixture()
    {
        first = build.attach(anna, kind::Note, QStringLiteral("Первая"), QByteArray("первая\r\n"));
        second = build.attach(anna, kind::Note, QStringLiteral("Вторая"), QByteArray("вторая\r\n"));
        event = build.attach(anna, kind::Event, QStringLiteral("Встреча"), QByteArray("в офисе\r\n"));
        record(event).refId = catalog.recordOf(anna).id;
        record(event).value = Regional::toValue(host.clock.addDays(1));
        show(anna);
        work = addWork(QStringLiteral("Ремонт"));
        catalog.clearModified();
    }
    // The first note opened and typed into.
    void editFirst()
    {
        open(first);
        window.setPanelText(QStringLiteral("правка"));
        ASSERT_TRUE(window.hasUnsavedEdits());
    }
};

struct Path
{
    const char* name;
    std::function<void(EditsFixture&)> run;
    // What the window shows once the path went through.
    std::function<bool(EditsFixture&)> shown;
};

const Path kPaths[] = {
    {"a click on another list item", [](EditsFixture& f) { f.open(f.second); },
     [](EditsFixture& f) {
         return f.window.panel() == AttachmentPanel::Note && f.window.shownRecord() == f.second;
     }},
    {"the next item", [](EditsFixture& f) { f.window.next(); },
     [](EditsFixture& f) {
         return f.window.shownRecord() == f.second;
     }},
    {"a new note", [](EditsFixture& f) { f.ws.generalAttachments().newNote(); },
     [](EditsFixture& f) {
         return f.window.panel() == AttachmentPanel::NewNote && f.window.panelText().isEmpty();
     }},
    {"a new external link", [](EditsFixture& f) { f.ws.generalAttachments().newExternalLink(); },
     [](EditsFixture& f) {
         return f.window.panel() == AttachmentPanel::NewExternalLink;
     }},
    {"a new work", [](EditsFixture& f) { f.works.operation(PlannedWork::OpenNew); },
     [](EditsFixture& f) {
         return f.window.panel() == AttachmentPanel::Work && !f.window.shownRecord();
     }},
    {"an event clicked in the calendar", [](EditsFixture& f) { f.ws.alarms().raiseAlarm(f.event); },
     [](EditsFixture& f) {
         return f.window.panel() == AttachmentPanel::Event && f.ws.events().alarmEvent() == f.event;
     }},
    {"a work clicked in the works view",
     [](EditsFixture& f) {
         f.works.operation(PlannedWork::ShowView);
         f.view.tree().select(const_cast<TreeNode*>(f.viewNode(f.work)));
         f.works.operation(PlannedWork::OpenViewed);
     },
     [](EditsFixture& f) {
         return f.ws.controlRecords().viewedRecord() == f.work;
     }},
};

TEST(UnsavedEdits, EveryOtherContentAsksFirstAndTheAnswerSavesDropsOrKeeps)
{
    enum Answer { Yes = 0, No = 1, Cancel = 2 };
    for (const Path& path : kPaths) {
        for (const Answer answer : {Yes, No, Cancel}) {
            SCOPED_TRACE(std::string(path.name) + ", answer " + std::to_string(answer));
            EditsFixture f;
            f.editFirst();
            f.host.answers.enqueue(answer);
            path.run(f);

            ASSERT_EQ(f.host.questions.size(), 1);
            EXPECT_EQ(f.host.questions[0].text, QStringLiteral("Сохранить изменения?"));
            EXPECT_EQ(f.host.questions[0].items,
                      (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
            const QByteArray expected = answer == Yes ? QByteArray("правка\r\n") : QByteArray("первая\r\n");
            EXPECT_EQ(f.record(f.first).payload, expected);
            EXPECT_EQ(f.catalog.isModified(), answer == Yes);
            if (answer == Cancel) {
                // Nothing moved: the typed text, its attachment and its list
                // item are where they were.
                EXPECT_TRUE(f.window.isOpen());
                EXPECT_EQ(f.window.shownRecord(), f.first);
                EXPECT_EQ(f.window.panelText(), QStringLiteral("правка"));
                EXPECT_TRUE(f.window.hasUnsavedEdits());
                EXPECT_EQ(f.list.selectedRecord(), f.first);
            } else {
                EXPECT_TRUE(f.window.isOpen());
                EXPECT_TRUE(path.shown(f));
                EXPECT_FALSE(f.window.hasUnsavedEdits());
            }
        }
    }
}

TEST(UnsavedEdits, NothingIsAskedWhenNothingWaitsToBeSaved)
{
    EditsFixture f;
    const int file = f.build.attach(f.anna, kind::File, QStringLiteral("договор"), QByteArray("pdf"));
    f.show(f.anna);
    // Shown and left alone.
    f.open(f.first);
    f.open(f.second);
    // A file's title is all that can be typed for it, and it is stored as
    // it is typed.
    f.open(file);
    f.window.editName(QStringLiteral("договор, подписан"));
    f.open(f.first);
    EXPECT_EQ(f.record(file).name, QStringLiteral("договор, подписан"));
    // Saved edits leave nothing behind either.
    f.window.setPanelText(QStringLiteral("правка"));
    f.ws.generalAttachments().saveNote();
    f.open(f.second);
    EXPECT_TRUE(f.host.questions.isEmpty());
    EXPECT_EQ(f.window.shownRecord(), f.second);
}

TEST(UnsavedEdits, ANewAttachmentSavedOnTheWayOpensTheItemThatWasClicked)
{
    EditsFixture f;
    f.ws.generalAttachments().newNote();
    f.window.editName(QStringLiteral("Звонок"));
    f.window.setPanelText(QStringLiteral("перезвонить"));
    const int count = f.list.count();
    f.host.answers.enqueue(0);
    // The click on the first item selects it before the window is asked.
    f.open(f.first);
    ASSERT_EQ(f.list.count(), count + 1);
    EXPECT_EQ(f.record(f.list.recordAt(count)).name, QStringLiteral("Звонок"));
    EXPECT_EQ(f.record(f.list.recordAt(count)).payload, QByteArray("перезвонить\r\n"));
    EXPECT_EQ(f.window.shownRecord(), f.first);
    EXPECT_EQ(f.list.selectedRecord(), f.first);
    EXPECT_EQ(f.window.number(), QStringLiteral("1. "));
}

TEST(UnsavedEdits, EditsInTheControlPanelsCountAsUnsaved)
{
    const struct
    {
        const char* name;
        std::function<void(EditsFixture&)> edit;
    } edits[] = {
        {"work state",
         [](EditsFixture& f) {
             f.works.setState(1);
         }},
        {"work description",
         [](EditsFixture& f) {
             f.works.setDescription(QStringLiteral("трубы"));
         }},
        {"work journal note",
         [](EditsFixture& f) {
             f.works.setNote(QStringLiteral("готово"));
         }},
    };
    for (const auto& entry : edits) {
        SCOPED_TRACE(entry.name);
        EditsFixture f;
        f.open(f.work);
        ASSERT_FALSE(f.window.hasUnsavedEdits());
        entry.edit(f);
        EXPECT_TRUE(f.window.hasUnsavedEdits());
        // "Нет" drops them: the stored work is as it was.
        const QByteArray stored = f.record(f.work).payload.value_or(QByteArray());
        f.host.answers.enqueue(1);
        f.open(f.first);
        EXPECT_EQ(f.record(f.work).payload, stored);
        EXPECT_EQ(f.window.shownRecord(), f.first);
    }
    {
        // The code of a new pass, typed or pasted.
        EditsFixture f;
        f.ws.passes().operation(ElectronicPass::OpenNew);
        ASSERT_FALSE(f.window.hasUnsavedEdits());
        f.ws.passes().setCode(f.ws.passes().code() + QStringLiteral("7"));
        EXPECT_TRUE(f.window.hasUnsavedEdits());
    }
    EditsFixture f;
    const int parameter = f.addParameter(QStringLiteral("Давление"), QStringLiteral("5"));
    f.open(parameter);
    f.parameters.setValue(QStringLiteral("7"));
    EXPECT_TRUE(f.window.hasUnsavedEdits());
    f.host.answers.enqueue(0);
    f.open(f.first);
    EXPECT_EQ(f.stored(parameter, 1), QStringList{QStringLiteral("7")});
}

} // namespace

TEST(UnsavedEdits, AnotherElementAsksTooWhileItsOwnElementIsStillShown)
{
    EditsFixture f;
    TreeNode* anna = f.anna;
    TreeEditor& editor = f.ws.editor();
    editor.visit(anna);
    f.editFirst();

    // The same element again closes nothing and asks nothing.
    editor.visit(anna);
    EXPECT_TRUE(f.host.questions.isEmpty());
    EXPECT_TRUE(f.window.hasUnsavedEdits());

    f.host.answers.enqueue(2);
    editor.visit(f.boris);
    EXPECT_EQ(f.tree.selected(), anna);
    EXPECT_EQ(f.list.element(), anna->data());
    EXPECT_TRUE(f.window.hasUnsavedEdits());
    EXPECT_EQ(f.window.panelText(), QStringLiteral("правка"));

    // "Да" saves the note on its own element, then Борис is shown.
    f.host.answers.enqueue(0);
    editor.visit(f.boris);
    EXPECT_EQ(f.record(f.first).payload, QByteArray("правка\r\n"));
    EXPECT_EQ(f.tree.selected(), f.boris);
    EXPECT_FALSE(f.window.isOpen());

    // A history step called off stays where it is, in the history too.
    f.ws.generalAttachments().newNote();
    f.window.setPanelText(QStringLiteral("новая"));
    f.host.answers.enqueue(2);
    const int position = editor.history().current();
    editor.goBack();
    EXPECT_EQ(f.tree.selected(), f.boris);
    EXPECT_EQ(editor.history().current(), position);
    EXPECT_TRUE(f.window.hasUnsavedEdits());
    EXPECT_EQ(f.host.questions.size(), 3);
}

TEST(UnsavedEdits, ClosingOrReplacingTheCatalogAsksAboutThemFirst)
{
    const struct
    {
        const char* name;
        std::function<bool(EditsFixture&)> command; // true when it went through
    } commands[] = {
        {"closing the program",
         [](EditsFixture& f) {
             return f.ws.lifecycle().mayClose();
         }},
        {"a new catalog",
         [](EditsFixture& f) {
             f.ws.lifecycle().newCatalog();
             return f.catalog.tree().nodeCount() == 1;
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        {
            // "Отмена" calls the command off before the catalog question.
            EditsFixture f;
            f.editFirst();
            f.host.answers.enqueue(2);
            EXPECT_FALSE(c.command(f));
            EXPECT_EQ(f.host.questions.size(), 1);
            EXPECT_TRUE(f.window.hasUnsavedEdits());
        }
        // "Да" stores the note, which makes the catalog modified: the
        // catalog question follows ("Не сохранять" here).
        EditsFixture f;
        f.editFirst();
        f.host.answers.enqueue(0);
        f.host.answers.enqueue(1);
        EXPECT_TRUE(c.command(f));
        ASSERT_EQ(f.host.questions.size(), 2);
        EXPECT_EQ(f.host.questions[1].panel, QStringLiteral("Panel22"));
    }
}
