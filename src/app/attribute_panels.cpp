/*
 * Builds the two associative-attribute panels and ties them to AssociativeAttribute and the
 * attachment window state. AttributePanel pushes each edit of group, name and description into the
 * attributes object and marks the attachment window edited. Its refresh copies the object's state
 * back into the widgets with filling_ set, so those writes are not sent back again.
 * AttributeSearchPanel builds its check tree from checkTree() each time searchOpened fires;
 * checkTreeChanged after that only repaints the tick icons of the items already built. Both panels
 * run commands through a local run helper that sends an Error to the host's error box, and both
 * turn Escape into a click on their cancel button.
 */
#include "attribute_panels.h"

#include "cards/attachment_window_state.h"
#include "control/associative_attribute.h"
#include "dialog_buttons.h"
#include "icon_painting.h"
#include "operations_window.h"
#include "panel_texts.h"
#include "platform/error.h"
#include "platform/host.h"
#include "workspace.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane {
namespace {

// kGroupRole holds a name item's group index, and -1 on the root and group items; toggle uses the
// -1 to ignore clicks on those. kNameRole holds the name's index within its group.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

// The buddy link means the label's shortcut moves focus to the field it names.
QLabel* caption(const QString& text, const char* name, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    label->setWordWrap(true);
    return label;
}

// The half-pixel corners put the one-pixel outline on whole pixels. Drawn alone it is the unticked
// icon, and it is the base of the ticked one.
void box(QPainter& p)
{
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
}

// The brush is cleared so the check polyline is drawn as a stroke only, not filled.
void ticked(QPainter& p)
{
    box(p);
    p.setPen(QPen(icons::kBadgeGreen, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(7.3, 10.5), QPointF(11.5, 5)}));
}

// The folder-coloured tag with a white hole marks the root and the group items of the check tree.
void tag(QPainter& p)
{
    p.setPen(QPen(icons::kFolderEdge, 1));
    p.setBrush(icons::kFolderBody);
    p.drawPolygon(QPolygonF({QPointF(1.5, 8), QPointF(7.5, 2), QPointF(14.5, 2), QPointF(14.5, 9), QPointF(8.5, 15)}));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(10.5, 4, 2.5, 2.5));
}

// Turns each line feed into CR LF, so "a\nb" becomes "a\r\nb". The text is taken by value, so
// replace changes only the copy.
QString crlf(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

// --- Panel8 ---------------------------------------------------------------------------------

AttributePanel::AttributePanel(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), attributes_(workspace.attributes()), window_(workspace.attachmentWindow())
{
    setObjectName(QStringLiteral("Panel8"));
    auto* heading = new QLabel(AssociativeAttribute::kHeading, this);
    heading->setObjectName(QStringLiteral("StaticText11"));
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("ComboBox1"));
    group_->setEditable(true);
    // With NoInsert, typed text is never added to the list; the choices come only from
    // attributes_.
    group_->setInsertPolicy(QComboBox::NoInsert);
    group_->setAccessibleName(QStringLiteral("Группа признака"));
    // Leaving the group's line edit refreshes the name choices; the handling is in eventFilter.
    group_->lineEdit()->installEventFilter(this);
    name_ = new QComboBox(this);
    name_->setObjectName(QStringLiteral("ComboBox2"));
    name_->setEditable(true);
    name_->setInsertPolicy(QComboBox::NoInsert);
    name_->setAccessibleName(QStringLiteral("Наименование признака"));
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("Memo11"));
    description_->setAccessibleName(QStringLiteral("Описание признака"));
    // Tab moves to the next field instead of typing a tab into the description.
    description_->setTabChangesFocus(true);

    const DialogButtons buttons =
        DialogButtons::make(this, QStringLiteral("SpeedButton47"), QStringLiteral("SpeedButton46"), false);
    // Only cancel is kept, so Escape can click it.
    cancel_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(heading);
    layout->addWidget(caption(AssociativeAttribute::kGroupLabel, "Label6", group_, this));
    layout->addWidget(group_);
    layout->addWidget(caption(AssociativeAttribute::kNameLabel, "Label7", name_, this));
    layout->addWidget(name_);
    layout->addWidget(caption(AssociativeAttribute::kDescriptionLabel, "Label8", description_, this));
    layout->addWidget(description_, 1);
    layout->addLayout(buttons.row);

    connect(group_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Changes made by refresh itself arrive here with filling_ set and are dropped. Only the
        // user's typing reaches attributes_ and marks the window edited.
        if (filling_)
            return;
        attributes_.setGroup(text);
        window_.markEdited();
    });
    // Picking from the list is leaving the box as far as the names go.
    connect(group_, &QComboBox::activated, this,
            [this] { run([this] { attributes_.operation(AssociativeAttribute::RefreshNames); }); });
    connect(name_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (filling_)
            return;
        attributes_.setName(text);
        window_.markEdited();
    });
    // Picking a name and finishing the edit (Return or losing focus) both look up the description
    // for that name.
    connect(name_, &QComboBox::activated, this,
            [this] { run([this] { attributes_.operation(AssociativeAttribute::LookUpDescription); }); });
    connect(name_->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { run([this] { attributes_.operation(AssociativeAttribute::LookUpDescription); }); });
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        if (filling_)
            return;
        // The stored description uses CR LF line ends.
        attributes_.setDescription(crlf(description_->toPlainText()));
        window_.markEdited();
    });
    connect(buttons.ok, &QPushButton::clicked, this, [this] { run([this] { attributes_.ok(); }); });
    connect(buttons.cancel, &QPushButton::clicked, this, [this] {
        window_.setOkOperation(0);
        window_.close();
    });
    // Refresh follows both the attribute state and the window state, because it depends on which
    // panel the window shows.
    connect(&attributes_, &AssociativeAttribute::changed, this, &AttributePanel::refresh);
    connect(&window_, &AttachmentWindowState::changed, this, &AttributePanel::refresh);
    refresh();
}

