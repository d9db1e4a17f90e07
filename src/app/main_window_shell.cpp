// The shell's own commands of the main window: the tray icon, hiding and
// restoring, transparency, the help page and the standard text editing.
#include "main_window.h"

#include "attachment_window.h"
#include "catalog/session.h"
#include "operations_window.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "shell_settings.h"
#include "window_opacity.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QUrl>

namespace corvane {

// Creates the tray icon with PopupMenu19 as its context menu, so buildMenus must run first. The
// icon is shown only when the platform has a notification area; hideToTray reads that visibility
// to choose between hiding and minimising.
void MainWindow::buildTray()
{
    tray_ = new QSystemTrayIcon(TreeIcons::programIcon(), this);
    tray_->setToolTip(QStringLiteral("Универсальный учет клиентов"));
    tray_->setContextMenu(menu("PopupMenu19"));
    // A single click or a double click on the icon restores the window. Other activation reasons,
    // such as the context click, are left to the context menu.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            restoreFromTray();
    });
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray_->show();
}

void MainWindow::hideToTray()
{
    // A note or event being typed is not thrown away by hiding the program.
    attachments_->putAwayForTray();
    // The operations window is closed before hiding, so no panel of it stays open over a hidden
    // main window.
    operations_->close();
    // Without a notification area nothing could bring a hidden window back,
    // and the catalog's unsaved changes would go with the session: the
    // window is minimised instead.
    if (!tray_->isVisible()) {
        showMinimized();
        return;
    }
    // The balloon message is shown with a 500 millisecond timeout hint.
    hide();
    tray_->showMessage(QStringLiteral("Corvane "),
                       QStringLiteral("Программа скрыта. Для активации, кликните по ярлыку."),
                       QSystemTrayIcon::Information, 500);
}

void MainWindow::restoreFromTray()
{
    // Clearing the minimised, maximised and full-screen flags before showNormal brings a window
    // hidden while maximised back at its normal geometry. raise and activateWindow then put it in
    // front with focus, and the attachment window returns last.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    showNormal();
    raise();
    activateWindow();
    attachments_->bringBackFromTray();
}

void MainWindow::setTransparency(int position)
{
    // The alpha is stored in opacity_ and divided by 255 into the 0.0–1.0 range setWindowOpacity
    // expects. An alpha of 204 gives 0.8; 255 gives a fully opaque window.
    const int alpha = WindowOpacity::mainAlphaForPosition(position);
    opacity_.setMainAlpha(alpha);
    setWindowOpacity(alpha / 255.0);
}

void MainWindow::openHelpPage()
{
    // A help page that is not installed is left alone, like one the shell
    // cannot open.
    const QString page = paths::dataFile(QStringLiteral("hlp/index.htm"));
    if (!page.isEmpty())
        session_.host().openWithShell(QUrl::fromLocalFile(page));
}

void MainWindow::restoreLayout()
{
    // Restore and save cover the same two windows, the main window and the attachment window, and
    // the two lists need to stay in step.
    ShellSettings settings;
    settings.restoreWindow(this);
    settings.restoreWindow(attachments_);
}

void MainWindow::saveLayout() const
{
    ShellSettings settings;
    settings.saveWindow(this);
    settings.saveWindow(attachments_);
}

// Creates the four window-wide editing actions with icons, tooltips and shortcuts. They are added
// to the window with addAction so their shortcuts work even though no menu holds them.
// bindMenuButtons finds them by object name, so this must run before it.
void MainWindow::buildEditActions()
{
    const struct
    {
        const char* name;
        const char* caption;
        const char* hint;
        QKeySequence keys;
        TreeIcons::Glyph glyph;
        TextCommand command;
    } actions[] = {
        {"EditCut1", "Вырез.", "Вырезать", QKeySequence(Qt::CTRL | Qt::Key_X), TreeIcons::Glyph::Cut, TextCommand::Cut},
        {"EditCopy1", "Копир.", "Копировать", QKeySequence(Qt::CTRL | Qt::Key_C), TreeIcons::Glyph::Copy,
         TextCommand::Copy},
        {"EditPaste1", "Встав.", "Вставить", QKeySequence(Qt::CTRL | Qt::Key_V), TreeIcons::Glyph::Paste,
         TextCommand::Paste},
        {"EditDelete1", "Удалить", "Удалить", QKeySequence(Qt::Key_Delete), TreeIcons::Glyph::DeleteText,
         TextCommand::Delete},
    };
    for (const auto& entry : actions) {
        auto* action = new QAction(TreeIcons::glyph(entry.glyph), QString::fromUtf8(entry.caption), this);
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setToolTip(QString::fromUtf8(entry.hint));
        action->setShortcut(entry.keys);
        const TextCommand command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] { editFocusedText(command); });
        addAction(action);
    }
}

// Applies a text command to the widget that has keyboard focus. QLineEdit is handled apart because
// its calls differ (del, hasSelectedText). If any other kind of widget has focus, nothing happens.
void MainWindow::editFocusedText(TextCommand command)
{
    QWidget* focused = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focused)) {
        switch (command) {
        case TextCommand::Undo:
            line->undo();
            break;
        case TextCommand::Cut:
            line->cut();
            break;
        case TextCommand::Copy:
            line->copy();
            break;
        case TextCommand::Paste:
            line->paste();
            break;
        case TextCommand::Delete:
            // Without a selection, del() would remove the character after the cursor. The guard
            // makes Delete act only on selected text, and never on a read-only line.
            if (line->hasSelectedText() && !line->isReadOnly())
                line->del();
            break;
        case TextCommand::SelectAll:
            line->selectAll();
            break;
        }
        return;
    }
    // Both kinds of text boxes offer the same editing calls.
    const auto edit = [command](auto* box) {
        switch (command) {
        case TextCommand::Undo:
            box->undo();
            break;
        case TextCommand::Cut:
            box->cut();
            break;
        case TextCommand::Copy:
            box->copy();
            break;
        case TextCommand::Paste:
            box->paste();
            break;
        case TextCommand::Delete:
            if (!box->isReadOnly())
                box->textCursor().removeSelectedText();
            break;
        case TextCommand::SelectAll:
            box->selectAll();
            break;
        }
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
        edit(plain);
    else if (auto* rich = qobject_cast<QTextEdit*>(focused))
        edit(rich);
}

} // namespace corvane
