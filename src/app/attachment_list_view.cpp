/*
 * Shows the attachment area beside the card: a splitter holds the card and a column with the
 * Panel6 buttons over TreeView2. A single add button outside the splitter is shown or hidden by
 * the core. AttachmentListModel mirrors the core's AttachmentList through its signals. Selection
 * travels both ways: the view's current index calls list_.select, and the list's selectionChanged
 * moves the view back, with following_ stopping the echo. The constructor must build the layout
 * before connectCore, because connectCore needs view_ and its selection model.
 */
#include "attachment_list_view.h"

#include "accessible_names.h"

#include "catalog/session.h"
#include "platform/error.h"
#include "platform/host.h"
#include "workspace.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace corvane {
namespace {

// With a card, setSizes gives the card 4 × 200 = 800 and the list 200, so the first layout splits
// 4:1.
constexpr int kListWidth = 200;
constexpr int kButtonHeight = 25;
constexpr int kSplitterWidth = 5;

// TreeView2's items as the core lists them; the list announces every change
// before and after, and the model passes it on.
class AttachmentListModel : public QAbstractListModel
{
public:
    // Each aboutTo* signal of the list must be followed by its matching ending signal. Otherwise
    // the model is left inside a reset or an insert.
    AttachmentListModel(Session& session, AttachmentList& list, QObject* parent)
        : QAbstractListModel(parent), session_(session), list_(list)
    {
        connect(&list_, &AttachmentList::aboutToReset, this, [this] { beginResetModel(); });
        connect(&list_, &AttachmentList::reset, this, [this] { endResetModel(); });
        // Rows are announced one at a time, so each insert is the range row..row.
        connect(&list_, &AttachmentList::aboutToAppend, this, [this](int row) { beginInsertRows({}, row, row); });
        connect(&list_, &AttachmentList::appended, this, [this] { endInsertRows(); });
        connect(&list_, &AttachmentList::itemChanged, this, [this](int row) {
            const QModelIndex changed = index(row);
            emit dataChanged(changed, changed);
        });
    }

