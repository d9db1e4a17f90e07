/*
 * Runs the tool window that shows one attachment at a time, with a toolbar of commands, the number
 * and name line, a scroll area of panels and a status bar. The Workspace constructor builds all of
 * these and ties them to AttachmentWindowState. The state's changed signal drives refresh, which
 * enables buttons and shows the panel whose name the state reports. The Session constructor builds
 * only the frame. Toolbar and panel commands reach the core through run, so an Error becomes an
 * error box. The build steps must run in order: buildFrame creates toolbar_, column_ and
 * panelArea_, which the later steps fill.
 */
#include "attachment_window.h"

#include "present_over.h"

#include "accessible_names.h"
#include "escape_button.h"
#include "event_attachment_panel.h"

#include "file_attachment_panel.h"
#include "folder_save_panel.h"
#include "link_attachment_panel.h"
#include "note_attachment_panel.h"
#include "attribute_panels.h"
#include "parameter_panel.h"
#include "pass_panels.h"
#include "planned_work_panel.h"
#include "process_panel.h"
#include "operations_window.h"
#include "platform/error.h"
#include "platform/host.h"
#include "shared_opacity_bar.h"
#include "unknown_attachment_panel.h"
#include "workspace.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Buttons are 40 − 2 = 38 high. Two 17-pixel arrows plus 2 pixels of margin take 36, so UpDown1
// fits the same bar.
constexpr int kToolbarHeight = 40;
constexpr int kButtonHeight = kToolbarHeight - 2;
constexpr int kArrowSide = 17;

