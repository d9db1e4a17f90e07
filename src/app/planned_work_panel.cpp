/*
 * Builds the planned-work card of the attachment window over a PlannedWork. It holds the state
 * radio group, read-only start and end dates, the description, the journal, a note line,
 * "Перейти", Ok and Cancel. User edits go to PlannedWork setters. Ok and Return in the note call
 * ok() inside run(), which reports an Error through the host. refresh() repaints from PlannedWork
 * only while the attachment window shows the Work panel, and filling_ keeps that repaint from
 * flowing back as edits. The date buttons work only after setTextTools has supplied tools, which
 * also registers the two date fields as insertion targets.
 */
#include "planned_work_panel.h"

#include "cards/attachment_window_state.h"
#include "control/planned_work.h"
#include "dialog_buttons.h"
#include "events_calendar_panel.h"
#include "operations_window.h"
#include "platform/error.h"
#include "platform/host.h"
#include "text_tools.h"
#include "workspace.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

QLabel* caption(const QString& text, const char* name, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

// A tool button with the calendar's root icon. The hint serves as both tooltip and accessible
// name.
QToolButton* dateButton(const char* name, const QString& hint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(EventsCalendarPanel::rootIcon());
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    return button;
}

} // namespace

PlannedWorkPanel::PlannedWorkPanel(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), works_(workspace.works()), window_(workspace.attachmentWindow())
{
    setObjectName(QStringLiteral("Panel7"));

    auto* stateBox = new QGroupBox(QStringLiteral("Состояние работы"), this);
    stateBox->setObjectName(QStringLiteral("RadioGroup1"));
    states_ = new QButtonGroup(this);
    auto* stateColumn = new QVBoxLayout(stateBox);
    // There is one radio button per entry of kStates, with the index as its id. That id is what
    // setState receives and what refresh looks up from state().
    for (int i = 0; i < PlannedWork::kStates.size(); ++i) {
        auto* radio = new QRadioButton(PlannedWork::kStates[i], stateBox);
        radio->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        states_->addButton(radio, i);
        stateColumn->addWidget(radio);
    }

    start_ = new QLineEdit(this);
    start_->setObjectName(QStringLiteral("LabeledEdit4"));
    // Read-only: the dates change only through the date tool writing into its registered target,
    // or through refresh.
    start_->setReadOnly(true);
    end_ = new QLineEdit(this);
    end_->setObjectName(QStringLiteral("LabeledEdit5"));
    end_->setReadOnly(true);
    QToolButton* startTool = dateButton("SpeedButton45", QStringLiteral("Дата начала работы"), this);
    QToolButton* endTool = dateButton("SpeedButton44", QStringLiteral("Дата окончания работы"), this);
    auto* dates = new QGridLayout;
    dates->addWidget(caption(QStringLiteral("Начало работы"), "LabeledEdit4Label", start_, this), 0, 0, 1, 2);
    dates->addWidget(start_, 1, 0);
    dates->addWidget(startTool, 1, 1);
    dates->addWidget(caption(QStringLiteral("Окончание работы\n(планируемое)"), "LabeledEdit5Label", end_, this), 2, 0,
                     1, 2);
    dates->addWidget(end_, 3, 0);
    dates->addWidget(endTool, 3, 1);
    // The empty stretch row below the dates keeps them at the top beside the state group.
    dates->setRowStretch(4, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(stateBox);
    top->addLayout(dates, 1);

    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("Memo9"));
    description_->setTabChangesFocus(true);
    journal_ = new QPlainTextEdit(this);
    journal_->setObjectName(QStringLiteral("Memo10"));
    journal_->setReadOnly(true);
    journal_->setLineWrapMode(QPlainTextEdit::NoWrap);
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("LabeledEdit6"));

    goTo_ = new QPushButton(QStringLiteral("Перейти"), this);
    goTo_->setObjectName(QStringLiteral("SpeedButton43"));
    goTo_->setToolTip(QStringLiteral("Перейти к элементу, которому принадлежит работа"));
    const DialogButtons buttons =
        DialogButtons::make(this, QStringLiteral("SpeedButton42"), QStringLiteral("SpeedButton41"), false);
    buttons.row->insertWidget(0, goTo_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addWidget(caption(QStringLiteral("Описание работы"), "Label16", description_, this));
    layout->addWidget(description_, 1);
    layout->addWidget(caption(QStringLiteral("Журнал контроля исполнения работы "), "Label17", journal_, this));
    layout->addWidget(journal_, 1);
    layout->addWidget(caption(QStringLiteral("Записать в журнал"), "LabeledEdit6Label", note_, this));
    layout->addWidget(note_);
    layout->addLayout(buttons.row);

    // idClicked comes only from clicks, but the guard also covers clicks while refresh is running.
    connect(states_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!filling_)
            works_.setState(id);
    });
    // setPlainText in refresh fires textChanged, hence the guard. Stored text uses CRLF, so "a\nb"
    // is saved as "a\r\nb".
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            works_.setDescription(description_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    });
    // textEdited does not fire on refresh's setText, so no guard is needed.
    connect(note_, &QLineEdit::textEdited, this, [this](const QString& text) { works_.setNote(text); });
    // Return in the note line does the same as Ok.
    connect(note_, &QLineEdit::returnPressed, this, [this] { run([this] { works_.ok(); }); });
    connect(buttons.ok, &QPushButton::clicked, this, [this] { run([this] { works_.ok(); }); });
    // Cancel sets the window's ok operation to 0 and closes the attachment window without calling
    // PlannedWork.
    connect(buttons.cancel, &QPushButton::clicked, this, [this] {
        window_.setOkOperation(0);
        window_.close();
    });
    cancel_ = buttons.cancel;
    connect(goTo_, &QPushButton::clicked, this, [this] {
        run([this] {
            // The operations window is closed only when goToOwner reports true and an operations
            // window has been set.
            if (works_.goToOwner() && operations_)
                operations_->close();
        });
    });
    connect(startTool, &QToolButton::clicked, this, [this] {
        // Until setTextTools supplies tools, the date buttons do nothing.
        if (tools_)
            tools_->openTool(TextTools::Tool::DateTime, InsertionTarget::WorkStart);
    });
    connect(endTool, &QToolButton::clicked, this, [this] {
        if (tools_)
            tools_->openTool(TextTools::Tool::DateTime, InsertionTarget::WorkEnd);
    });
    connect(&works_, &PlannedWork::changed, this, &PlannedWorkPanel::refresh);
    connect(&window_, &AttachmentWindowState::changed, this, &PlannedWorkPanel::refresh);
    refresh();
}

// Pairs each insertion target with its date field, so the date tool opened for WorkStart or
// WorkEnd writes into start_ or end_. Passing null only stops the buttons from opening the tool.
void PlannedWorkPanel::setTextTools(TextTools* tools)
{
    tools_ = tools;
    if (tools_) {
        tools_->setTarget(InsertionTarget::WorkStart, start_);
        tools_->setTarget(InsertionTarget::WorkEnd, end_);
    }
}

// Only Error is caught and shown through the session's host; other exceptions pass on to the
// caller.
void PlannedWorkPanel::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const Error& error) {
        workspace_.session().host().showError(error.message());
    }
}

void PlannedWorkPanel::refresh()
{
    // Returns at once while another attachment panel is showing.
    if (window_.panel() != AttachmentPanel::Work)
        return;
    filling_ = true;
    // button() gives null for an id with no button. An out-of-range state then leaves the current
    // check unchanged.
    if (QAbstractButton* state = states_->button(works_.state()))
        state->setChecked(true);
    start_->setText(works_.start());
    end_->setText(works_.end());
    // Typing is not echoed back: the caret stays where the user left it.
    QString description = works_.description();
    // Stored CRLF becomes "\n" so the text can be compared with the editor's own plain text, for
    // example "a\r\nb" becomes "a\nb".
    description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (description_->toPlainText() != description)
        description_->setPlainText(description);
    QString journal = works_.journal();
    journal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (journal_->toPlainText() != journal)
        journal_->setPlainText(journal);
    // Compared first so that setText does not move the caret while the note is being typed.
    if (note_->text() != works_.note())
        note_->setText(works_.note());
    goTo_->setVisible(works_.goToVisible());
    filling_ = false;
}

void PlannedWorkPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape from any field of the panel is "Отмена".
    if (event->key() == Qt::Key_Escape) {
        // Clicking "Отмена" keeps Escape and the button on one path.
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvane
