// The event panel, the alarm strip and the events calendar, headless: an
// event created as the add menu creates it and saved with "Ok", the state
// line following the spin edits, an alarm with "Перейти", the calendar on the
// operations window with its start date changed through the date tool.
#include "alarm_panel.h"
#include "event_attachment_panel.h"
#include "events_calendar_panel.h"
#include "operations_window.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/wait.h"
#include "text_tools.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;
using corvane::testing::waitUntil;

namespace {

// Headless fixture with a root group and two clients. The first client is selected and shown, and
// the event panel sits in a bare QWidget whose visibility follows the core's open state. The
// operations window and the calendar are built only on request.
class EventsPanelsTest : public ::testing::Test
{
protected:
    // The clock reads 14:07:09, which is what the panel's spins and state line are read against.
    EventsPanelsTest()
    {
        host.clock = QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9));
        root = build.group(nullptr, QStringLiteral("Корень"));
        anna = build.client(root, QStringLiteral("Анна"));
        boris = build.client(root, QStringLiteral("Борис"));
        workspace.session().catalog().tree().select(anna);
        workspace.session().showElement();
        // The panel is parented to attachmentWindow, which deletes it.
        panel = new EventAttachmentPanel(workspace, &attachmentWindow);
        attachmentWindow.resize(560, 420);
        // The attachment window follows the core's open state.
        QObject::connect(&workspace.attachmentWindow(), &AttachmentWindowState::openChanged, &attachmentWindow,
                         &QWidget::setVisible);
    }
    // The destructor body runs before any member is destroyed, so the operations window goes while
    // the workspace, opacity and mainWindow still exist. When makeOperations was never called,
    // deleting null does nothing.
    ~EventsPanelsTest() override { delete operations; }

    template <typename T> T* in(QWidget* parent, const char* name) const
    {
        T* found = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The order matters: the operations window first, then the text tools bound to it, then the
    // calendar panel, which is given both.
    void makeOperations()
    {
        operations = new OperationsWindow(workspace.session(), opacity, &mainWindow);
        tools = new TextTools(workspace, nullptr, operations, &mainWindow);
        calendarPanel = new EventsCalendarPanel(workspace, operations, tools);
    }
    // The state line of the event panel shows the event's time and whether it has passed.
    QLabel* state() const { return in<QLabel>(panel, "StaticText6"); }

    ScriptedHost host;
    Workspace workspace{host};
    CatalogBuilder build{workspace.session().catalog()};
    TreeNode* root = nullptr;
    TreeNode* anna = nullptr;
    TreeNode* boris = nullptr;
    QWidget attachmentWindow;
    EventAttachmentPanel* panel = nullptr;
    QWidget mainWindow;
    WindowOpacity opacity;
    OperationsWindow* operations = nullptr;
    TextTools* tools = nullptr;
    EventsCalendarPanel* calendarPanel = nullptr;
};

