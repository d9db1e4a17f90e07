// Planned works and parameters through the main window as a user reaches
// them: the add menu opens the kind's panel, typing and "Ok" store it,
// opening the list item shows it back; the works view in the operations
// window opens a work with "Перейти"; the settings panel sets the limits
// that decide the list image. Escape cancels each panel.
#include "attachment_window.h"
#include "catalog/tree_editor.h"
#include "main_window.h"
#include "operations_window.h"
#include "support/scripted_host.h"
#include "support/typing.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::ScriptedHost;
using corvane::testing::typeText;

namespace {

// Waits for the condition as QTRY_VERIFY does, but fails the GoogleTest
// test when it never comes (QtTest's macros would only leave the function).
#define WAIT_UNTIL(condition) ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); })) << #condition

// The clock is fixed, so the journal line has a known timestamp. A client element is created
// before the two windows are looked up.
struct ControlWindows
{
    ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    AttachmentWindow* attachments = nullptr;
    OperationsWindow* operations = nullptr;

    ControlWindows()
    {
        // With this clock the stored journal begins "05.03.2012 14:07:09".
        host.clock = QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9));
        window.firstActivation({});
        workspace.editor().createElement(kind::Client, TreeEditor::Place::LevelBelow);
        attachments = window.attachmentWindow();
        operations = window.operationsWindow();
    }
    // EXPECT is used and not ASSERT, because GoogleTest's ASSERT macros only work in void
    // functions. A missing child is reported and null is returned.
    template <typename T> T* find(QWidget* parent, const char* name)
    {
        T* found = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The enabled check matters: QAction::trigger does nothing on a disabled action, which would
    // otherwise pass silently.
    void trigger(const char* action)
    {
        QAction* entry = window.findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(entry, nullptr) << action;
        ASSERT_TRUE(entry->isEnabled()) << action;
        entry->trigger();
    }
    // selectAll first, so the typed title replaces the old text instead of being added to it.
    void typeTitle(const QString& title)
    {
        auto* name = find<QPlainTextEdit>(attachments, "Memo1");
        name->selectAll();
        typeText(name, title);
    }
    const Tos& record(int index) { return workspace.session().catalog().table()[index]; }
};

TEST(ControlPanels, WorkIsTypedSavedAndShownBack)
{
    ControlWindows w;
    // SpeedButton43 is hidden on a new work. The works-view test expects it to be shown when the
    // work is opened from that view.
    w.trigger("MenuItem104");
    QWidget* panel = w.find<QWidget>(w.attachments, "Panel7");
    WAIT_UNTIL(panel->isVisible());
    EXPECT_FALSE(w.find<QPushButton>(panel, "SpeedButton43")->isVisible());
    // Each of these fields must be the buddy of some QLabel on the panel.
    for (const char* name : {"LabeledEdit4", "LabeledEdit5", "Memo9", "Memo10", "LabeledEdit6"}) {
        QWidget* field = w.find<QWidget>(panel, name);
        const QList<QLabel*> labels = panel->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [field](QLabel* l) { return l->buddy() == field; }))
            << name << " has no caption";
    }

    w.typeTitle(QStringLiteral("Ремонт"));
    w.find<QRadioButton>(panel, "RadioGroup1Item2")->click();
    typeText(w.find<QPlainTextEdit>(panel, "Memo9"), QStringLiteral("Трубы"));
    typeText(w.find<QLineEdit>(panel, "LabeledEdit6"), QStringLiteral("начали"));
    w.find<QPushButton>(panel, "SpeedButton42")->click();
    WAIT_UNTIL(!w.attachments->isVisible());

    AttachmentList& list = w.workspace.attachments();
    ASSERT_EQ(list.count(), 1);
    const int work = list.recordAt(0);
    EXPECT_EQ(w.record(work).name, QStringLiteral("Ремонт"));
    const PlannedWork::Content stored = PlannedWork::read(w.record(work));
    // State 2 is the one set by RadioGroup1Item2. The note typed into LabeledEdit6 ends up at the
    // end of the journal line, not as a field of its own.
    EXPECT_EQ(stored.state, 2);
    EXPECT_EQ(stored.description, QStringLiteral("Трубы"));
    EXPECT_EQ(stored.journal, QStringLiteral("05.03.2012 14:07:09  Работа создана, статус: Отложена  начали"));

    // Reopening the selected item shows the stored state and description. Memo10 shows the journal
    // read-only, and LabeledEdit6 comes back empty for a new note.
    list.select(0);
    w.trigger("MenuItem10");
    WAIT_UNTIL(panel->isVisible());
    EXPECT_TRUE(w.find<QRadioButton>(panel, "RadioGroup1Item2")->isChecked());
    EXPECT_EQ(w.find<QPlainTextEdit>(panel, "Memo9")->toPlainText(), QStringLiteral("Трубы"));
    EXPECT_EQ(w.find<QPlainTextEdit>(panel, "Memo10")->toPlainText(), stored.journal);
    EXPECT_TRUE(w.find<QPlainTextEdit>(panel, "Memo10")->isReadOnly());
    EXPECT_EQ(w.find<QLineEdit>(panel, "LabeledEdit6")->text(), QString());

    // Escape is "Отмена": nothing is stored.
    QTest::keyClick(w.find<QPlainTextEdit>(panel, "Memo9"), Qt::Key_Escape);
    WAIT_UNTIL(!w.attachments->isVisible());
    // Escape leaves okOperation at 0, and the journal is unchanged.
    EXPECT_EQ(w.workspace.attachmentWindow().okOperation(), 0);
    EXPECT_EQ(PlannedWork::read(w.record(work)).journal, stored.journal);
}