// Memo1 shows CR LF of a name as a line break.
QString lineText(QString name)
{
    return name.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString catalogText(QString text)
{
    // This is the reverse of lineText: "a\nb" from the editor becomes "a\r\nb", the form the core
    // stores and compares.
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

// Builds only the frame with its opacity bar. There are no commands, panels or state connections,
// and nothing is connected to refresh.
AttachmentWindow::AttachmentWindow(Session& session, WindowOpacity& opacity, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool), session_(session), mainWindow_(mainWindow)
{
    buildFrame(opacity);
}

AttachmentWindow::AttachmentWindow(Workspace& workspace, WindowOpacity& opacity, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool), session_(workspace.session()), workspace_(&workspace),
      state_(&workspace.attachmentWindow()), mainWindow_(mainWindow)
{
    buildFrame(opacity);
    buildToolbar();
    buildNameLine();
    buildPanels();
    buildOverwriteMenu();
    connectState();
    refresh();
}

void AttachmentWindow::buildFrame(WindowOpacity& opacity)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Просмотр вложений"));

    toolbar_ = new QWidget(this);
    toolbar_->setObjectName(QStringLiteral("Panel1"));
    toolbar_->setFixedHeight(kToolbarHeight);
    toolbarLayout_ = new QHBoxLayout(toolbar_);
    toolbarLayout_->setContentsMargins(4, 1, 6, 1);
    toolbarLayout_->setSpacing(1);
    // The stretch comes before the opacity bar. Buttons inserted at indexes from 0 therefore stay
    // on the left, and the bar stays at the right end.
    toolbarLayout_->addStretch(1);
    opacityBar_ = createSharedOpacityBar(opacity, this, toolbar_, QStringLiteral("TrackBar1"));
    toolbarLayout_->addWidget(opacityBar_);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    panelArea_ = new QWidget(scroll);
    panelArea_->setObjectName(QStringLiteral("panelArea"));
    panelLayout_ = new QVBoxLayout(panelArea_);
    panelLayout_->setContentsMargins(6, 6, 6, 6);
    scroll->setWidget(panelArea_);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    status_ = new QLabel(statusBar);
    status_->setObjectName(QStringLiteral("statusText"));
    status_->setIndent(6);
    statusBar->addWidget(status_, 1);

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(toolbar_);
    column_->addWidget(scroll, 1);
    column_->addWidget(statusBar);
    resize(560, 440);
}

// Each button is stored in buttons_ under its object name, which is how refresh finds it. Hint CR
// LF becomes \n for the tool tip. A captioned button shows its text under the icon.
QToolButton* AttachmentWindow::makeButton(const char* name, const QString& caption, const QString& hint,
                                          TreeIcons::Glyph glyph)
{
    auto* button = new QToolButton(toolbar_);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(QString(hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    button->setIcon(TreeIcons::glyph(glyph));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setFixedHeight(kButtonHeight);
    button->setMinimumWidth(kButtonHeight - 8);
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    nameAfterToolTip(button);
    buttons_.insert(button->objectName(), button);
    return button;
}

void AttachmentWindow::buildToolbar()
{
    using G = TreeIcons::Glyph;
    // The lambdas below keep references to objects owned by the workspace. They rely on the
    // workspace outliving this window.
    AttachmentList& list = workspace_->attachments();
    AttachmentWindowState& state = *state_;
    GeneralAttachments& general = workspace_->generalAttachments();
    const struct
    {
        const char* name;
        const char* caption;
        const char* hint;
        G glyph;
        std::function<void()> command;
    } entries[] = {
        {"SpeedButton1", "", "Вернуться", G::Back,
         [&state] {
             state.previous();
         }},
        {"SpeedButton2", "", "Вперед", G::Forward,
         [&state] {
             state.next();
         }},
        {"SpeedButton6", "", "Вырезать это вложение", G::Cut,
         [&list] {
             list.cut();
         }},
        {"SpeedButton7", "", "Копировать вложение", G::Copy,
         [&list] {
             list.copy();
         }},
        {"SpeedButton8", "", "Вставить вложение из буфера обмена", G::Paste,
         [&list] {
             list.paste();
         }},
        {"SpeedButton13", "Дублир.", "Дублировать вложение", G::Duplicate,
         [&list] {
             list.duplicate();
         }},
        {"SpeedButton14", "Удалить", "Удалить вложение", G::DeleteText,
         [&list] {
             list.remove();
         }},
        {"SpeedButton28", "", "Открыть (развернуть)", G::OpenOutside,
         [&general] {
             general.openFileOutside();
         }},
    };
    // at is the next insert position. The seven table buttons up to SpeedButton14 take positions
    // 0–6, UpDown1 takes 7, the spacing 8, SpeedButton28 9, SpeedButton52 10 and SpeedButton4 11,
    // all in front of the stretch.
    int at = 0;
    for (const auto& entry : entries) {
        QToolButton* b =
            makeButton(entry.name, QString::fromUtf8(entry.caption), QString::fromUtf8(entry.hint), entry.glyph);
        // The command is copied into the slot, because entries is a local array that is gone once
        // this function returns.
        connect(b, &QToolButton::clicked, this, [this, command = entry.command] { run(command); });
        toolbarLayout_->insertWidget(at++, b);
        if (QByteArray(entry.name) == "SpeedButton14") {
            // UpDown1: the attachment's place in the list, one step at a time.
            upDown_ = new QWidget(toolbar_);
            upDown_->setObjectName(QStringLiteral("UpDown1"));
            upDown_->setToolTip(QStringLiteral("Изменение порядкового номера\nвложения в списке"));
            auto* arrows = new QVBoxLayout(upDown_);
            arrows->setContentsMargins(0, 1, 0, 1);
            arrows->setSpacing(0);
            // −1 is the up arrow and +1 the down arrow. Each click moves the attachment one place
            // through state_->move.
            for (const int delta : {-1, 1}) {
                auto* arrow = new QToolButton(upDown_);
                arrow->setObjectName(delta < 0 ? QStringLiteral("UpDown1Up") : QStringLiteral("UpDown1Down"));
                arrow->setArrowType(delta < 0 ? Qt::UpArrow : Qt::DownArrow);
                arrow->setFixedSize(kArrowSide, kArrowSide);
                arrow->setToolTip(upDown_->toolTip());
                arrow->setAccessibleName(delta < 0 ? QStringLiteral("Вложение на место выше")
                                                   : QStringLiteral("Вложение на место ниже"));
                arrows->addWidget(arrow);
                connect(arrow, &QToolButton::clicked, this,
                        [this, delta] { run([this, delta] { state_->move(delta); }); });
            }
            toolbarLayout_->insertWidget(at++, upDown_);
            toolbarLayout_->insertSpacing(at++, 6);
        }
    }
    QToolButton* save = makeButton("SpeedButton52", QString(), QStringLiteral("Сохранить в файл"), G::SaveToFile);
    connect(save, &QToolButton::clicked, this, &AttachmentWindow::saveToFolder);
    toolbarLayout_->insertWidget(at++, save);
    // The confirm button shares the save hint, but its click goes to confirm, which picks its
    // action by the shown panel.
    QToolButton* confirm = makeButton("SpeedButton4", QString(), QStringLiteral("Сохранить в файл"), G::SaveAs);
    connect(confirm, &QToolButton::clicked, this, &AttachmentWindow::confirm);
    toolbarLayout_->insertWidget(at++, confirm);
}

void AttachmentWindow::buildNameLine()
{
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("namePanel"));
    number_ = new QLabel(line);
    number_->setObjectName(QStringLiteral("Label1"));
    QFont bold = number_->font();
    bold.setBold(true);
    number_->setFont(bold);
    name_ = new QPlainTextEdit(line);
    name_->setObjectName(QStringLiteral("Memo1"));
    name_->setFont(bold);
    name_->setTabChangesFocus(true);
    name_->setAccessibleName(QStringLiteral("Наименование вложения"));
    name_->document()->setDocumentMargin(2);
    // The editor is high enough for two lines, plus 10 pixels for margins and frame.
    name_->setFixedHeight(name_->fontMetrics().lineSpacing() * 2 + 10);
    // The filter lets eventFilter select a placeholder title whenever the editor gains focus.
    name_->installEventFilter(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(number_, 0, Qt::AlignTop);
    row->addWidget(name_, 1);
    // Index 1 puts the name line between the toolbar (0) and the scroll area.
    column_->insertWidget(1, line);
    connect(name_, &QPlainTextEdit::textChanged, this, &AttachmentWindow::nameLineEdited);
}

void AttachmentWindow::buildPanels()
{
    AttachmentWindowState& state = *state_;
    GeneralAttachments& general = workspace_->generalAttachments();
    LinkAttachment& links = workspace_->links();

    filePanel_ = new FileAttachmentPanel(panelArea_);
    // The names list gives every panel name under which this panel is shown. The file panel
    // answers to both Group1 and Im.
    addPanel(filePanel_, {QStringLiteral("Group1"), QStringLiteral("Im")});
    connect(filePanel_, &FileAttachmentPanel::openOutsideRequested, this,
            [this, &general] { run([&general] { general.openFileOutside(); }); });
    connect(filePanel_, &FileAttachmentPanel::updateRequested, this,
            [this, &general] { run([&general] { general.updateFileFromCopy(); }); });
    connect(filePanel_, &FileAttachmentPanel::saveRequested, this, &AttachmentWindow::saveToFolder);
    // Cancel closes the state directly and does not go through run.
    connect(filePanel_, &FileAttachmentPanel::cancelRequested, this, [&state] { state.close(); });

    notePanel_ = new NoteAttachmentPanel(panelArea_);
    addPanel(notePanel_, {QStringLiteral("Group2")});
    connect(notePanel_, &NoteAttachmentPanel::textEdited, this,
            [&state](const QString& text) { state.setPanelText(text); });
    const struct
    {
        void (NoteAttachmentPanel::*signal)();
        void (GeneralAttachments::*command)();
    } noteCommands[] = {
        {&NoteAttachmentPanel::okRequested, &GeneralAttachments::saveNote},
        {&NoteAttachmentPanel::createLinkRequested, &GeneralAttachments::createExternalLink},
        {&NoteAttachmentPanel::followRequested, &GeneralAttachments::followExternalLink},
        {&NoteAttachmentPanel::browseRequested, &GeneralAttachments::browseForAddress},
    };
    // Each entry connects one note signal to one GeneralAttachments member function, called
    // through the member pointer inside run.
    for (const auto& entry : noteCommands) {
        connect(notePanel_, entry.signal, this,
                [this, &general, command = entry.command] { run([&general, command] { (general.*command)(); }); });
    }
    connect(notePanel_, &NoteAttachmentPanel::cancelRequested, this, [&state] { state.close(); });
    // The tool opens only once setTextTools has supplied the tools.
    connect(notePanel_, &NoteAttachmentPanel::toolRequested, this, [this](TextTools::Tool tool) {
        if (textTools_)
            textTools_->openTool(tool, InsertionTarget::NoteText);
    });

    linkPanel_ = new LinkAttachmentPanel(panelArea_);
    addPanel(linkPanel_, {QStringLiteral("Panel3")});
    connect(linkPanel_, &LinkAttachmentPanel::createRequested, this,
            [this, &links] { run([&links] { links.createLink(); }); });
    connect(linkPanel_, &LinkAttachmentPanel::followRequested, this,
            [this, &links] { run([&links] { links.followLink(); }); });
    connect(linkPanel_, &LinkAttachmentPanel::cancelRequested, this, [&state] { state.close(); });

    addPanel(new EventAttachmentPanel(*workspace_, panelArea_), {QStringLiteral("Group3")});
    workPanel_ = new PlannedWorkPanel(*workspace_, panelArea_);
    addPanel(workPanel_, {QStringLiteral("Panel7")});
    addPanel(new ParameterPanel(*workspace_, panelArea_), {QStringLiteral("Panel4")});
    passPanel_ = new PassPanel(*workspace_, panelArea_);
    addPanel(passPanel_, {QStringLiteral("Panel6")});
    addPanel(new AttributePanel(*workspace_, panelArea_), {QStringLiteral("Panel8")});
    processPanel_ = new ProcessPanel(*workspace_, panelArea_);
    addPanel(processPanel_, {QStringLiteral("Panel5")});
    connect(processPanel_, &ProcessPanel::nameSearchRequested, this, &AttachmentWindow::nameSearchRequested);
    // The operations window is closed before the run starts, as the comment below explains.
    connect(processPanel_, &ProcessPanel::runRequested, this, [this] {
        // A run ends with its message in the operations window, and nothing
        // a tool there was doing may outlive the run's changes.
        if (operations_)
            operations_->close();
        run([this] { workspace_->processes().saveAndRun(); });
    });

    auto* unknown = new UnknownAttachmentPanel(panelArea_);
    addPanel(unknown, {QStringLiteral("Panel9")});
    connect(unknown, &UnknownAttachmentPanel::cancelRequested, this, [&state] {
        // The pending OK operation is reset to 0 before the state closes.
        state.setOkOperation(0);
        state.close();
    });
}

void AttachmentWindow::buildOverwriteMenu()
{
    // Asked when SaveAttachmentAs finds the chosen file already there. The
    // "for all" entries belong to saves of many files and stay hidden here.
    overwriteMenu_ = new QMenu(this);
    overwriteMenu_->setObjectName(QStringLiteral("PopupMenu2"));
    // MenuItem6 is a disabled entry that only shows the pending path. confirm fills it in before
    // each popup.
    QAction* path = overwriteMenu_->addAction(QString());
    path->setObjectName(QStringLiteral("MenuItem6"));
    path->setEnabled(false);
    QAction* allow = overwriteMenu_->addAction(QStringLiteral("Файл существует. Разрешить перезапись."));
    allow->setObjectName(QStringLiteral("MenuItem8"));
    QAction* drop = overwriteMenu_->addAction(QStringLiteral("Файл существует. Отменить запись."));
    drop->setObjectName(QStringLiteral("MenuItem9"));
    QAction* allowAll = overwriteMenu_->addAction(QStringLiteral("Разрешить перезапись для всех."));
    allowAll->setObjectName(QStringLiteral("MenuItem10"));
    allowAll->setVisible(false);
    QAction* dropAll = overwriteMenu_->addAction(QStringLiteral("Отмена перезаписи для всех."));
    dropAll->setObjectName(QStringLiteral("MenuItem11"));
    dropAll->setVisible(false);
    AttachmentFiles& files = workspace_->attachmentFiles();
    connect(allow, &QAction::triggered, this, [this, &files] { run([&files] { files.allowOverwrite(); }); });
    // Dropping the pending save is not wrapped in run, unlike allowing the overwrite.
    connect(drop, &QAction::triggered, this, [&files] { files.dropPending(); });
}

// Panels start hidden, and refresh shows the one whose name matches. Panels are kept in the order
// added, which is also the order Escape searches them.
void AttachmentWindow::addPanel(QWidget* panel, const QStringList& names)
{
    panel->setParent(panelArea_);
    panel->hide();
    panelLayout_->addWidget(panel, 1);
    panels_.append({panel, names});
}

// Registers the note and process editors as insertion targets and passes the tools on to the
// planned-work panel. With nullptr, only the stored pointer and the work panel are updated.
void AttachmentWindow::setTextTools(TextTools* tools)
{
    textTools_ = tools;
    if (tools && notePanel_)
        tools->setTarget(InsertionTarget::NoteText, notePanel_->text());
    if (tools && processPanel_)
        tools->setTarget(InsertionTarget::ProcessText, processPanel_->text());
    if (workPanel_)
        workPanel_->setTextTools(tools);
}

void AttachmentWindow::setOperationsWindow(OperationsWindow* operations)
{
    operations_ = operations;
    if (workPanel_)
        workPanel_->setOperationsWindow(operations);
    if (passPanel_)
        passPanel_->setOperationsWindow(operations);
}

// Returns nullptr unless the window is shown and the process panel is shown inside it.
// isVisibleTo(this) tests the panel relative to the window, and isVisible tests the window itself.
QPlainTextEdit* AttachmentWindow::visibleProcessText() const
{
    if (!processPanel_ || !isVisible() || !processPanel_->isVisibleTo(this))
        return nullptr;
    return processPanel_->text();
}

QPlainTextEdit* AttachmentWindow::noteText() const
{
    return notePanel_ ? notePanel_->text() : nullptr;
}

void AttachmentWindow::connectState()
{
    connect(state_, &AttachmentWindowState::openChanged, this, [this](bool open) {
        if (open)
            present();
        else
            hide();
    });
    connect(state_, &AttachmentWindowState::changed, this, &AttachmentWindow::refresh);
    connect(state_, &AttachmentWindowState::nameChanged, this, &AttachmentWindow::showName);
}

void AttachmentWindow::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const Error& error) {
        session_.host().showError(error.message());
    }
}

void AttachmentWindow::refresh()
{
    const AttachmentWindowState& state = *state_;
    const AttachmentControls& controls = state.controls();
    number_->setText(state.number());
    number_->setVisible(controls.numberVisible);
    const struct
    {
        const char* name;
        bool enabled;
    } enabling[] = {
        {"SpeedButton1", controls.previous},
        {"SpeedButton2", controls.next},
        {"SpeedButton6", controls.cut},
        {"SpeedButton7", controls.copy},
        {"SpeedButton8", controls.paste},
        {"SpeedButton13", controls.duplicate},
        {"SpeedButton14", controls.remove},
        {"SpeedButton28", controls.openOutside},
        {"SpeedButton52", state.showingAttachment()},
        {"SpeedButton4", controls.confirm},
    };
    for (const auto& entry : enabling)
        buttons_.value(QString::fromLatin1(entry.name))->setEnabled(entry.enabled);
    buttons_.value(QStringLiteral("SpeedButton4"))->setVisible(controls.confirmVisible);
    upDown_->setEnabled(controls.move);
    status_->setText(state.status());
    showName(state.name());

    const QString shown = AttachmentWindowState::panelName(state.panel());
    for (const auto& [panel, names] : std::as_const(panels_))
        panel->setVisible(!shown.isEmpty() && names.contains(shown));
    if (filePanel_->isVisibleTo(this))
        filePanel_->showState(state);
    if (notePanel_->isVisibleTo(this))
        notePanel_->showState(state);
    if (linkPanel_->isVisibleTo(this))
        linkPanel_->showState(state);
}

void AttachmentWindow::showName(const QString& name)
{
    if (filePanel_)
        filePanel_->showName(name);
    // If the editor already holds this name in catalog form, it is left alone. An edit leads
    // through nameLineEdited and editName to nameChanged and back here, and refilling would reset
    // the caret while the user types.
    if (!name_ || catalogText(name_->toPlainText()) == name)
        return;
    // fillingName_ makes the textChanged fired by setPlainText skip nameLineEdited, so a name set
    // by the core is not sent back as an edit.
    fillingName_ = true;
    name_->setPlainText(lineText(name));
    fillingName_ = false;
}

void AttachmentWindow::nameLineEdited()
{
    // Edits are ignored while the name is being filled, and also in a frame-only window, which has
    // no state.
    if (fillingName_ || !state_)
        return;
    const QString name = catalogText(name_->toPlainText());
    state_->editName(name);
    notePanel_->nameEdited(name);
}

// The selection waits one event-loop pass so that it runs after the click that gave focus has
// placed the caret. Otherwise the click would clear it.
bool AttachmentWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A placeholder title is selected whole on entry, so typing replaces it;
    // after the click that brought the focus has placed the caret.
    if (watched == name_ && event->type() == QEvent::FocusIn && state_ &&
        AttachmentWindowState::selectsWholeName(state_->name()))
        QTimer::singleShot(0, name_, [this] { name_->selectAll(); });
    return QWidget::eventFilter(watched, event);
}

// The shown panel decides what confirm does, checked in this order: event, pass, process, then a
// general confirm. Only a FileExists result opens the overwrite menu. The menu opens at the host's
// cursor position, or at QCursor::pos when the host gives none.
void AttachmentWindow::confirm()
{
    run([this] {
        if (workspace_->attachmentWindow().panel() == AttachmentPanel::Event) {
            workspace_->events().save();
            return;
        }
        // A pass card takes the confirm button as a second "Ok".
        if (workspace_->attachmentWindow().panel() == AttachmentPanel::Pass) {
            workspace_->passes().ok();
            return;
        }
        if (workspace_->attachmentWindow().panel() == AttachmentPanel::Process) {
            workspace_->processes().ok();
            return;
        }
        if (workspace_->generalAttachments().confirm() != AttachmentFiles::SaveAsStatus::FileExists)
            return;
        AttachmentFiles& files = workspace_->attachmentFiles();
        overwriteMenu_->findChild<QAction*>(QStringLiteral("MenuItem6"))->setText(files.pendingPath());
        const std::optional<QPoint> at = session_.host().cursorPosition();
        overwriteMenu_->popup(at.value_or(QCursor::pos()));
    });
}

void AttachmentWindow::saveToFolder()
{
    // This does nothing until an operations window is set, and always in a frame-only window.
    if (!operations_ || !workspace_)
        return;
    FolderSavePanel::run(*operations_, session_, workspace_->attachmentFiles(), AttachmentFiles::FolderSave::Selected);
}

void AttachmentWindow::present()
{
    presentOver(this, mainWindow_);
}

void AttachmentWindow::closeEvent(QCloseEvent* event)
{
    // Closing by the frame is "Отмена": it ends picking a link's target too.
    if (state_)
        state_->close();
    QWidget::closeEvent(event);
}

void AttachmentWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape with any modifier, and every other key, goes to the default handling.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // The first visible panel, in addPanel order, that has an escape button gets a click on that
    // button.
    for (const auto& [panel, names] : std::as_const(panels_)) {
        if (!panel->isVisibleTo(this))
            continue;
        if (QAbstractButton* cancel = escapeButton(panel)) {
            cancel->click();
            return;
        }
    }
    // No panel with a cancel of its own: closing the window is "Отмена".
    close();
}

// If there are no unsaved edits, or the window is not shown, the window closes and the result is
// false. Otherwise it only hides, with putAway_ set so that hideEvent does not close the state,
// and the result is true.
bool AttachmentWindow::putAwayForTray()
{
    if (!state_ || !state_->hasUnsavedEdits() || !isVisible()) {
        close();
        return false;
    }
    putAway_ = true;
    hide();
    return true;
}

void AttachmentWindow::bringBackFromTray()
{
    // Only a window hidden by putAwayForTray comes back. bringBackFromTray clears the flag before
    // showing it again.
    if (!putAway_)
        return;
    putAway_ = false;
    show();
    raise();
}

void AttachmentWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hide made by code, such as hide() or close, closes the state. A spontaneous hide from the
    // window system leaves the state open. The isOpen check stops a hide that follows the state's
    // own close from closing the state a second time.
    if (!event->spontaneous() && !putAway_ && state_ && state_->isOpen())
        state_->close();
}

} // namespace corvane
