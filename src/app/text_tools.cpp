/*
 * Connects the five text tool panels to the operations window and to the workspace's TextInserter,
 * and keeps track of which widget receives inserted text. Windows register receivers for a target
 * either directly (setTarget) or by focus (followFocus, followCardArea). For the focus case,
 * eventFilter sees each FocusIn and records the last field entered in each top-level window.
 * Opening a tool sets the inserter's target, hides every panel and shows the chosen one. Its
 * accepted signal sends the panel's text through insert, which checks the receiver again with
 * canReceive. The inserter's pasteRequested then comes back to paste, which writes into the widget
 * mapped to the target.
 */
#include "text_tools.h"

#include "calculator_tool_panel.h"
#include "date_time_tool_panel.h"
#include "operations_window.h"
#include "password_tool_panel.h"
#include "platform/host.h"
#include "signature_tool_panel.h"
#include "sum_in_words_tool_panel.h"
#include "text/date_time_tool.h"
#include "text/signature.h"
#include "text/text_inserter.h"
#include "workspace.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace corvane {
namespace {

// The main window's menu entry of each tool.
const struct
{
    const char* item;
    TextTools::Tool tool;
} kMenuItems[] = {
    {"MenuItem88", TextTools::Tool::DateTime},   {"MenuItem89", TextTools::Tool::Calculator},
    {"MenuItem90", TextTools::Tool::SumInWords}, {"MenuItem91", TextTools::Tool::Password},
    {"MenuItem92", TextTools::Tool::Signature},
};

} // namespace

// inserter_ refers to the workspace's TextInserter, so the workspace must outlive this object.
TextTools::TextTools(Workspace& workspace, QMenu* menu, OperationsWindow* operations, QObject* parent)
    : QObject(parent), workspace_(workspace), inserter_(workspace.inserter()), operations_(operations),
      dateTime_(new DateTimeToolPanel), sumInWords_(new SumInWordsToolPanel), password_(new PasswordToolPanel),
      signature_(new SignatureToolPanel), calculator_(new CalculatorToolPanel(workspace.calculator()))
{
    // The panels are built without a parent here, and each is passed to the operations window
    // through addPanel.
    for (QWidget* panel : std::initializer_list<QWidget*>{dateTime_, sumInWords_, password_, signature_, calculator_})
        operations_->addPanel(panel);

    // pasteRequested carries the target, the text and the mode; paste turns the target into its
    // widget.
    connect(&inserter_, &TextInserter::pasteRequested, this, &TextTools::paste);

    connect(dateTime_, &DateTimeToolPanel::accepted, this,
            [this] { insert(dateTime_->text(), DateTimeTool::closesWindow(inserter_.target())); });
    connect(sumInWords_, &SumInWordsToolPanel::accepted, this, [this] { insert(sumInWords_->text()); });
    connect(password_, &PasswordToolPanel::accepted, this, [this] {
        // prepare runs again right after the text has been inserted.
        insert(password_->text());
        password_->prepare();
    });
    connect(signature_, &SignatureToolPanel::accepted, this, [this] {
        const QString text = signature_->text();
        insert(text);
        // The edited signature is written to the catalog table, and openTool reads it back from
        // there through Signature::text the next time.
        Signature::store(workspace_.session().catalog().table(), text);
    });
    connect(calculator_, &CalculatorToolPanel::accepted, this, [this] { insert(calculator_->text()); });
    // Cancel on any panel closes the operations window without inserting anything.
    connect(dateTime_, &DateTimeToolPanel::cancelled, operations_, &QWidget::close);
    connect(sumInWords_, &SumInWordsToolPanel::cancelled, operations_, &QWidget::close);
    connect(password_, &PasswordToolPanel::cancelled, operations_, &QWidget::close);
    connect(signature_, &SignatureToolPanel::cancelled, operations_, &QWidget::close);
    connect(calculator_, &CalculatorToolPanel::cancelled, operations_, &QWidget::close);

    // Without a menu, the tools are reached only through openTool and insertAddress.
    if (menu)
        bindMenu(menu);
}