TEST(ControlPanels, WorksViewOpensAWorkWithGoToAndMarksItControlled)
{
    ControlWindows w;
    w.trigger("MenuItem104");
    w.typeTitle(QStringLiteral("Ремонт"));
    QWidget* panel = w.find<QWidget>(w.attachments, "Panel7");
    w.find<QPushButton>(panel, "SpeedButton42")->click();
    const int work = w.workspace.attachments().recordAt(0);

    // MenuItem110 shows Panel12 in the operations window. Edit3 is hidden in this view, and the
    // only root holds the one work.
    w.trigger("MenuItem110");
    QWidget* view = w.find<QWidget>(w.operations, "Panel12");
    WAIT_UNTIL(view->isVisible());
    EXPECT_EQ(w.operations->windowTitle(), QStringLiteral("Поиск по контуру планирования"));
    EXPECT_TRUE(w.find<QLabel>(view, "Label12")->isVisible());
    EXPECT_TRUE(w.find<QLabel>(view, "Image15")->isVisible());
    EXPECT_FALSE(w.find<QLineEdit>(view, "Edit3")->isVisible());
    auto* tree = w.find<QTreeView>(view, "TreeView3");
    const QModelIndex root = tree->model()->index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("Активные работы"));
    ASSERT_EQ(tree->model()->rowCount(root), 1);
    const QModelIndex item = tree->model()->index(0, 0, root);
    // The item gets a valid rectangle only after the view has laid itself out, so the test waits
    // before clicking.
    WAIT_UNTIL(tree->visualRect(item).isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(item).center());

    WAIT_UNTIL(panel->isVisible());
    EXPECT_TRUE(w.find<QPushButton>(panel, "SpeedButton43")->isVisible());
    // A work opened from this view shows SpeedButton43 and disables SpeedButton14. Saving marks
    // the record and gives its works-view node kControlledImage.
    EXPECT_FALSE(w.find<QWidget>(w.attachments, "SpeedButton14")->isEnabled());
    w.find<QPushButton>(panel, "SpeedButton42")->click();
    EXPECT_TRUE(w.record(work).flag);
    EXPECT_EQ(w.workspace.worksView().tree().firstRoot()->child(0)->image(), WorksView::kControlledImage);

    // The calendar takes the panel back with its own controls.
    w.trigger("MenuItem109");
    WAIT_UNTIL(w.find<QLineEdit>(view, "Edit3")->isVisible());
    EXPECT_FALSE(w.find<QLabel>(view, "Label12")->isVisible());
    EXPECT_EQ(tree->model()->index(0, 0).data().toString(), QStringLiteral("События"));

    // Escape leaves the view.
    QTest::keyClick(tree, Qt::Key_Escape);
    WAIT_UNTIL(!w.operations->isVisible());
}

