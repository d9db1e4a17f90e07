/*
 * Shows the card editor's state in a parent path label, a name line, the client or the group card
 * panel and a hidden buffer, and forwards every user edit to the tree editor or card editor. Core
 * signals drive the show methods, which fill widgets under a ControlsLiveOff guard on the session,
 * while the edit handlers forward a change only when session_.controlsLive() holds. When the core
 * stores a value that differs from what was typed, the handler writes the stored value back and
 * keeps the caret near where it was. An event filter on the name line and three fields handles
 * focus loss, select-all on entry and the digit-only member limit.
 */
#include "card_area.h"

#include "card_layout.h"
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "client_card_panel.h"
#include "group_card_panel.h"
#include "labeled_edit.h"
#include "workspace.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace corvane {

namespace {

// A two-line name "A\r\nB" is shown as "A\nB" and turned back into "A\r\nB" when read, so the
// record keeps its CR LF.
const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");

// Focus that moves to a context menu or another window does not leave the
// control in the user's sense.
bool leavesControl(const QEvent* event)
{
    // Example: the right-click that opens the shared menu gives PopupFocusReason and is ignored,
    // while Tab or a click on another control counts as leaving.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// Selecting on focus-in is undone by the click that gave the focus; after
// the click has been handled it sticks.
template <typename Edit> void selectAllLater(Edit* edit)
{
    // The zero-delay shot runs once the current event, such as the focusing click, has been
    // handled; tying it to edit drops the call if the widget is gone first.
    QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
}

} // namespace

// The three core objects are taken from the workspace by reference and must outlive this widget.
// connectFields() must run before showCard(), which writes through fields_, filled only there.
CardArea::CardArea(Workspace& workspace, QMenu* textMenu, QWidget* parent)
    : QWidget(parent), session_(workspace.session()), editor_(workspace.editor()), card_(workspace.card()),
      textMenu_(textMenu)
{
    setObjectName(QStringLiteral("CardArea"));
    buildLayout();
    connectFields();
    connectCore();
    showCard();
    // recordOfNode() turns the selected node into its record number; showName() treats 0 as no
    // element.
    showName(Catalog::recordOfNode(session_.catalog().tree().selected()));
}

QPlainTextEdit* CardArea::nameLine() const
{
    return nameLine_;
}

void CardArea::buildLayout()
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    parentPath_ = new QLabel(this);
    parentPath_->setObjectName(QStringLiteral("Label4"));
    QPalette grey = parentPath_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x50, 0x60, 0x70));
    parentPath_->setPalette(grey);
    column->addWidget(parentPath_);

    nameLine_ = new QPlainTextEdit(this);
    nameLine_->setObjectName(QStringLiteral("Memo1"));
    QFont bold = nameLine_->font();
    bold.setBold(true);
    bold.setPointSize(10);
    nameLine_->setFont(bold);
    nameLine_->setLineWrapMode(QPlainTextEdit::NoWrap);
    nameLine_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nameLine_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height allows a line and no more, so frame and margins stay thin.
    nameLine_->setFrameShape(QFrame::Box);
    nameLine_->setLineWidth(1);
    QPalette border = nameLine_->palette();
    border.setColor(QPalette::WindowText, QColor(0xb0, 0xc4, 0xd0));
    nameLine_->setPalette(border);
    nameLine_->document()->setDocumentMargin(1);
    // A name may have several lines (Enter), but Tab leaves the line as in
    // every other field.
    nameLine_->setTabChangesFocus(true);
    // The filter selects a name starting with "<" on entry and runs leaveNameLine() when the user
    // leaves.
    nameLine_->installEventFilter(this);
    nameLine_->setAccessibleName(QStringLiteral("Наименование элемента"));
    column->addWidget(nameLine_);

    // The card panels cover the buffer in the same cell: it carries the card
    // lines but is never seen.
    auto* cards = new QGridLayout;
    cards->setContentsMargins(0, 4, 0, 0);
    buffer_ = new QPlainTextEdit(this);
    buffer_->setObjectName(QStringLiteral("Memo2"));
    buffer_->setLineWrapMode(QPlainTextEdit::NoWrap);
    buffer_->setFocusPolicy(Qt::NoFocus);
    buffer_->setAccessibleName(QStringLiteral("Текст карточки"));
    clientCard_ = new ClientCardPanel(this);
    groupCard_ = new GroupCardPanel(this);
    cards->addWidget(buffer_, 0, 0);
    cards->addWidget(clientCard_, 0, 0);
    cards->addWidget(groupCard_, 0, 0);
    buffer_->lower();
    column->addLayout(cards, 1);

    // The viewport is passed as the surface because a scroll area reports the menu's click point
    // in viewport coordinates.
    useTextMenu(nameLine_, nameLine_->viewport());
    useTextMenu(buffer_, buffer_->viewport());
    useTextMenu(clientCard_->memo(), clientCard_->memo()->viewport());
    useTextMenu(groupCard_->memo(), groupCard_->memo()->viewport());
}