void TextTools::bindMenu(QMenu* menu)
{
    // Offered as a submenu, the menu needs a title of its own.
    if (menu->title().isEmpty())
        menu->setTitle(QStringLiteral("Вставка в текст"));
    const QList<QAction*> actions = menu->actions();
    // Every action whose object name matches an entry is bound, and an entry with no matching
    // action is skipped. The tool is captured by value, so each lambda opens its own tool.
    for (const auto& entry : kMenuItems) {
        for (QAction* action : actions) {
            if (action->objectName() != QLatin1String(entry.item))
                continue;
            menuItems_ << action;
            const Tool tool = entry.tool;
            connect(action, &QAction::triggered, this, [this, tool] { openToolFromMenu(tool); });
        }
    }
    // These two entries open no panel; they insert the selected branch as text.
    const struct
    {
        const char* item;
        OutlineText::Mode mode;
    } outlines[] = {{"MenuItem94", OutlineText::Mode::Contents}, {"MenuItem95", OutlineText::Mode::Merged}};
    for (const auto& entry : outlines) {
        for (QAction* action : actions) {
            if (action->objectName() != QLatin1String(entry.item))
                continue;
            outlineItems_ << action;
            const OutlineText::Mode mode = entry.mode;
            connect(action, &QAction::triggered, this, [this, mode] { insertOutline(mode); });
        }
    }
    // Runs now, and again each time the menu is about to show.
    enableMenuItems();
    // The main window disables the commands it does not carry out itself
    // whenever it updates its actions; the tools are there when the menu opens.
    connect(menu, &QMenu::aboutToShow, this, &TextTools::enableMenuItems);
}

void TextTools::enableMenuItems()
{
    // Tool items are always enabled. The outline items are enabled only when a tree node is
    // selected and has children, since otherwise there is no branch to write out.
    for (QAction* action : std::as_const(menuItems_))
        action->setEnabled(true);
    const TreeNode* selected = workspace_.session().catalog().tree().selected();
    for (QAction* action : std::as_const(outlineItems_))
        action->setEnabled(selected && selected->hasChildren());
}

void TextTools::insertOutline(OutlineText::Mode mode)
{
    const Catalog& catalog = workspace_.session().catalog();
    const QString text = OutlineText::text(catalog, catalog.tree().selected(), mode);
    // The outline goes where a menu tool's text would go. insert(text, false) leaves the
    // operations window as it is.
    inserter_.setTarget(focusTarget());
    insert(text, false);
}

void TextTools::setTarget(InsertionTarget target, QWidget* widget)
{
    // Replaces any earlier widget for this target. A nullptr stored here makes canReceive return
    // false for it.
    widgets_.insert(target, widget);
}

void TextTools::followFocus(QWidget* widget, InsertionTarget target)
{
    // The entry is removed when the widget is destroyed, so eventFilter never matches a freed
    // address.
    followed_.insert(widget, target);
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, [this, widget] { followed_.remove(widget); });
}

void TextTools::followCardArea(QWidget* cardArea)
{
    QList<QWidget*> fields;
    for (QLineEdit* edit : cardArea->findChildren<QLineEdit*>())
        fields << edit;
    for (QPlainTextEdit* memo : cardArea->findChildren<QPlainTextEdit*>())
        fields << memo;
    // findChildren searches recursively, so fields nested in inner widgets of the card area are
    // included as well.
    for (QWidget* field : std::as_const(fields)) {
        // Spin boxes keep their own line edit; the hidden card buffer takes no focus.
        if (field->focusPolicy() == Qt::NoFocus || !field->parentWidget() ||
            field->parentWidget()->inherits("QAbstractSpinBox"))
            continue;
        // Memo1 is taken as the name line, and every other field as a card field.
        if (field->objectName() == QLatin1String("Memo1"))
            followFocus(field, InsertionTarget::NameLine);
        else
            followFocus(field, InsertionTarget::CardField);
    }
}

bool TextTools::eventFilter(QObject* watched, QEvent* event)
{
    // Only FocusIn on a followed widget is acted on. The event is always passed on to
    // QObject::eventFilter, so the widget still gets its focus.
    if (event->type() == QEvent::FocusIn) {
        const auto found = followed_.constFind(watched);
        if (found != followed_.cend()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Entering a field does three things: it becomes its target's receiver, its target
            // becomes the inserter's current one, and it is recorded as the last field entered in
            // its top-level window.
            widgets_.insert(found.value(), widget);
            inserter_.setTarget(found.value());
            entered_.insert(widget->window(), Entered{widget, found.value()});
            lastEnteredWindow_ = widget->window();
        }
    }
    return QObject::eventFilter(watched, event);
}

InsertionTarget TextTools::focusTarget()
{
    // When no window is active, or the operations window is (for example, because a tool is open
    // there), the window where a followed field was last entered is used instead.
    QWidget* window = QApplication::activeWindow();
    if (!window || window == operations_)
        window = lastEnteredWindow_;
    const auto found = entered_.constFind(window);
    // None when there is no such window, no field was entered in it, or the recorded field is gone
    // (its QPointer is null).
    if (!window || found == entered_.cend() || !found->widget)
        return InsertionTarget::None;
    // Binds the target to this field again, since a field in another window may have taken the
    // same target since then.
    widgets_.insert(found->target, found->widget);
    return canReceive(found->target) ? found->target : InsertionTarget::None;
}

bool TextTools::canReceive(InsertionTarget target) const
{
    const QWidget* widget = widgets_.value(target);
    if (!widget)
        return false;
    const QWidget* window = widget->window();
    // A window the user closed; one that was never shown (a test's) counts as open.
    if (window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return false;
    // A field chosen by the focus must still be in sight in its window (not
    // on a card that gave way to another); a field a button named may sit
    // on a panel the tool itself covers.
    const bool chosenByFocus = target == InsertionTarget::NameLine || target == InsertionTarget::CardField;
    return !chosenByFocus || widget->isVisibleTo(window);
}

void TextTools::openToolFromMenu(Tool tool)
{
    openTool(tool, focusTarget());
}

void TextTools::insertAddress(const QString& address, bool intoProcess)
{
    // The process text is named directly; any other address follows the same focus rule as the
    // menu tools.
    inserter_.setTarget(intoProcess ? InsertionTarget::ProcessText : focusTarget());
    insert(address);
}

void TextTools::openTool(Tool tool, InsertionTarget target)
{
    inserter_.setTarget(target);
    openTool(tool);
}

void TextTools::openTool(Tool tool)
{
    // All panels are hidden first, so only the chosen one is shown.
    operations_->hideAllPanels();
    switch (tool) {
    case Tool::DateTime: {
        // The date tool's starting moment is worked out from the host clock, the target and the
        // receiver's current text.
        const InsertionTarget target = inserter_.target();
        const QDateTime now = workspace_.session().host().now();
        operations_->showPanel(dateTime_, QStringLiteral("Запись даты и времени в текст"));
        dateTime_->prepare(DateTimeTool::startMoment(now, target, targetText(target)));
        break;
    }
    case Tool::SumInWords:
        operations_->showPanel(sumInWords_, QStringLiteral("Запись суммы прописью"));
        sumInWords_->prepare();
        break;
    case Tool::Password:
        operations_->showPanel(password_, QStringLiteral("Генерация пароля"),
                               QStringLiteral("Процесс генерации пароля"));
        password_->prepare();
        break;
    case Tool::Signature:
        operations_->showPanel(signature_, QStringLiteral("Стандартная подпись"));
        signature_->prepare(Signature::text(workspace_.session().catalog().table()));
        break;
    case Tool::Calculator:
        operations_->showPanel(calculator_, QStringLiteral("Калькулятор"), QStringLiteral("Расчет на калькуляторе"));
        calculator_->prepare();
        break;
    }
    // The operations window is presented only after the panel has been shown and prepared.
    operations_->present();
}

void TextTools::insert(const QString& text, bool closeWindow)
{
    // The operations window closes before the receiver is checked and the text is sent.
    if (closeWindow)
        operations_->close();
    // The receiver may have gone while the tool was open.
    if (!canReceive(inserter_.target()))
        inserter_.setTarget(InsertionTarget::None);
    inserter_.insertText(text);
}

QString TextTools::targetText(InsertionTarget target) const
{
    const QWidget* widget = widgets_.value(target);
    // Reads the receiver's text for each of the three edit types. Any other widget, or none, gives
    // an empty string.
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget))
        return memo->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return rich->toPlainText();
    return {};
}

void TextTools::paste(InsertionTarget target, const QString& text, InsertionMode mode)
{
    QWidget* widget = widgets_.value(target);
    // ReplaceAll clears the field first; any other mode inserts at the cursor. A target with no
    // widget, or with one of another type, is left as it is.
    const bool replace = mode == InsertionMode::ReplaceAll;
    // A field the user may not edit keeps its text; the clipboard has it.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (edit->isReadOnly() || !edit->isEnabled())
            return;
        if (replace)
            edit->clear();
        // One line: the line edit would cut the text at its first line break.
        QString line = text;
        // For example, "a\r\nb\nc" becomes "a b c". Replacing "\r\n" first makes it one space
        // instead of two.
        line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        edit->insert(line);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        if (memo->isReadOnly() || !memo->isEnabled())
            return;
        if (replace)
            memo->clear();
        memo->insertPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        if (rich->isReadOnly() || !rich->isEnabled())
            return;
        if (replace)
            rich->clear();
        rich->insertPlainText(text);
    }
}

} // namespace corvane
