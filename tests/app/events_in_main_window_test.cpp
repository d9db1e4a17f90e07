// Events through the main window as a user reaches them: the add menu's
// event entry opens the event panel in the attachment window, SpeedButton4
// saves it into the list, and Timer1 rings it when its time comes.
#include "attachment_window.h"
#include "catalog/tree_editor.h"
#include "main_window.h"
#include "support/scripted_host.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace corvane;
using corvane::testing::ScriptedHost;

// Timer1 fires every 1000 ms and is active once the window is activated. A client is created
// before the add-menu entry is checked, and that entry opens Group3 in the attachment window.
TEST(EventsInMainWindow, AddMenuCreatesAnEventThatRingsOnTimer1)
{
    ScriptedHost host;
    host.clock = QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9));
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    window.firstActivation({});
    // A client becomes the current element here, so the event saved later has an owner.
    workspace.editor().createElement(kind::Client, TreeEditor::Place::LevelBelow);

    auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_TRUE(timer->isActive());

    auto* entry = window.findChild<QAction*>(QStringLiteral("MenuItem7"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    AttachmentWindow* attachments = window.attachmentWindow();
    QWidget* panel = attachments->findChild<QWidget*>(QStringLiteral("Group3"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isHidden());

    // One minute ahead: the minutes spin edit of the event panel.
    QSpinBox* minutes = nullptr;
    // The minutes spin is found by its state rather than by name: value 7 from the clock's
    // 14:07:09 and maximum 59. If several spins matched, the last one would be used.
    for (QSpinBox* spin : panel->findChildren<QSpinBox*>()) {
        if (spin->value() == 7 && spin->maximum() == 59)
            minutes = spin;
    }
    ASSERT_NE(minutes, nullptr);
    // Setting 8 puts the event one minute past the clock's minute.
    minutes->setValue(8);
    auto* save = attachments->findChild<QToolButton*>(QStringLiteral("SpeedButton4"));
    ASSERT_NE(save, nullptr);
    save->click();
    // Saving adds exactly one attachment, and its catalog record has the event kind.
    ASSERT_EQ(workspace.attachments().count(), 1);
    const int record = workspace.attachments().recordAt(0);
    EXPECT_EQ(workspace.session().catalog().table()[record].kind, kind::Event);
    EXPECT_EQ(workspace.attachments().itemImage(0), 9);

    int rings = 0;
    QObject::connect(&workspace.alarms(), &EventAlarms::alarmRaised, [&](int) { ++rings; });
    // Emits the timer's timeout directly, so the connected slots run at once without waiting a
    // real second. The test never relies on the timer firing on its own.
    const auto tick = [timer] {
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    };
    // At 14:07:09 the event is not yet due, so nothing rings.
    tick();
    EXPECT_EQ(rings, 0);
    // Moving the clock 60 seconds gives 14:08:09, past the event's minute, so one alarm is raised.
    host.clock = host.clock.addSecs(60);
    tick();
    EXPECT_EQ(rings, 1);
    // A further tick does not ring again, so a due event rings only once.
    tick();
    EXPECT_EQ(rings, 1);
}

// The event comes due while a note is being typed. The alarm does not replace the note: the text
// and Group2 stay, and the status notice reports that the event's time has come. Once the note is
// saved, the next tick shows the event panel and clears the notice.
TEST(EventsInMainWindow, AnAlarmWaitsForTheNoteBeingTypedAndSaysSo)
{
    ScriptedHost host;
    host.clock = QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9));
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    window.firstActivation({});
    workspace.editor().createElement(kind::Client, TreeEditor::Place::LevelBelow);
    auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
    const auto tick = [timer] {
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    };

    // An event one minute ahead, then a note is being written when it comes due.
    workspace.events().newEvent();
    workspace.events().setMoment(host.clock.date(), 14, 8, 0);
    workspace.events().save();
    window.findChild<QAction*>(QStringLiteral("MenuItem8"))->trigger();
    AttachmentWindow* attachments = window.attachmentWindow();
    auto* note =
        attachments->findChild<QWidget*>(QStringLiteral("Group2"))->findChild<QPlainTextEdit*>(QStringLiteral("Memo3"));
    ASSERT_NE(note, nullptr);
    note->setPlainText(QStringLiteral("Позвонить завтра"));

    host.clock = host.clock.addSecs(60);
    tick();
    EXPECT_EQ(note->toPlainText(), QStringLiteral("Позвонить завтра"));
    EXPECT_FALSE(attachments->findChild<QWidget*>(QStringLiteral("Group2"))->isHidden());
    auto* notice = window.findChild<QLabel*>(QStringLiteral("StatusNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().contains(QStringLiteral("Наступило время события")));

    // Saving the note gives two attachments: the event and the note.
    attachments->findChild<QToolButton*>(QStringLiteral("SpeedButton4"))->click();
    ASSERT_EQ(workspace.attachments().count(), 2);
    tick();
    EXPECT_FALSE(attachments->findChild<QWidget*>(QStringLiteral("Group3"))->isHidden());
    EXPECT_TRUE(notice->text().isEmpty());
}

// Hiding to the tray with unsaved typing hides the attachment window but keeps it open with its
// text. Restoring shows it again.
TEST(EventsInMainWindow, HidingToTheTrayKeepsTheNoteBeingTyped)
{
    ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    window.firstActivation({});
    workspace.editor().createElement(kind::Client, TreeEditor::Place::LevelBelow);
    window.show();
    window.findChild<QAction*>(QStringLiteral("MenuItem8"))->trigger();
    AttachmentWindow* attachments = window.attachmentWindow();
    auto* note =
        attachments->findChild<QWidget*>(QStringLiteral("Group2"))->findChild<QPlainTextEdit*>(QStringLiteral("Memo3"));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(attachments->isVisible());
    note->setPlainText(QStringLiteral("Позвонить завтра"));
    // The rest of the test depends on typed text counting as unsaved edits.
    ASSERT_TRUE(workspace.attachmentWindow().hasUnsavedEdits());

    window.hideToTray();
    EXPECT_FALSE(attachments->isVisible());
    EXPECT_TRUE(workspace.attachmentWindow().isOpen());

    window.restoreFromTray();
    EXPECT_TRUE(attachments->isVisible());
    EXPECT_EQ(note->toPlainText(), QStringLiteral("Позвонить завтра"));
    attachments->findChild<QToolButton*>(QStringLiteral("SpeedButton4"))->click();
    EXPECT_EQ(workspace.attachments().count(), 1);

    // With nothing typed, hiding closes the window as before.
    window.findChild<QAction*>(QStringLiteral("MenuItem8"))->trigger();
    // A note opened again right after saving has no edits yet, so hiding closes it.
    ASSERT_FALSE(workspace.attachmentWindow().hasUnsavedEdits());
    window.hideToTray();
    window.restoreFromTray();
    EXPECT_FALSE(attachments->isVisible());
    EXPECT_FALSE(workspace.attachmentWindow().isOpen());
}

TEST(EventsInMainWindow, NoAlarmRingsWhileADialogOrAMenuIsOnScreen)
{
    // A command that asked a question or opened a menu goes on after it, and
    // may close the attachment window: an alarm shown meanwhile would be lost.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<QWidget>(QWidget*)> open;
    };
    const Case cases[] = {
        {"modal dialog",
         [](QWidget* parent) {
             auto dialog = std::make_unique<QDialog>(parent);
             // Application modality makes QApplication::activeModalWidget report the dialog.
             dialog->setWindowModality(Qt::ApplicationModal);
             dialog->show();
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
        {"popup menu",
         [](QWidget*) {
             auto menu = std::make_unique<QMenu>();
             menu->addAction(QStringLiteral("Удалить"));
             // popup does not block, so the lambda returns while the menu is still on screen.
             menu->popup(QPoint(10, 10));
             return std::unique_ptr<QWidget>(std::move(menu));
         }},
    };
    // Each case builds its own host, workspace and window, so nothing carries over between cases.
    // SCOPED_TRACE labels any failure with the case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost host;
        host.clock = QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9));
        Workspace workspace{host};
        WindowOpacity opacity;
        MainWindow window{workspace, opacity};
        window.firstActivation({});
        window.show();
        workspace.editor().createElement(kind::Client, TreeEditor::Place::LevelBelow);
        auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
        const auto tick = [timer] {
            QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
        };
        workspace.events().newEvent();
        workspace.events().setMoment(host.clock.date(), 14, 8, 0);
        const int event = workspace.events().save();
        ASSERT_NE(event, 0);
        int rings = 0;
        QObject::connect(&workspace.alarms(), &EventAlarms::alarmRaised, [&](int) { ++rings; });

        // The clock is moved before the widget opens, so the event is already due when the tick
        // comes.
        host.clock = host.clock.addSecs(60);
        std::unique_ptr<QWidget> shown = c.open(&window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown->isVisible(); }, 30000));
        tick();
        EXPECT_EQ(rings, 0);
        // The saved event's flag is still set, so the alarm is held rather than dropped.
        EXPECT_TRUE(workspace.session().catalog().table()[event].flag);

        shown->close();
        shown.reset();
        // The next tick is taken only after Qt reports no active modal or popup widget.
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); }, 30000));
        // With nothing in the way, the held alarm rings once and clears the record's flag.
        tick();
        EXPECT_EQ(rings, 1);
        EXPECT_FALSE(workspace.session().catalog().table()[event].flag);
    }
}
