/*
 * Builds the events calendar panel: a read-only start date row with two buttons, above a tree that
 * shows the calendar's catalog tree through a model subclass with drawn icons for two images. The
 * panel reacts to the calendar rather than filling the tree itself. Opening or refreshing calls
 * EventsCalendar::open, and the calendar's opened signal then runs showOpened. showOpened puts the
 * panel's own model back if another view swapped its model in, shows the panel in the operations
 * window and unfolds the root one level. Start text changes arrive through startTextChanged, and
 * clicks on tree items reach the calendar's choose only while the tree shows this panel's model.
 */
#include "events_calendar_panel.h"

#include "cards/events_calendar.h"
#include "catalog/tree_node.h"
#include "catalog_tree_model.h"
#include "operations_window.h"
#include "platform/error.h"
#include "platform/host.h"
#include "text_tools.h"
#include "workspace.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

namespace corvane {
namespace {

// Paints the same 16-unit drawing at 16 and 32 pixels. The painter is scaled by side / 16, so at
// 32 one drawing unit becomes two pixels, and both pixmaps go into one icon so Qt can pick the
// closer size.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    for (int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 16.0, side / 16.0);
        draw(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A calendar sheet: red band, two rings, a grid of days.
void calendarSheet(QPainter& p)
{
    // Coordinates are in the 16 by 16 drawing space that drawnIcon scales; the white sheet spans x
    // 1.5 to 14.5 and y 2.5 to 14.5.
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 1.2, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC6, 0x28, 0x28));
    p.drawRect(QRectF(2, 3, 12, 3));
    p.setBrush(QColor(0x50, 0x50, 0x50));
    p.drawRoundedRect(QRectF(4, 1, 1.6, 3.5), 0.8, 0.8);
    p.drawRoundedRect(QRectF(10.4, 1, 1.6, 3.5), 0.8, 0.8);
    p.setBrush(QColor(0x1A, 0x5F, 0xB4));
    // Three rows of four blue cells, stepped 2.6 across and 2.2 down from (3.2, 7.4), so the last
    // cell ends at x 12.6 and y 13.2, inside the sheet.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            p.drawRect(QRectF(3.2 + column * 2.6, 7.4 + row * 2.2, 1.6, 1.4));
    }
}

// An event whose moment has passed: a grey clock with a green tick.
void pastClock(QPainter& p)
{
    // The clock face is centred at (7, 8) with radius 6; the tick at the lower right overlaps its
    // edge and reaches x 15.
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.2));
    p.setBrush(QColor(0xEE, 0xEE, 0xEE));
    p.drawEllipse(QPointF(7, 8), 6, 6);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 8), QPointF(7, 4.5));
    p.drawLine(QPointF(7, 8), QPointF(9.5, 9.2));
    p.setPen(QPen(QColor(0x2E, 0x9E, 0x44), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(9, 12), QPointF(11, 14), QPointF(15, 9.5)}));
}

// The calendar's tree: the catalog tree adapter with the calendar's own
// pictures for the images the catalog does not use.
class CalendarTreeModel : public CatalogTreeModel
{
public:
    using CatalogTreeModel::CatalogTreeModel;

    // Only the decoration role of the two images matched below is replaced; every other role,
    // every other image and any index without a node fall through to the base model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DecorationRole) {
            if (const TreeNode* node = nodeOf(index)) {
                if (node->image() == EventsCalendar::kRootImage)
                    return EventsCalendarPanel::rootIcon();
                if (node->image() == EventsCalendar::kPastImage)
                    return EventsCalendarPanel::pastIcon();
            }
        }
        return CatalogTreeModel::data(index, role);
    }
};

} // namespace

QIcon EventsCalendarPanel::rootIcon()
{
    // A function-local static, so the pixmaps are drawn once, on the first call, and later calls
    // return that same icon.
    static const QIcon icon = drawnIcon(calendarSheet);
    return icon;
}

QIcon EventsCalendarPanel::pastIcon()
{
    static const QIcon icon = drawnIcon(pastClock);
    return icon;
}

EventsCalendarPanel::EventsCalendarPanel(Workspace& workspace, OperationsWindow* operations, TextTools* tools,
                                         QWidget* parent)
    : QWidget(parent), workspace_(workspace), calendar_(workspace.eventsCalendar()), operations_(operations),
      tools_(tools)
{
    setObjectName(QStringLiteral("Panel12"));

    startLabel_ = new QLabel(EventsCalendar::kStartLabel, this);
    startLabel_->setObjectName(QStringLiteral("StaticText6"));
    start_ = new QLineEdit(this);
    start_->setObjectName(QStringLiteral("Edit3"));
    start_->setReadOnly(true);
    startLabel_->setBuddy(start_);
    // The field is filled here and afterwards only from startTextChanged; being read-only, it
    // changes through the date and time tool.
    start_->setText(calendar_.startText());
    changeStart_ = new QToolButton(this);
    changeStart_->setObjectName(QStringLiteral("SpeedButton56"));
    changeStart_->setIcon(rootIcon());
    changeStart_->setIconSize(QSize(20, 20));
    changeStart_->setToolTip(QStringLiteral("Дата/Время"));
    changeStart_->setAccessibleName(QStringLiteral("Дата/Время"));
    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("SpeedButton12"));
    refresh_->setText(QStringLiteral("Обновить"));
    refresh_->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto* startRow = new QHBoxLayout;
    startRow->setSpacing(4);
    startRow->addWidget(start_, 1);
    startRow->addWidget(changeStart_);
    startRow->addSpacing(8);
    startRow->addWidget(refresh_);

    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("TreeView3"));
    tree_->setAccessibleName(QStringLiteral("События по дням"));
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setMinimumSize(340, 300);
    // The model is parented to the panel, so it stays alive while the shared tree shows another
    // view's model and can be put back in showOpened.
    model_ = new CalendarTreeModel(calendar_.tree(), this);
    tree_->setModel(model_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(4);
    layout->addWidget(startLabel_);
    layout->addLayout(startRow);
    layout->addSpacing(4);
    layout->addWidget(tree_, 1);

    connect(&calendar_, &EventsCalendar::startTextChanged, start_, &QLineEdit::setText);
    connect(&calendar_, &EventsCalendar::opened, this, &EventsCalendarPanel::showOpened);
    connect(tree_, &QTreeView::clicked, this, &EventsCalendarPanel::nodeClicked);
    connect(changeStart_, &QToolButton::clicked, this, &EventsCalendarPanel::changeStartDate);
    connect(refresh_, &QToolButton::clicked, this, &EventsCalendarPanel::refresh);

    // Registers the start field as the events-from insertion target that changeStartDate later
    // asks the tool to fill.
    if (tools_)
        tools_->setTarget(InsertionTarget::EventsFrom, start_);
    if (operations_)
        operations_->addPanel(this);
}

void EventsCalendarPanel::open()
{
    calendar_.open();
}

void EventsCalendarPanel::refresh()
{
    // Unlike open, which lets Error reach its caller, the refresh button reports the failure
    // through the host's error display.
    try {
        calendar_.open();
    } catch (const Error& error) {
        workspace_.session().host().showError(error.message());
    }
}

void EventsCalendarPanel::setEventsControlsVisible(bool visible)
{
    for (QWidget* control : std::initializer_list<QWidget*>{startLabel_, start_, changeStart_, refresh_})
        control->setVisible(visible);
}

void EventsCalendarPanel::addBelowTree(QWidget* widget)
{
    layout()->addWidget(widget);
}

// Runs on the calendar's opened signal.
void EventsCalendarPanel::showOpened()
{
    // If another view put its own model into the tree, the calendar's model and the start controls
    // are restored before the panel is shown.
    if (tree_->model() != model_) {
        tree_->setModel(model_);
        setEventsControlsVisible(true);
    }
    emit eventsModeShown();
    if (operations_) {
        operations_->hideAllPanels();
        operations_->showPanel(this, EventsCalendar::kCaption, EventsCalendar::kStatus);
    }
    // The root open one level: the days show, their events stay folded.
    tree_->collapseAll();
    // Row 0 at the top level is taken as the root node.
    const QModelIndex root = model_->index(0, 0);
    tree_->expand(root);
    tree_->setCurrentIndex(root);
    tree_->scrollTo(root);
    if (operations_)
        operations_->present();
}

void EventsCalendarPanel::nodeClicked(const QModelIndex& index)
{
    // Clicks made while another view's model is in the tree belong to that view, so they are not
    // passed to the calendar.
    if (index.model() != model_)
        return;
    calendar_.choose(CatalogTreeModel::nodeOf(index));
}

void EventsCalendarPanel::changeStartDate()
{
    // Without tools the button does nothing; with them the chosen date goes to the events-from
    // target registered in the constructor.
    if (tools_)
        tools_->openTool(TextTools::Tool::DateTime, InsertionTarget::EventsFrom);
}

} // namespace corvane