    // A valid parent has no children, which keeps the list flat inside the tree view.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : list_.count(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // A view may still ask about rows beyond the list's current count. Those get an empty
        // value.
        if (!index.isValid() || index.row() >= list_.count())
            return {};
        switch (role) {
        case Qt::DisplayRole: {
            // A note may take its whole text as its title: one line here.
            QString text = list_.itemText(index.row());
            // CR LF is replaced first so that it becomes a single space. Replacing \n first would
            // leave a stray \r: "a\r\nb" becomes "a b".
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            return text;
        }
        case Qt::DecorationRole:
            return TreeIcons::icon(list_.itemImage(index.row()));
        case Qt::ToolTipRole:
            // The tool tip is the catalog record's name, reached through the record the list row
            // points at.
            return session_.catalog().table()[list_.recordAt(index.row())].name;
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // No ItemIsEditable flag is set, so items can be selected but never renamed in place.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    Session& session_;
    AttachmentList& list_;
};

// Turns a UTF-8 hint into a QString, with CR LF reduced to \n so that a tool tip breaks only once
// per line.
QString hintText(const char* hint)
{
    return QString::fromUtf8(hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

AttachmentListView::AttachmentListView(Workspace& workspace, QWidget* card, QMenu* addMenu, QMenu* operationsMenu,
                                       QWidget* parent)
    : QWidget(parent), session_(workspace.session()), list_(workspace.attachments()),
      window_(workspace.attachmentWindow()), addMenu_(addMenu), operationsMenu_(operationsMenu)
{
    setObjectName(QStringLiteral("attachmentArea"));
    buildLayout(card);
    connectCore();
    updateArea();
}

QToolButton* AttachmentListView::makeButton(const char* name, const QString& caption, const QString& hint,
                                            TreeIcons::Glyph glyph)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(TreeIcons::glyph(glyph));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setFixedHeight(kButtonHeight);
    // A button with an empty caption shows only its icon. Otherwise the caption stands beside the
    // icon.
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // Called last, once the tool tip is in place.
    nameAfterToolTip(button);
    return button;
}

void AttachmentListView::buildLayout(QWidget* card)
{
    using G = TreeIcons::Glyph;
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("attachmentSplitter"));
    splitter_->setHandleWidth(kSplitterWidth);
    // Neither side can be dragged down to nothing.
    splitter_->setChildrenCollapsible(false);
    if (card)
        splitter_->addWidget(card);

    listColumn_ = new QWidget(splitter_);
    listColumn_->setObjectName(QStringLiteral("attachmentColumn"));
    auto* column = new QVBoxLayout(listColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    buttons_ = new QWidget(listColumn_);
    buttons_->setObjectName(QStringLiteral("Panel6"));
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QToolButton* attach =
        makeButton("SpeedButton44", QStringLiteral("Вложение"), hintText("Присоединить новое вложение"), G::Attach);
    QToolButton* remove = makeButton("SpeedButton46", QString(), hintText("Удалить вложение"), G::DeleteElement);
    QToolButton* duplicate =
        makeButton("SpeedButton47", QStringLiteral("Дублир."), hintText("Дублировать вложение"), G::Duplicate);
    QToolButton* operations =
        makeButton("SpeedButton48", QString(), hintText("Операции с вложениями"), G::AttachmentOperations);
    // makeButton parents each button to the view itself, so each one is moved into Panel6 before
    // it joins the row.
    for (QToolButton* b : {attach, remove, duplicate, operations}) {
        b->setParent(buttons_);
        row->addWidget(b);
    }
    row->addStretch(1);
    column->addWidget(buttons_);

    view_ = new QTreeView(listColumn_);
    view_->setObjectName(QStringLiteral("TreeView2"));
    view_->setAccessibleName(QStringLiteral("Вложения элемента"));
    view_->setModel(new AttachmentListModel(session_, list_, view_));
    view_->setHeaderHidden(true);
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(false);
    view_->setUniformRowHeights(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setIconSize(QSize(16, 16));
    view_->setTextElideMode(Qt::ElideRight);
    column->addWidget(view_, 1);

    splitter_->addWidget(listColumn_);
    // On resize the card takes all the extra width and the list keeps its width.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    // The last handle is the one in front of the list column, named so that updateArea can hide it
    // together with the list.
    splitter_->handle(splitter_->count() - 1)->setObjectName(QStringLiteral("Splitter2"));
    listColumn_->resize(kListWidth, listColumn_->height());
    splitter_->setSizes({card ? 4 * kListWidth : 0, kListWidth});

    // The hint's CR LF becomes a line break in the tool tip.
    single_ = makeButton("SpeedButton43", QStringLiteral("Вложение"),
                         hintText("Присоединить файл, рисунок \r\nили другой объект к записи"), G::Attach);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(splitter_, 1);
    layout->addWidget(single_, 0, Qt::AlignTop);

    // The add and operations menus open just under their buttons.
    connect(attach, &QToolButton::clicked, this, [this, attach] { popupBelow(addMenu_, attach); });
    connect(single_, &QToolButton::clicked, this, [this] { popupBelow(addMenu_, single_); });
    connect(operations, &QToolButton::clicked, this, [this, operations] { popupBelow(operationsMenu_, operations); });
    // Remove and duplicate go through run, so an Error raised by the core shows in the error box
    // instead of escaping the slot.
    connect(remove, &QToolButton::clicked, this, [this] { run([this] { list_.remove(); }); });
    connect(duplicate, &QToolButton::clicked, this, [this] { run([this] { list_.duplicate(); }); });
}

void AttachmentListView::connectCore()
{
    connect(&list_, &AttachmentList::areaChanged, this, &AttachmentListView::updateArea);
    connect(&list_, &AttachmentList::selectionChanged, this, &AttachmentListView::followSelection);
    // The model connected to appended in buildLayout, before this connection. Qt calls slots in
    // the order they were connected, so endInsertRows has already run and the new row exists when
    // it is scrolled to.
    connect(&list_, &AttachmentList::appended, this,
            [this](int row) { view_->scrollTo(view_->model()->index(row, 0)); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // Only the user's moves are passed on; following_ filters out changes that followSelection
        // makes.
        if (!following_ && current.isValid())
            list_.select(current.row());
    });
    connect(view_, &QAbstractItemView::clicked, this, &AttachmentListView::itemClicked);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu acts on the item under the pointer.
        const QModelIndex index = view_->indexAt(at);
        if (index.isValid())
            list_.select(index.row());
        // The menu opens even over empty space, and then acts on the current selection.
        showOperationsMenu(view_->viewport()->mapToGlobal(at));
    });
}

// Only Error is caught and shown through the host. Any other exception passes on to the caller.
void AttachmentListView::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const Error& error) {
        session_.host().showError(error.message());
    }
}

void AttachmentListView::updateArea()
{
    // The handle is hidden together with the list column.
    listColumn_->setVisible(list_.listVisible());
    // The splitter would hide its handle with the list only at its next
    // layout; Splitter2 goes together with the list at once.
    splitter_->handle(splitter_->count() - 1)->setVisible(list_.listVisible());
    single_->setVisible(list_.singleButtonVisible());
}

// following_ is raised around setCurrentIndex, so the currentChanged it fires is not sent back to
// list_.select. A row with no index, such as -1 or one past the end, clears the view's selection
// instead.
void AttachmentListView::followSelection(int row)
{
    following_ = true;
    const QModelIndex index = view_->model()->index(row, 0);
    if (index.isValid()) {
        view_->setCurrentIndex(index);
        view_->scrollTo(index);
    } else {
        view_->selectionModel()->clear();
    }
    following_ = false;
}

// Selecting and opening share one run, so if select throws, the window is not opened.
void AttachmentListView::itemClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    run([this, row = index.row()] {
        list_.select(row);
        window_.openAttachment();
    });
}

void AttachmentListView::showOperationsMenu(const QPoint& globalPosition)
{
    if (operationsMenu_)
        operationsMenu_->popup(globalPosition);
}

// The menu opens at the button's bottom-left corner: (0, height) mapped to screen coordinates.
void AttachmentListView::popupBelow(QMenu* menu, QToolButton* button)
{
    if (menu)
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

} // namespace corvane