// A new event takes the clock's date, hour 14 and minute 7, with the seconds set to 0. So 14:07:00
// already lies behind the clock's 14:07:09. The panel starts in the past state, and Go To is
// hidden.
TEST_F(EventsPanelsTest, NewEventFromTheAddMenuIsEditedAndSaved)
{
    EXPECT_FALSE(panel->isVisible());
    workspace.events().newEvent(); // MenuItem7
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(in<QCalendarWidget>(panel, "Calendar1")->selectedDate(), QDate(2012, 3, 5));
    auto* hour = in<QSpinBox>(panel, "SpinEdit1");
    EXPECT_EQ(hour->value(), 14);
    EXPECT_EQ(in<QSpinBox>(panel, "SpinEdit2")->value(), 7);
    EXPECT_EQ(in<QSpinBox>(panel, "SpinEdit3")->value(), 0);
    auto* memo = in<QPlainTextEdit>(panel, "Memo4");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("<Описание события>"));
    EXPECT_FALSE(in<QToolButton>(panel, "SpeedButton9")->isVisible());
    EXPECT_EQ(in<QLabel>(panel, "Label5")->text(), QStringLiteral("Описание события"));

    // 14:07:00 has passed: red, the past picture.
    EXPECT_EQ(state()->text(), QStringLiteral("Время события \n05.03.2012       14:07:00"));
    EXPECT_EQ(state()->palette().color(QPalette::WindowText), EventAttachmentPanel::kPastColor);
    EXPECT_TRUE(in<QLabel>(panel, "Image7")->isVisible());
    EXPECT_FALSE(in<QLabel>(panel, "Image6")->isVisible());

    // Changing the hour to 16 moves the event ahead of the clock. The state line, its colour and
    // the picture switch to pending.
    hour->setValue(16);
    EXPECT_EQ(state()->text(), QStringLiteral("Событие наступит \n05.03.2012       16:07:00"));
    EXPECT_EQ(state()->palette().color(QPalette::WindowText), EventAttachmentPanel::kPendingColor);
    EXPECT_TRUE(in<QLabel>(panel, "Image6")->isVisible());
    EXPECT_FALSE(in<QLabel>(panel, "Image7")->isVisible());

    // Entering the memo selects the placeholder, so typing replaces it.
    memo->setFocus();
    // The placeholder is selected when focus arrives, which may come later, so the test waits for
    // the selection.
    EXPECT_TRUE(waitUntil([&] { return memo->textCursor().selectedText() == QStringLiteral("<Описание события>"); }));
    memo->insertPlainText(QStringLiteral("Отвезти документы"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Отвезти документы"));

    // Ok closes the window and stores one attachment. Its name is the date and time in angle
    // brackets, its payload is the memo with CRLF appended, and its flag is set.
    QTest::mouseClick(in<QToolButton>(panel, "SpeedButton23"), Qt::LeftButton);
    EXPECT_FALSE(workspace.attachmentWindow().isOpen());
    EXPECT_FALSE(panel->isVisible());
    AttachmentList& list = workspace.attachments();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.itemImage(0), 9);
    const Tos& event = workspace.session().catalog().table()[list.recordAt(0)];
    EXPECT_EQ(event.name, QStringLiteral("<05.03.2012 16:07:00>"));
    EXPECT_EQ(event.payload, QByteArray("Отвезти документы\r\n"));
    EXPECT_TRUE(event.flag);
}

// The saved event is at 14:08. Another client is then shown, so going to the event's owner has a
// visible effect. At 14:08:01, tick reports a positive count and the panel opens as an alarm.
TEST_F(EventsPanelsTest, AnAlarmShowsGoToWhichLeadsToTheOwner)
{
    workspace.events().newEvent();
    in<QSpinBox>(panel, "SpinEdit2")->setValue(8);
    in<QToolButton>(panel, "SpeedButton23")->click();
    workspace.session().catalog().tree().select(boris);
    workspace.session().showElement();

    host.clock = QDateTime(QDate(2012, 3, 5), QTime(14, 8, 1));
    ASSERT_GT(workspace.alarms().tick(), 0);
    ASSERT_TRUE(panel->isVisible());
    auto* goTo = in<QToolButton>(panel, "SpeedButton9");
    EXPECT_TRUE(goTo->isVisible());
    EXPECT_EQ(goTo->text(), QStringLiteral("Перейти"));
    EXPECT_EQ(state()->palette().color(QPalette::WindowText), EventAttachmentPanel::kPastColor);

    // Go To selects the event's owner and closes the panel.
    QTest::mouseClick(goTo, Qt::LeftButton);
    EXPECT_EQ(workspace.session().catalog().tree().selected(), anna);
    EXPECT_FALSE(panel->isVisible());

    // "Отмена" of a plain new event closes without storing anything.
    workspace.events().newEvent();
    // A plain new event hides Go To. Cancel then stores nothing, so the count stays at the single
    // saved event.
    EXPECT_FALSE(goTo->isVisible());
    in<QToolButton>(panel, "SpeedButton24")->click();
    EXPECT_FALSE(workspace.attachmentWindow().isOpen());
    EXPECT_EQ(workspace.attachments().count(), 1);
}

// Three events are attached to the first client: yesterday a week back, today and tomorrow. The
// list starts at the clock's date, so the week-old event is left out and two days are shown.
// Moving the start back brings in the third day.
TEST_F(EventsPanelsTest, CalendarListsDaysAndTakesItsStartFromTheDateTool)
{
    makeOperations();
    Catalog& catalog = workspace.session().catalog();
    const struct
    {
        const char* name;
        QDateTime moment;
    } events[] = {
        {"Завтра", QDateTime(QDate(2012, 3, 6), QTime(10, 0))},
        {"Сегодня", QDateTime(QDate(2012, 3, 5), QTime(18, 0))},
        {"Неделю назад", QDateTime(QDate(2012, 2, 27), QTime(9, 0))},
    };
    for (const auto& e : events) {
        const int index = build.attach(anna, kind::Event, QString::fromUtf8(e.name));
        // The event's moment is stored in value, and refId ties the event to its owner's record
        // id.
        catalog.table()[index].value = Regional::toValue(e.moment);
        catalog.table()[index].refId = catalog.recordOf(anna).id;
    }

    calendarPanel->open(); // MenuItem109
    EXPECT_TRUE(calendarPanel->isVisible());
    EXPECT_EQ(operations->windowTitle(), QStringLiteral("Поиск событий"));
    EXPECT_EQ(operations->statusText(), QStringLiteral("Установленные события"));
    EXPECT_EQ(in<QLabel>(calendarPanel, "StaticText6")->text(), QStringLiteral("Запланированные события от:"));
    auto* start = in<QLineEdit>(calendarPanel, "Edit3");
    EXPECT_TRUE(start->isReadOnly());
    EXPECT_EQ(start->text(), QStringLiteral("05.03.2012"));
    auto* view = in<QTreeView>(calendarPanel, "TreeView3");
    const QAbstractItemModel* model = view->model();
    // Row 0 at the top is the single root, shown expanded. The day nodes under it start collapsed.
    const QModelIndex rootIndex = model->index(0, 0);
    EXPECT_EQ(model->data(rootIndex).toString(), QStringLiteral("События"));
    EXPECT_TRUE(view->isExpanded(rootIndex));
    ASSERT_EQ(model->rowCount(rootIndex), 2);
    EXPECT_EQ(model->data(model->index(0, 0, rootIndex)).toString(), QStringLiteral("05.03.2012"));
    EXPECT_FALSE(view->isExpanded(model->index(0, 0, rootIndex)));

    // The date tool, opened from the panel, writes the start date and the
    // list is built again from it.
    QTest::mouseClick(in<QToolButton>(calendarPanel, "SpeedButton56"), Qt::LeftButton);
    // The date tool is a panel of the operations window, not a separate window.
    QWidget* dateTool = operations->findChild<QWidget*>(QStringLiteral("Panel2"));
    ASSERT_NE(dateTool, nullptr);
    EXPECT_TRUE(dateTool->isVisible());
    in<QCalendarWidget>(dateTool, "Calendar1")->setSelectedDate(QDate(2012, 2, 20));
    in<QPushButton>(dateTool, "SpeedButton1")->click();
    // Only the prefix is checked, because the text may carry more after the date.
    EXPECT_TRUE(start->text().startsWith(QStringLiteral("20.02.2012")));
    EXPECT_TRUE(calendarPanel->isVisible());
    EXPECT_FALSE(dateTool->isVisible());
    // Three days now: a week back, today and tomorrow.
    ASSERT_EQ(view->model()->rowCount(view->model()->index(0, 0)), 3);

    // A click on an event opens it as an alarm in the attachment window.
    const QModelIndex day = view->model()->index(1, 0, view->model()->index(0, 0));
    // The day is expanded first so its event row has a rectangle to click. Day 1 of the three is
    // today, which holds the event named "Сегодня".
    view->expand(day);
    const QModelIndex event = view->model()->index(0, 0, day);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(event).center());
    EXPECT_TRUE(workspace.attachmentWindow().isOpen());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(in<QToolButton>(panel, "SpeedButton9")->isVisible());
    EXPECT_EQ(workspace.attachmentWindow().name(), QStringLiteral("Сегодня"));
}

} // namespace