// With no menu, the widget keeps Qt's default context menu. Otherwise a right-click focuses the
// widget, if it takes focus, and pops up the shared menu at the click point.
void CardArea::useTextMenu(QWidget* widget, QWidget* surface)
{
    if (!textMenu_)
        return;
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, [this, widget, surface](const QPoint& at) {
        // The menu's commands act on the focused control.
        if (widget->focusPolicy() != Qt::NoFocus)
            widget->setFocus(Qt::PopupFocusReason);
        textMenu_->popup(surface->mapToGlobal(at));
    });
}

// Registers every card field by its number in fields_, gives it the text menu and routes its edits
// and its button to the card editor.
void CardArea::connectFields()
{
    QList<LabeledEdit*> all = clientCard_->fields();
    all << groupCard_->fields();
    for (LabeledEdit* labeled : all) {
        const int k = labeled->number();
        QLineEdit* edit = labeled->edit();
        // A field is as long as the card holds it: a line edit's default
        // limit would cut a longer one, and the next keystroke store the cut.
        edit->setMaxLength(std::numeric_limits<int>::max());
        // at() throws std::out_of_range for a number beyond the array's kFieldCount + 1 slots.
        fields_.at(std::size_t(k)) = edit;
        useTextMenu(edit, edit);
        connect(edit, &QLineEdit::textChanged, this,
                [this, k, edit](const QString& text) { fieldEdited(k, edit, text); });
        // The field number comes with the signal, so the same lambda form serves every button.
        connect(labeled, &LabeledEdit::buttonClicked, this, [this](int field) { card_.openFieldAddress(field); });
    }
    // Only these three fields get the filter: Patronymic and GroupFullName to build a name on
    // leaving, MemberLimit to take digits only.
    for (const auto k : {CardEditor::Patronymic, CardEditor::GroupFullName, CardEditor::MemberLimit})
        fields_.at(k)->installEventFilter(this);
    useTextMenu(groupCard_->memberCount(), groupCard_->memberCount());

    // Memo changes, including those raised by setPlainText() in showCard(), are passed straight to
    // the card editor.
    connect(clientCard_->memo(), &QPlainTextEdit::textChanged, this,
            [this] { card_.setClientText(clientCard_->memo()->toPlainText()); });
    connect(groupCard_->memo(), &QPlainTextEdit::textChanged, this,
            [this] { card_.setGroupText(groupCard_->memo()->toPlainText()); });
    connect(nameLine_, &QPlainTextEdit::textChanged, this, &CardArea::nameLineEdited);
}

void CardArea::connectCore()
{
    connect(&session_, &Session::elementShown, this, &CardArea::showName);
    connect(&card_, &CardEditor::cardLoaded, this, &CardArea::showCard);
    connect(&card_, &CardEditor::fieldsFilled, this, &CardArea::showFilledFields);
    connect(&card_, &CardEditor::memberCountChanged, this, &CardArea::showMemberCount);
    connect(&editor_, &TreeEditor::newElementNamed, this, &CardArea::selectWholeName);
    // A move changes where the shown element stands, and so its path.
    connect(&editor_, &TreeEditor::nodePlaced, this, [this](TreeNode* node) {
        // Only a move of the node now on the card changes the shown path; null and other nodes are
        // ignored.
        if (node && node == card_.shownNode())
            parentPath_->setText(CardEditor::parentPath(node));
    });
}

// Forwards one field's text to the card editor and, if the editor stored something else, writes
// that back with the caret clamped to the new length: a caret at 12 in text stored as 8 characters
// ends at 8.
void CardArea::fieldEdited(int k, QLineEdit* edit, const QString& text)
{
    if (!session_.controlsLive())
        return;
    card_.setField(k, text);
    // The core keeps a field on one line; the widget shows what is stored.
    const QString& stored = card_.field(k);
    if (stored == text)
        return;
    // The guard wraps the write-back, whose textChanged comes back into this handler.
    ControlsLiveOff off(session_);
    const int caret = edit->cursorPosition();
    edit->setText(stored);
    edit->setCursorPosition(std::min(caret, int(stored.size())));
}

// --- name line ----------------------------------------------------------

QString CardArea::nameLineText() const
{
    return nameLine_->toPlainText().replace(kLf, kCrLf);
}

// Record 0, or no selected node, clears the line; otherwise the record's name is shown with LF
// breaks and the line resized to fit it.
void CardArea::showName(int record)
{
    ControlsLiveOff off(session_);
    if (record == 0 || !session_.catalog().tree().selected()) {
        nameLine_->clear();
        return;
    }
    // name is a copy, so the replace() below changes only the shown text, not the table.
    QString name = session_.catalog().table()[record].name;
    nameLine_->setPlainText(name.replace(kCrLf, kLf));
    sizeNameLine();
}

// Resizes on every change, fills included, but passes the name to the tree editor only while
// controls are live, for the node the card shows.
void CardArea::nameLineEdited()
{
    sizeNameLine();
    if (session_.controlsLive())
        editor_.setNameFromNameLine(card_.shownNode(), nameLineText());
}

void CardArea::sizeNameLine()
{
    // The height is worked out from the CR LF text and the font's point size; a result of 0 or
    // less leaves the line's height as it is.
    const int height = CardEditor::nameLineHeight(nameLineText(), QFontInfo(nameLine_->font()).pointSize());
    if (height > 0)
        nameLine_->setFixedHeight(height);
}

void CardArea::selectWholeName()
{
    nameLine_->setFocus(Qt::OtherFocusReason);
    nameLine_->selectAll();
}

// The tree editor gets the final text and answers with what should be shown; only a different
// answer rewrites the line, under the guard, and resizes it.
void CardArea::leaveNameLine()
{
    const QString text = nameLineText();
    const QString shown = editor_.leaveNameLine(card_.shownNode(), text);
    if (shown == text)
        return;
    ControlsLiveOff off(session_);
    nameLine_->setPlainText(shown);
    sizeNameLine();
}

void CardArea::nameFromCard(bool client)
{
    const QString current = nameLineText();
    // An empty result leaves the name line unchanged.
    const auto name = client ? card_.nameFromClientFields(current) : card_.nameFromGroupField(current);
    // The name line's change handler stores the name in the record.
    if (name)
        nameLine_->setPlainText(QString(*name).replace(kCrLf, kLf));
}

// --- card ---------------------------------------------------------------

void CardArea::showCard()
{
    // Fills fields 1 to kFieldCount, both memos, the buffer and the member count, shows exactly
    // one of the two panels and sets the path from the selected node.
    ControlsLiveOff off(session_);
    for (int k = 1; k <= CardEditor::kFieldCount; ++k) {
        fields_.at(std::size_t(k))->setText(card_.field(k));
        // Caret 0 shows the start of a value longer than the field.
        fields_.at(std::size_t(k))->setCursorPosition(0);
    }
    // setPlainText leaves the caret at the start, where the card wants it.
    clientCard_->memo()->setPlainText(card_.clientText());
    groupCard_->memo()->setPlainText(card_.groupText());
    showBuffer();
    showMemberCount();
    clientCard_->setVisible(card_.showsClientCard());
    groupCard_->setVisible(!card_.showsClientCard());
    parentPath_->setText(CardEditor::parentPath(session_.catalog().tree().selected()));
}

void CardArea::showFilledFields(const QList<int>& fields)
{
    ControlsLiveOff off(session_);
    for (const int k : fields) {
        // Numbers outside 1 to kFieldCount are skipped, so fields_.at() is never given one.
        if (k < 1 || k > CardEditor::kFieldCount)
            continue;
        fields_.at(std::size_t(k))->setText(card_.field(k));
        fields_.at(std::size_t(k))->setCursorPosition(0);
    }
    showBuffer();
}

void CardArea::showBuffer()
{
    // Buffer lines are joined with LF for display.
    buffer_->setPlainText(card_.buffer().join(kLf));
}

void CardArea::showMemberCount()
{
    QLineEdit* count = groupCard_->memberCount();
    // The count is shown with a red base over the limit and white otherwise, and also kept in the
    // dynamic property overLimit.
    count->setText(QString::number(card_.memberCount()));
    const bool over = card_.memberCountOverLimit();
    QPalette colours = count->palette();
    colours.setColor(QPalette::Base, over ? QColor(Qt::red) : QColor(Qt::white));
    count->setPalette(colours);
    count->setProperty("overLimit", over);
}

// --- focus and keys -------------------------------------------------------

bool CardArea::isRejectedLimitKey(const QKeyEvent& key)
{
    // Shortcuts, navigation and Delete are no typed characters.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Delete and Tab pass, so the field can be cleared and left.
    if (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        return false;
    const QString text = key.text();
    // Keys with no text, such as arrows, pass.
    if (text.isEmpty())
        return false;
    // Only a single character from 0 to 9 gets through: "7" passes, "a" or "-" is discarded.
    return !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'));
}

// Returns true only for a discarded member-limit key; every other event goes on to normal handling
// after any side effect.
bool CardArea::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == nameLine_) {
        // A name starting with "<" is selected whole on entry, so typing replaces it.
        if (type == QEvent::FocusIn && nameLine_->toPlainText().startsWith(QLatin1Char('<')))
            selectAllLater(nameLine_);
        else if (type == QEvent::FocusOut && leavesControl(event))
            leaveNameLine();
    } else if (watched == fields_.at(CardEditor::MemberLimit)) {
        if (type == QEvent::FocusIn)
            selectAllLater(fields_.at(CardEditor::MemberLimit));
        else if (type == QEvent::KeyPress && isRejectedLimitKey(*static_cast<QKeyEvent*>(event)))
            return true;
    } else if (type == QEvent::FocusOut && leavesControl(event)) {
        // Leaving Patronymic builds the name from the client fields, leaving GroupFullName from
        // the group field.
        if (watched == fields_.at(CardEditor::Patronymic))
            nameFromCard(true);
        else if (watched == fields_.at(CardEditor::GroupFullName))
            nameFromCard(false);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvane
