/*
 * Shows a tree of planned works inside the events calendar panel, borrowing that panel's tree view
 * instead of owning one. When WorksView emits opened, the tree gets a model that paints the
 * controlled and pending images as drawn icons, the events controls are hidden, a legend is shown
 * and the operations window is presented. The panel's eventsModeShown signal undoes the legend and
 * tells WorksView the view was left. A click on the works model selects that node and runs the
 * OpenViewed operation, and Escape on the panel or its tree closes the operations window.
 */
#include "works_view_panel.h"

#include "catalog/tree_node.h"
#include "catalog_tree_model.h"
#include "control/planned_work.h"
#include "control/works_view.h"
#include "events_calendar_panel.h"
#include "icon_painting.h"
#include "operations_window.h"
#include "platform/error.h"
#include "platform/host.h"
#include "workspace.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTreeView>

namespace corvane {
namespace {

// A sheet with a tick (controlled) or an hourglass (requires control).
void sheet(QPainter& p)
{
    // The half-pixel corners put the 1-pixel grey outline on whole pixels when the icon is drawn
    // unscaled.
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 10, 13));
}

void controlled(QPainter& p)
{
    sheet(p);
    p.setPen(QPen(QColor(0x2E, 0x9E, 0x44), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With no brush, the tick polyline is stroked only and never filled.
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(5, 8.5), QPointF(7.3, 11), QPointF(12.5, 4.5)}));
}

void pending(QPainter& p)
{
    sheet(p);
    p.setPen(QPen(QColor(0xC6, 0x28, 0x28), 1.2));
    p.setBrush(QColor(0xF4, 0xB4, 0x00));
    // The six points trace two triangles meeting at (7.5, 8), which gives an hourglass filled
    // amber with a red edge.
    p.drawPolygon(QPolygonF(
        {QPointF(5, 3.5), QPointF(10, 3.5), QPointF(7.5, 8), QPointF(10, 12.5), QPointF(5, 12.5), QPointF(7.5, 8)}));
}

// Only the decoration role of nodes with the two works images is replaced here; every other role
// and every other image is answered by CatalogTreeModel.
class WorksTreeModel : public CatalogTreeModel
{
public:
    using CatalogTreeModel::CatalogTreeModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DecorationRole) {
            if (const TreeNode* node = nodeOf(index)) {
                if (node->image() == WorksView::kControlledImage)
                    return WorksViewPanel::controlledIcon();
                if (node->image() == WorksView::kPendingImage)
                    return WorksViewPanel::pendingIcon();
            }
        }
        return CatalogTreeModel::data(index, role);
    }
};

QLabel* legendPicture(const char* name, const QIcon& icon, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(icon.pixmap(16, 16));
    return label;
}

} // namespace

QIcon WorksViewPanel::controlledIcon()
{
    // As a function-local static, the icon is painted once on the first call, and every later call
    // returns that same icon.
    static const QIcon icon = icons::makeIcon(controlled);
    return icon;
}

QIcon WorksViewPanel::pendingIcon()
{
    static const QIcon icon = icons::makeIcon(pending);
    return icon;
}

WorksViewPanel::WorksViewPanel(Workspace& workspace, EventsCalendarPanel& panel, OperationsWindow* operations,
                               QObject* parent)
    : QObject(parent), workspace_(workspace), panel_(panel), operations_(operations)
{
    WorksView& view = workspace_.worksView();
    // The model is parented to this object but is not put on the tree yet; showOpened installs it
    // when a view opens.
    model_ = new WorksTreeModel(view.tree(), this);

    // The legend is a child of the calendar panel, placed below its tree and kept hidden until the
    // works view opens.
    legend_ = new QWidget(&panel_);
    legend_->setObjectName(QStringLiteral("worksLegend"));
    auto* row = new QHBoxLayout(legend_);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(4);
    row->addWidget(legendPicture("Image14", controlledIcon(), legend_));
    auto* controlledText = new QLabel(WorksView::kControlledLegend, legend_);
    controlledText->setObjectName(QStringLiteral("Label12"));
    row->addWidget(controlledText);
    row->addWidget(legendPicture("Image15", pendingIcon(), legend_));
    auto* pendingText = new QLabel(WorksView::kPendingLegend, legend_);
    pendingText->setObjectName(QStringLiteral("Label13"));
    row->addWidget(pendingText);
    row->addStretch();
    legend_->hide();
    panel_.addBelowTree(legend_);

    connect(&view, &WorksView::opened, this, &WorksViewPanel::showOpened);
    // The calendar switching back to its events mode counts as leaving the works view.
    connect(&panel_, &EventsCalendarPanel::eventsModeShown, this, &WorksViewPanel::leave);
    connect(panel_.treeView(), &QTreeView::clicked, this, [this](const QModelIndex& index) {
        // TreeView3Click: a work node opens the work; the calendar's own
        // model takes its clicks itself.
        if (index.model() != model_)
            return;
        const TreeNode* node = CatalogTreeModel::nodeOf(index);
        // Nodes whose data is kNoRecord have no work behind them, so clicks on them are ignored.
        if (!node || node->data() == WorksView::kNoRecord)
            return;
        // The node is made the works tree's selection first, so the operation that follows runs
        // with it selected.
        workspace_.worksView().tree().select(const_cast<TreeNode*>(node));
        try {
            workspace_.works().operation(PlannedWork::OpenViewed);
        } catch (const Error& error) {
            workspace_.session().host().showError(error.message());
        }
    });
    // Key presses go to the widget with focus, so the filter watches both the panel and its tree
    // view to catch Escape in either.
    panel_.installEventFilter(this);
    panel_.treeView()->installEventFilter(this);
}

bool WorksViewPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Escape leaves the control view, in either of its modes.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && operations_) {
        operations_->close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void WorksViewPanel::open()
{
    // Nothing is displayed here: the view appears in showOpened once WorksView emits opened, and
    // an Error from the operation reaches the caller.
    workspace_.works().operation(PlannedWork::ShowView);
}

void WorksViewPanel::showOpened()
{
    QTreeView* tree = panel_.treeView();
    // When the works model is already in place, setModel is skipped, so a repeated open does not
    // reset the view.
    if (tree->model() != model_)
        tree->setModel(model_);
    panel_.setEventsControlsVisible(false);
    legend_->show();
    if (operations_) {
        operations_->hideAllPanels();
        operations_->showPanel(&panel_, WorksView::kCaption);
    }
    // The first row at the top level is taken as the works root; it is expanded, made current and
    // scrolled into view before the window is presented.
    const QModelIndex root = model_->index(0, 0);
    tree->expand(root);
    tree->setCurrentIndex(root);
    tree->scrollTo(root);
    if (operations_)
        operations_->present();
}

void WorksViewPanel::leave()
{
    // Runs when the calendar returns to events mode: it hides the legend and tells WorksView the
    // view was left.
    legend_->hide();
    workspace_.worksView().leave();
}

} // namespace corvane