void AttributePanel::run(const std::function<void()>& command)
{
    // Only Error is caught and shown; any other exception passes on to the caller.
    try {
        command();
    } catch (const Error& error) {
        workspace_.session().host().showError(error.message());
    }
}

void AttributePanel::refresh()
{
    // The panel refills only while the window shows the Attribute panel; otherwise the widgets
    // keep what they last showed.
    if (window_.panel() != AttachmentPanel::Attribute)
        return;
    // filling_ stays set for the whole refill, so the change signals fired by clear, addItems,
    // setEditText and setPlainText are not written back.
    filling_ = true;
    // The list is rebuilt only when its items differ from the choices, and the edit text is set
    // only when it differs. Typing that already matches the state is left alone. When choices
    // change from [A] to [A,B] while "Ab" is typed, clear empties the edit text, and setEditText
    // then puts "Ab" back.
    const auto fillBox = [](QComboBox* box, const QStringList& choices, const QString& text) {
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        if (shown != choices) {
            box->clear();
            box->addItems(choices);
        }
        if (box->currentText() != text)
            box->setEditText(text);
    };
    fillBox(group_, attributes_.groupChoices(), attributes_.group());
    fillBox(name_, attributes_.nameChoices(), attributes_.name());
    const QString description = displayText(attributes_.description());
    // The text is replaced only when it differs, so an edit that already matches keeps its cursor.
    if (description_->toPlainText() != description)
        description_->setPlainText(description);
    filling_ = false;
}

bool AttributePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Each focus-out of the group's line edit refreshes the name list. The event is still passed
    // on.
    if (watched == group_->lineEdit() && event->type() == QEvent::FocusOut)
        run([this] { attributes_.operation(AssociativeAttribute::RefreshNames); });
    return QWidget::eventFilter(watched, event);
}

void AttributePanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape takes the same path as clicking "Отмена".
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- Panel13 ---------------------------------------------------------------------------------

QIcon AttributeSearchPanel::tickedIcon()
{
    // The icon is painted once, on the first call, and the same icon is returned after that.
    static const QIcon icon = icons::makeIcon(ticked);
    return icon;
}

QIcon AttributeSearchPanel::untickedIcon()
{
    static const QIcon icon = icons::makeIcon(box);
    return icon;
}

QIcon AttributeSearchPanel::groupIcon()
{
    static const QIcon icon = icons::makeIcon(tag);
    return icon;
}

