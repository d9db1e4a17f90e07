// The catalog commands of the main window: tree editing and the visit
// history, undo and checkpoints, the file commands with the templates, and
// the save question when the window closes. Each one forwards to the
// workspace through runCommand, so a failure ends in the error box.
#include "main_window.h"

#include "attachment_window.h"
#include "catalog/session.h"
#include "catalog/tos.h"
#include "csv_commands.h"
#include "duplicate_panels.h"
#include "events_calendar_panel.h"
#include "works_view_panel.h"
#include "folder_save_panel.h"
#include "operations_window.h"
#include "workspace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

namespace corvane {

// Looks up a menu item by its object name in actions_; QHash::value gives nullptr for a name that
// was never stored, so every name used below must match one kept in actions_.
QAction* MainWindow::action(const char* name) const
{
    return actions_.value(QString::fromLatin1(name));
}

// The lambda holds its own copy of the std::function and passes it to runCommand, so a thrown
// failure ends in the error box. Any references the command captures must stay valid for as long
// as the menu item can fire.
void MainWindow::bindCommand(const char* name, const std::function<void()>& command)
{
    connect(action(name), &QAction::triggered, this, [this, command] { runCommand(command); });
}

// Does for a toolbar button's clicked signal what bindCommand does for a menu item; the same
// command can be bound to both, as the creators loop does.
void MainWindow::bindButton(const char* name, const std::function<void()>& command)
{
    connect(button(name), &QToolButton::clicked, this, [this, command] { runCommand(command); });
}

// The references taken from workspace_ are captured by reference in the lambdas below, so the
// workspace's editor, checkpoints, lifecycle and attachment objects must outlive this window's
// connections.
void MainWindow::connectCommands()
{
    TreeEditor& editor = workspace_.editor();
    Checkpoints& checkpoints = workspace_.checkpoints();
    CatalogLifecycle& lifecycle = workspace_.lifecycle();

    using Place = TreeEditor::Place;
    // Each row ties a menu item and a toolbar button to one createElement call. For example,
    // actionGroupLevelBelow and SpeedButton15 both run createElement(kind::Group,
    // Place::LevelBelow).
    const struct
    {
        const char* action;
        const char* button;
        char kind;
        Place place;
    } creators[] = {
        {"actionGroupSameLevel", "SpeedButton2", kind::Group, Place::CurrentLevel},
        {"actionGroupLevelBelow", "SpeedButton15", kind::Group, Place::LevelBelow},
        {"actionGroupLevelAbove", "SpeedButton19", kind::Group, Place::LevelAbove},
        {"actionClientSameLevel", "SpeedButton8", kind::Client, Place::CurrentLevel},
        {"actionClientLevelBelow", "SpeedButton10", kind::Client, Place::LevelBelow},
    };
    for (const auto& creator : creators) {
        // kind and place are copied into the lambda because creator refers into a local array that
        // is gone once connectCommands returns; editor lives in the workspace and is taken by
        // reference.
        const auto create = [&editor, kind = creator.kind, place = creator.place] {
            editor.createElement(kind, place);
        };
        bindCommand(creator.action, create);
        bindButton(creator.button, create);
    }

    // A table of parameterless TreeEditor member functions; each row's pointer is called on editor
    // as (editor.*command)() when its menu item fires.
    const struct
    {
        const char* action;
        void (TreeEditor::*command)();
    } structure[] = {
        {"actionMoveFirst", &TreeEditor::moveToFirst},   {"actionMoveUp", &TreeEditor::moveUp},
        {"actionMoveDown", &TreeEditor::moveDown},       {"actionMoveLast", &TreeEditor::moveToLast},
        {"actionMoveLevelUp", &TreeEditor::moveLevelUp}, {"actionMoveLevelDown", &TreeEditor::moveLevelDown},
        {"actionCutElement", &TreeEditor::cut},          {"actionCopyElement", &TreeEditor::copy},
        {"actionPasteElement", &TreeEditor::paste},      {"actionDuplicateElement", &TreeEditor::duplicate},
        {"actionDeleteElement", &TreeEditor::remove},
    };
    for (const auto& entry : structure)
        bindCommand(entry.action, [&editor, command = entry.command] { (editor.*command)(); });
    // The delete button reaches the same remove() as actionDeleteElement. The back and forward
    // buttons walk the visit history and have no menu items bound here.
    bindButton("SpeedButton45", [&editor] { editor.remove(); });
    bindButton("SpeedButton49", [&editor] { editor.goBack(); });
    bindButton("SpeedButton50", [&editor] { editor.goForward(); });

    // The label shows whatever outline number the editor reports for the current element.
    connect(&editor, &TreeEditor::outlineChanged, outlineNumber_, &QLabel::setText);
    // Leaving an element hides the attachment window, so it does not go on showing the attachments
    // of the element that was left.
    connect(&editor, &TreeEditor::leavingElement, attachments_, &QWidget::hide);
    // The enabled state of the items is recomputed whenever history, paste or undo availability,
    // or the tree selection changes.
    connect(&editor, &TreeEditor::historyChanged, this, &MainWindow::updateActionState);
    connect(&editor, &TreeEditor::pasteAvailableChanged, this, &MainWindow::updateActionState);
    connect(&checkpoints, &Checkpoints::undoAvailableChanged, this, &MainWindow::updateActionState);
    connect(&session_.catalog().tree(), &CatalogTree::selectionChanged, this, &MainWindow::updateActionState);

    // Undo is bound only to a toolbar button here; making and restoring a checkpoint are bound
    // only to menu items.
    bindButton("SpeedButton9", [&checkpoints] { checkpoints.undo(); });
    bindCommand("actionCreateCheckpoint", [&checkpoints] { checkpoints.makeCheckpointAndTell(); });
    bindCommand("actionRestoreCheckpoint", [&checkpoints] { checkpoints.restoreFromCheckpoint(); });

    bindCommand("actionNewCatalog", [&lifecycle] { lifecycle.newCatalog(); });
    // The template command and the open button go through window helpers because either may pop up
    // a menu at a place only the window knows.
    bindCommand("actionNewFromTemplate", [this] { startTemplateCatalog(); });
    bindButton("SpeedButton31", [this] { openCatalog(); });
    // Unlike the open button, this menu item calls openNewCatalog directly and never offers
    // PopupMenu17.
    bindCommand("actionOpenCatalog", [&lifecycle] { lifecycle.openNewCatalog(); });
    bindCommand("actionAttachCatalog", [&lifecycle] { lifecycle.openFiles(); });
    bindCommand("actionSaveAll", [&lifecycle] { lifecycle.saveAll(); });
    bindCommand("actionSaveAllAs", [&lifecycle] { lifecycle.saveAllAs(); });
    bindCommand("actionSaveElement", [&lifecycle] { lifecycle.saveCurrentElement(); });
    bindCommand("actionSaveBranch", [&lifecycle] { lifecycle.saveBranch(); });

    // The attachment list's add menu and operations menu.
    AttachmentList& attachments = workspace_.attachments();
    // The attachment list's add and operations menus are bound here; MenuItem51 and MenuItem4
    // differ only in the flag passed to startLink.
    GeneralAttachments& general = workspace_.generalAttachments();
    LinkAttachment& links = workspace_.links();
    bindCommand("MenuItem8", [&general] { general.newNote(); });
    bindCommand("MenuItem2", [&general] { general.attachFiles(kind::Image); });
    bindCommand("MenuItem1", [&general] { general.attachFiles(kind::File); });
    bindCommand("MenuItem51", [&links] { links.startLink(true); });
    bindCommand("MenuItem4", [&links] { links.startLink(false); });
    bindCommand("MenuItem5", [&general] { general.newExternalLink(); });
    bindCommand("MenuItem26", [&attachments] { attachments.paste(); });
    bindCommand("MenuItem10", [this] { workspace_.attachmentWindow().openAttachment(); });
    const struct
    {
        const char* action;
        void (AttachmentList::*command)();
    } listCommands[] = {
        {"MenuItem22", &AttachmentList::moveToFirst}, {"MenuItem23", &AttachmentList::moveUp},
        {"MenuItem24", &AttachmentList::moveDown},    {"MenuItem25", &AttachmentList::moveToLast},
        {"MenuItem12", &AttachmentList::cut},         {"MenuItem13", &AttachmentList::copy},
        {"MenuItem14", &AttachmentList::paste},       {"MenuItem16", &AttachmentList::duplicate},
        {"MenuItem15", &AttachmentList::remove},
    };
    for (const auto& entry : listCommands)
        bindCommand(entry.action, [&attachments, command = entry.command] { (attachments.*command)(); });
    // The helper reads operations_ when it is called rather than when it is bound; the two menu
    // items differ only in the FolderSave mode.
    const auto saveToFolder = [this](AttachmentFiles::FolderSave mode) {
        FolderSavePanel::run(*operations_, session_, workspace_.attachmentFiles(), mode);
    };
    bindCommand("MenuItem19", [saveToFolder] { saveToFolder(AttachmentFiles::FolderSave::All); });
    bindCommand("MenuItem18", [saveToFolder] { saveToFolder(AttachmentFiles::FolderSave::Selected); });
    connect(&attachments, &AttachmentList::clipboardChanged, this, &MainWindow::updateActionState);
    connect(&attachments, &AttachmentList::selectionChanged, this, &MainWindow::updateActionState);

    // The two CSV menu items are not bound through bindCommand here; they are handed to
    // CsvCommands together with the window, the workspace and the operations window.
    new CsvCommands(*this, workspace_, *operations_, action("MenuItem152"), action("MenuItem153"));
    bindCommand("actionImportVcard", [this] { workspace_.exchange().importVcard(); });
    bindCommand("actionExportVcard", [this] { workspace_.vcard().exportVcard(); });
    // The duplicate windows get a callback into runCommand, so their own commands also end in the
    // error box. findDuplicates itself is connected directly and does not go through runCommand.
    auto* duplicates = new DuplicateWindows(
        workspace_, *operations_, [this](const std::function<void()>& command) { runCommand(command); }, this);
    connect(action("actionFindDuplicates"), &QAction::triggered, duplicates, &DuplicateWindows::findDuplicates);
}

// Every 1000 ms the timer checks for due events; the remaining menu items open the events, works,
// parameters, passes, attributes and processes commands.
void MainWindow::connectEvents()
{
    alarmTimer_ = new QTimer(this);
    alarmTimer_->setObjectName(QStringLiteral("Timer1"));
    alarmTimer_->setInterval(1000);
    connect(alarmTimer_, &QTimer::timeout, this, [this] {
        // A question, a dialog or a menu on screen belongs to a command that
        // is not over yet: an alarm shown now could be replaced or closed by
        // what that command does next, its Flag already cleared. The event
        // stays due and rings at the first tick after.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        // A failure in one tick ends in the error box. The repeating timer fires again a second
        // later, so a due event is retried.
        runCommand([this] { workspace_.alarms().tick(); });
    });
    alarmTimer_->start();
    // A ringing event brings the program back from the tray and shows itself.
    connect(&workspace_.alarms(), &EventAlarms::alarmRaised, this, [this] {
        // Only a hidden or minimized window is brought back, so a visible one keeps its state; the
        // attachment window is presented in either case.
        if (isHidden() || isMinimized())
            restoreFromTray();
        attachments_->present();
    });
    // The attachment window holds unsaved edits and the alarm waits for it:
    // the user learns here and from the tray that an event is due.
    connect(&workspace_.alarms(), &EventAlarms::waitingChanged, this, [this](bool waiting) {
        // Built once and shared by the notice, the tray tooltip and the balloon.
        static const QString dueText =
            QStringLiteral("Наступило время события. Оно будет показано после сохранения или закрытия окна вложений");
        // While the event waits, the notice is passed as lasting; once the wait ends, an empty
        // text is passed with lasting false.
        showNotice(waiting ? dueText : QString(), waiting);
        // tray_ stays null until the tray is built; the notice above is shown even without it.
        if (!tray_)
            return;
        tray_->setToolTip(waiting ? dueText : QStringLiteral("Универсальный учет клиентов"));
        // The balloon appears only while the tray icon is visible, and is shown for 5000 ms.
        if (waiting && tray_->isVisible())
            tray_->showMessage(QStringLiteral("Corvane "), dueText, QSystemTrayIcon::Information, 5000);
    });
    bindCommand("MenuItem109", [this] { eventsCalendar_->open(); });
    bindCommand("MenuItem7", [this] { workspace_.events().newEvent(); });
    bindCommand("MenuItem104", [this] { workspace_.works().operation(PlannedWork::OpenNew); });
    bindCommand("MenuItem110", [this] { worksView_->open(); });
    bindCommand("MenuItem96", [this] { workspace_.parameters().operation(ParameterAttachment::OpenNew); });
    bindCommand("MenuItem101", [this] { workspace_.passes().operation(ElectronicPass::OpenNew); });
    bindCommand("MenuItem86", [this] { workspace_.passes().operation(ElectronicPass::ShowView); });
    bindCommand("MenuItem154", [this] { workspace_.attributes().operation(AssociativeAttribute::OpenNew); });
    bindCommand("MenuItem155", [this] { workspace_.attributes().operation(AssociativeAttribute::OpenSearch); });
    bindCommand("actionNewProcess", [this] { workspace_.processes().newProcess(); });
}

// A null point, that is (0,0), counts as no recorded place. The fallback is the create button's
// bottom-left corner in global coordinates: a button at global (100,40) with height 24 gives
// (100,64).
QPoint MainWindow::createMenuPlace() const
{
    if (!createMenuAt_.isNull())
        return createMenuAt_;
    const QToolButton* create = button("SpeedButton5");
    return create->mapToGlobal(QPoint(0, create->height()));
}

void MainWindow::startTemplateCatalog()
{
    // The template menu pops up only when the lifecycle reports that the template start went
    // ahead.
    if (workspace_.lifecycle().startTemplateCatalog())
        menu("PopupMenu16")->popup(createMenuPlace());
}

void MainWindow::openCatalog()
{
    // When the lifecycle offers a menu, PopupMenu17 opens under the open button and nothing is
    // opened yet; otherwise the file dialog path runs at once.
    if (workspace_.lifecycle().openOffersMenu()) {
        const QToolButton* open = button("SpeedButton31");
        menu("PopupMenu17")->popup(open->mapToGlobal(QPoint(0, open->height())));
        return;
    }
    workspace_.lifecycle().openFiles();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The question is modal; a second close meanwhile (the tray's "Закрыть
    // Corvane") must not ask again or close behind the user's back.
    if (askingToClose_) {
        event->ignore();
        return;
    }
    // mayClose starts false, so a failure thrown inside mayClose, which runCommand catches, keeps
    // the window open.
    bool mayClose = false;
    // Because runCommand catches failures, the flag is cleared on this line even when the question
    // throws.
    askingToClose_ = true;
    runCommand([this, &mayClose] { mayClose = workspace_.lifecycle().mayClose(); });
    askingToClose_ = false;
    if (!mayClose) {
        event->ignore();
        return;
    }
    // The layout is saved first, while the attachment and operations windows still have their size
    // and place.
    saveLayout();
    attachments_->close();
    operations_->close();
    if (tray_)
        tray_->hide();
    // The close is accepted only after the other windows and the tray icon are put away; closed
    // then tells the program to end.
    event->accept();
    emit closed();
}

} // namespace corvane
