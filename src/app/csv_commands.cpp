/*
 * Wires the import and export actions to the workspace and builds the write-confirmation popup.
 * Import runs through the main window's runCommand. Export first prepares the export, then puts
 * the pending path in the popup's disabled first entry and opens the popup at the pointer. The
 * allow entry confirms the pending export inside runCommand, and the cancel entry drops it
 * directly.
 */
#include "csv_commands.h"

#include "import_schema_panel.h"
#include "main_window.h"
#include "operations_window.h"
#include "platform/host.h"
#include "workspace.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QMenu>

namespace corvane {

CsvCommands::CsvCommands(MainWindow& window, Workspace& workspace, OperationsWindow& operations, QAction* importAction,
                         QAction* exportAction)
    : QObject(&window), window_(window), workspace_(workspace)
{
    confirmation_ = new QMenu(&window);
    confirmation_->setObjectName(QStringLiteral("PopupMenu8"));
    confirmation_->setAccessibleName(QStringLiteral("Подтверждение записи файла"));
    // The entry's text is filled in by startExport for each export.
    target_ = confirmation_->addAction(QString());
    target_->setObjectName(QStringLiteral("MenuItem103"));
    target_->setEnabled(false);
    confirmation_->addSeparator();
    QAction* allow = confirmation_->addAction(QStringLiteral("Разрешить запись"));
    allow->setObjectName(QStringLiteral("MenuItem106"));
    QAction* drop = confirmation_->addAction(QStringLiteral("Отмена"));
    drop->setObjectName(QStringLiteral("MenuItem113"));

    connect(allow, &QAction::triggered, this,
            [this] { window_.runCommand([this] { workspace_.csvExport().confirm(); }); });
    connect(drop, &QAction::triggered, this, [this] { workspace_.csvExport().drop(); });
    connect(importAction, &QAction::triggered, this, [this, &operations] {
        window_.runCommand([this, &operations] {
            ImportSchemaPanel::start(operations, workspace_.session(), workspace_.csvImport());
        });
    });
    connect(exportAction, &QAction::triggered, this, [this] { window_.runCommand([this] { startExport(); }); });
}

void CsvCommands::startExport()
{
    // When prepare reports false there is nothing pending, and no popup appears.
    if (!workspace_.csvExport().prepare())
        return;
    // The menu is shown whether or not the file exists: every write of a
    // file the user names is confirmed.
    target_->setText(QDir::toNativeSeparators(workspace_.csvExport().pendingPath()));
    // The host's pointer position wins; Qt's global cursor is used only when the host reports
    // none.
    const QPoint at = workspace_.session().host().cursorPosition().value_or(QCursor::pos());
    confirmation_->popup(at);
}

} // namespace corvane