AttributeSearchPanel::AttributeSearchPanel(Workspace& workspace, OperationsWindow* operations, QWidget* parent)
    : QWidget(parent), workspace_(workspace), attributes_(workspace.attributes()), operations_(operations)
{
    setObjectName(QStringLiteral("Panel13"));
    auto* prompt = new QLabel(AssociativeAttribute::kSearchPrompt, this);
    prompt->setObjectName(QStringLiteral("StaticText7"));
    // Without auto-fill the label would not paint the yellow Window colour.
    prompt->setAutoFillBackground(true);
    QPalette yellow = prompt->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    yellow.setColor(QPalette::WindowText, Qt::black);
    prompt->setPalette(yellow);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeView4"));
    tree_->setHeaderHidden(true);
    tree_->setAccessibleName(QStringLiteral("Признаки"));
    // The filter on the tree lets Space tick items.
    tree_->installEventFilter(this);
    auto* search = new QPushButton(QStringLiteral("Поиск"), this);
    search->setObjectName(QStringLiteral("SpeedButton57"));
    auto* clear = new QPushButton(QStringLiteral("Снять отм."), this);
    clear->setObjectName(QStringLiteral("SpeedButton59"));
    clear->setAccessibleName(QStringLiteral("Снять отметки поиска"));
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("SpeedButton58"));
    auto* row = new QHBoxLayout;
    row->addWidget(search);
    row->addWidget(clear);
    row->addStretch();
    row->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(prompt);
    layout->addWidget(tree_, 1);
    layout->addLayout(row);

    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { toggle(item); });
    connect(search, &QPushButton::clicked, this,
            [this] { run([this] { attributes_.operation(AssociativeAttribute::RunSearch); }); });
    connect(clear, &QPushButton::clicked, this, [this] { run([this] { attributes_.clearMarks(); }); });
    // With no operations window, "Отмена" does nothing.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (operations_)
            operations_->close();
    });
    // Opening the search rebuilds the tree; a tick change only updates the icons.
    connect(&attributes_, &AssociativeAttribute::searchOpened, this, &AttributeSearchPanel::showOpened);
    connect(&attributes_, &AssociativeAttribute::checkTreeChanged, this, &AttributeSearchPanel::updateTicks);
    if (operations_)
        operations_->addPanel(this);
}

void AttributeSearchPanel::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const Error& error) {
        workspace_.session().host().showError(error.message());
    }
}

void AttributeSearchPanel::rebuild()
{
    // The tree is built from scratch: one root, then a group item per group, then a name item per
    // name. For example, the second name of the third group stores group 2 and name 1.
    tree_->clear();
    auto* root = new QTreeWidgetItem(tree_, {AssociativeAttribute::kRootText});
    root->setIcon(0, groupIcon());
    root->setData(0, kGroupRole, -1);
    const auto& groups = attributes_.checkTree();
    QList<QTreeWidgetItem*> groupItems;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        auto* groupItem = new QTreeWidgetItem(root, {groups[g].text});
        groupItem->setIcon(0, groupIcon());
        groupItem->setData(0, kGroupRole, -1);
        for (std::size_t n = 0; n < groups[g].names.size(); ++n) {
            auto* nameItem = new QTreeWidgetItem(groupItem, {groups[g].names[n].text});
            nameItem->setData(0, kGroupRole, int(g));
            nameItem->setData(0, kNameRole, int(n));
        }
    }
    // Ticks are applied once the items exist. All items are collapsed, then only the root is
    // expanded, so the groups show and the names stay folded. The root is made current for the
    // keyboard.
    updateTicks();
    tree_->collapseAll();
    tree_->expandItem(root);
    tree_->setCurrentItem(root);
}

void AttributeSearchPanel::updateTicks()
{
    const auto& groups = attributes_.checkTree();
    // The root is the only top-level item; before the first rebuild there is none, and nothing is
    // updated.
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    if (!root)
        return;
    // Both bounds are checked, so a check tree whose size differs from the built tree never
    // indexes past either one; items beyond it keep their icons.
    for (int g = 0; g < root->childCount() && std::size_t(g) < groups.size(); ++g) {
        QTreeWidgetItem* groupItem = root->child(g);
        for (int n = 0; n < groupItem->childCount() && std::size_t(n) < groups[std::size_t(g)].names.size(); ++n) {
            const bool on = groups[std::size_t(g)].names[std::size_t(n)].ticked;
            QTreeWidgetItem* item = groupItem->child(n);
            item->setIcon(0, on ? tickedIcon() : untickedIcon());
            // The tick state goes into the accessible description, because on screen it shows only
            // as an icon.
            item->setData(0, Qt::AccessibleDescriptionRole,
                          on ? QStringLiteral("отмечен") : QStringLiteral("не отмечен"));
        }
    }
}

void AttributeSearchPanel::toggle(QTreeWidgetItem* item)
{
    // A null item, which Space can send when nothing is current, and the root and group items are
    // ignored. This method does not touch the icons.
    if (!item || item->data(0, kGroupRole).toInt() < 0)
        return;
    attributes_.toggle(item->data(0, kGroupRole).toInt(), item->data(0, kNameRole).toInt());
}

void AttributeSearchPanel::showOpened()
{
    // Each opening rebuilds the tree, hides the operations window's other panels, shows this one
    // under the search caption and presents the window. Focus goes to the tree even with no
    // operations window.
    rebuild();
    if (operations_) {
        operations_->hideAllPanels();
        operations_->showPanel(this, AssociativeAttribute::kSearchCaption);
        operations_->present();
    }
    tree_->setFocus();
}

bool AttributeSearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Space ticks from the keyboard as a click does with the mouse.
    if (watched == tree_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        toggle(tree_->currentItem());
        // Returning true consumes the Space, so the tree does not also act on it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AttributeSearchPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvane
