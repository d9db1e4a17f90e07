// The desktop host's routing: message boxes until the windows exist, the
// operations window afterwards, the error box always.
#include "catalog/session.h"
#include "desktop_host.h"
#include "operations_window.h"
#include "window_opacity.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace corvane;

// Until setWindows is called, messages go to a message box, ask returns -1, and requestAccessCode
// shows nothing. After that, showInformation opens Panel20 and does not return until that panel is
// answered. The zero-delay timer, queued before the call, runs inside that wait, reads the panel's
// second label and clicks okButton. The error box stays, and it leaves the operations window
// hidden.
TEST(DesktopHost, MessagesGoToBoxesUntilTheOperationsWindowExists)
{
    DesktopHost host;
    Session session(host);
    host.showWarning(QStringLiteral("Нет окна"));
    EXPECT_EQ(host.lastMessageBoxText(), QStringLiteral("Нет окна"));
    EXPECT_EQ(host.ask({QStringLiteral("Panel24"), QStringLiteral("Файл существует"), {QStringLiteral("Да")}}), -1);
    host.requestAccessCode(); // nothing to show it on yet

    QWidget mainWindow;
    WindowOpacity opacity;
    // The operations window is a child of mainWindow, so Qt deletes it along with that window.
    auto* operations = new OperationsWindow(session, opacity, &mainWindow);
    host.setWindows(&mainWindow, operations);

    QString shown;
    QTimer::singleShot(0, [&] {
        auto* panel = operations->findChild<QWidget*>(QStringLiteral("Panel20"));
        ASSERT_NE(panel, nullptr);
        shown = panel->findChildren<QLabel*>().value(1)->text();
        panel->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    host.showInformation(QStringLiteral("Сохранено"));
    EXPECT_EQ(shown, QStringLiteral("Сохранено"));
    EXPECT_EQ(host.lastMessageBoxText(), QStringLiteral("Нет окна"));

    host.showError(QStringLiteral("Файл не найден"));
    EXPECT_EQ(host.lastMessageBoxText(), QStringLiteral("Файл не найден"));
    EXPECT_FALSE(operations->isVisible());

    host.requestAccessCode();
    EXPECT_TRUE(operations->isVisible());
    EXPECT_TRUE(operations->findChild<QWidget*>(QStringLiteral("Panel16"))->isVisible());

    host.setClipboardText(QStringLiteral("Иванов"));
    EXPECT_EQ(host.clipboardText(), QStringLiteral("Иванов"));
}

// With no windows, confirm returns false and its text goes to a box. showRunMessage with false
// goes to a box as well.
TEST(DesktopHost, MacroQuestionsAreRefusedWhereNobodyCanAnswer)
{
    DesktopHost host;
    EXPECT_FALSE(host.confirm(QStringLiteral("Процесс хочет запустить /bin/true"), QStringLiteral("Разрешить")));
    EXPECT_EQ(host.lastMessageBoxText(), QStringLiteral("Процесс хочет запустить /bin/true"));
    host.showStandardMessage(QStringLiteral("Письма готовы"));
    EXPECT_EQ(host.lastMessageBoxText(), QStringLiteral("Письма готовы"));
    // Before the operations window exists the closing message goes to a box.
    host.showRunMessage(QStringLiteral("Нормальное завершение процесса..."), false);
    EXPECT_EQ(host.lastMessageBoxText(), QStringLiteral("Нормальное завершение процесса..."));
}