TEST(ControlPanels, ParameterLimitsFromTheSettingsPanelDecideTheListImage)
{
    ControlWindows w;
    w.trigger("MenuItem96");
    QWidget* panel = w.find<QWidget>(w.attachments, "Panel4");
    WAIT_UNTIL(panel->isVisible());
    w.typeTitle(QStringLiteral("Давление"));
    EXPECT_EQ(w.find<QLabel>(panel, "StaticText7")->text(), QStringLiteral("Давление"));
    // The value uses a decimal comma and is stored as text, just as typed.
    typeText(w.find<QLineEdit>(panel, "Edit1"), QStringLiteral("9,5"));

    w.find<QPushButton>(panel, "SpeedButton31")->click();
    QWidget* settings = w.find<QWidget>(w.operations, "Panel8");
    WAIT_UNTIL(settings->isVisible());
    EXPECT_EQ(w.operations->windowTitle(), QStringLiteral("Настройка контроля параметра"));
    EXPECT_FALSE(w.find<QWidget>(settings, "RadioGroup4")->isVisible());
    typeText(w.find<QLineEdit>(settings, "LabeledEdit1"), QStringLiteral("10"));
    w.find<QPushButton>(settings, "SpeedButton40")->click();
    WAIT_UNTIL(!w.operations->isVisible());
    // 9,5 is below the lower limit of 10, so the list item gets kOutOfRangeImage.
    w.find<QPushButton>(panel, "SpeedButton30")->click();
    WAIT_UNTIL(!w.attachments->isVisible());

    AttachmentList& list = w.workspace.attachments();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.itemImage(0), ParameterAttachment::kOutOfRangeImage);
    const ParameterAttachment::Content stored = ParameterAttachment::read(w.record(list.recordAt(0)));
    EXPECT_EQ(stored.value, QStringLiteral("9,5"));
    EXPECT_EQ(stored.lower, QStringLiteral("10"));

    list.select(0);
    w.trigger("MenuItem10");
    WAIT_UNTIL(panel->isVisible());
    EXPECT_EQ(w.find<QLineEdit>(panel, "Edit1")->text(), QStringLiteral("9,5"));
    // The test only requires that Image3 is shown, Image9 is hidden, and Memo5 holds exactly one
    // line break.
    EXPECT_TRUE(w.find<QLabel>(panel, "Image3")->isVisible());
    EXPECT_FALSE(w.find<QLabel>(panel, "Image9")->isVisible());
    EXPECT_EQ(w.find<QPlainTextEdit>(panel, "Memo5")->toPlainText().count(QLatin1Char('\n')), 1);

    // Escape leaves the settings panel, then the parameter panel, storing nothing.
    w.find<QPushButton>(panel, "SpeedButton31")->click();
    WAIT_UNTIL(settings->isVisible());
    // An upper limit of 5 is typed and then dropped by Escape, so it reaches neither the
    // parameters nor the stored record.
    typeText(w.find<QLineEdit>(settings, "LabeledEdit2"), QStringLiteral("5"));
    QTest::keyClick(w.find<QLineEdit>(settings, "LabeledEdit2"), Qt::Key_Escape);
    WAIT_UNTIL(!w.operations->isVisible());
    EXPECT_EQ(w.workspace.parameters().upperLimit(), QString());
    QTest::keyClick(w.find<QLineEdit>(panel, "Edit1"), Qt::Key_Escape);
    WAIT_UNTIL(!w.attachments->isVisible());
    EXPECT_EQ(ParameterAttachment::read(w.record(list.recordAt(0))).upper, QString());
}

} // namespace
