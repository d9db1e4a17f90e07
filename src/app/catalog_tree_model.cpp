/*
 * Adapts the core's catalog tree to Qt item views. Each index carries its TreeNode as the internal
 * pointer, and only column 0 exists. The constructor turns the tree's before and after signals
 * into Qt's begin and end calls, so views never see a half-changed tree. When an editor is set,
 * renames and drag-and-drop go through it. A drag keeps its node in dragged_, and only a token
 * naming this model instance travels in the mime data, so a drop is accepted only from the same
 * model. Editor errors come out as commandFailed with the error's message.
 */
#include "catalog_tree_model.h"

#include "catalog/catalog_tree.h"
#include "catalog/tree_editor.h"
#include "platform/error.h"
#include "tree_icons.h"

#include <QMimeData>

namespace corvane {

const QString CatalogTreeModel::kNodeMimeType = QStringLiteral("application/x-corvane-tree-node");

CatalogTreeModel::CatalogTreeModel(CatalogTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree)
{
    connect(&tree_, &CatalogTree::aboutToInsert, this,
            [this](TreeNode* parent, int first, int last) { beginInsertRows(indexOf(parent), first, last); });
    connect(&tree_, &CatalogTree::inserted, this, [this] { endInsertRows(); });
    connect(&tree_, &CatalogTree::aboutToRemove, this, [this](TreeNode* parent, int first, int last) {
        // Forgetting the dragged node before removal means a drag still in flight can never drop a
        // node that has gone away.
        dragged_ = nullptr;
        beginRemoveRows(indexOf(parent), first, last);
    });
    connect(&tree_, &CatalogTree::removed, this, [this] { endRemoveRows(); });
    connect(&tree_, &CatalogTree::aboutToMove, this,
            [this](TreeNode* sourceParent, int sourceRow, TreeNode* destinationParent, int destinationRow) {
                // beginMoveRows returns false for a move Qt counts as a no-op, e.g. row 2 moved to
                // destinationRow 2 or 3 under the same parent; the flag records whether
                // endMoveRows may follow.
                moveAnnounced_ = beginMoveRows(indexOf(sourceParent), sourceRow, sourceRow, indexOf(destinationParent),
                                               destinationRow);
            });
    connect(&tree_, &CatalogTree::moved, this, [this] {
        if (moveAnnounced_)
            endMoveRows();
        // Cleared after each move, so a later moved signal without a successful announcement ends
        // nothing.
        moveAnnounced_ = false;
    });
    connect(&tree_, &CatalogTree::nodeChanged, this, [this](TreeNode* node) {
        const QModelIndex changed = indexOf(node);
        // Only this one cell changes, and only in the roles that data() derives from the node's
        // text and image.
        emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole, Qt::DecorationRole, Qt::ToolTipRole});
    });
    connect(&tree_, &CatalogTree::aboutToReset, this, [this] {
        // A reset can replace every node, so the dragged pointer is dropped before Qt discards all
        // indexes.
        dragged_ = nullptr;
        beginResetModel();
    });
    connect(&tree_, &CatalogTree::reset, this, [this] { endResetModel(); });
}

TreeNode* CatalogTreeModel::nodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex CatalogTreeModel::indexOf(const TreeNode* node) const
{
    // The row comes from the node itself, so it must match the node's position among its parent's
    // children.
    return node ? createIndex(node->row(), 0, const_cast<TreeNode*>(node)) : QModelIndex();
}

QModelIndex CatalogTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    // An invalid parent stands for the top level, whose children are those of tree_.top().
    const TreeNode* owner = parent.isValid() ? nodeOf(parent) : tree_.top();
    // A row past the last child gives an invalid index instead of reading beyond the children.
    if (row >= owner->childCount())
        return {};
    return createIndex(row, 0, owner->child(row));
}

QModelIndex CatalogTreeModel::parent(const QModelIndex& child) const
{
    const TreeNode* node = nodeOf(child);
    return node ? indexOf(node->parent()) : QModelIndex();
}

int CatalogTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, following Qt's tree-model convention.
    if (parent.column() > 0)
        return 0;
    const TreeNode* owner = parent.isValid() ? nodeOf(parent) : tree_.top();
    return owner->childCount();
}

int CatalogTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CatalogTreeModel::data(const QModelIndex& index, int role) const
{
    const TreeNode* node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        // The tool tip repeats the text so a label cut off in a narrow view can still be read
        // whole.
        return node->text();
    case Qt::DecorationRole:
        return TreeIcons::icon(node->image());
    default:
        return {};
    }
}

Qt::ItemFlags CatalogTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without an editor, items can be selected but not edited, dragged or dropped onto.
    if (editor_)
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return flags;
}

bool CatalogTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TreeNode* node = nodeOf(index);
    if (!editor_ || !node || role != Qt::EditRole || !value.canConvert<QString>())
        return false;
    const QString text = value.toString();
    // The delegate commits on every Enter, changed or not; an unchanged
    // label must keep a name whose line breaks the node shows as spaces.
    if (text == node->text())
        return true;
    try {
        // An Error thrown by the editor is reported through commandFailed, and false tells the
        // view the edit did not take.
        editor_->renameInTree(node, text);
    } catch (const Error& error) {
        emit commandFailed(error.message());
        return false;
    }
    return true;
}

bool CatalogTreeModel::setItemData(const QModelIndex&, const QMap<int, QVariant>&)
{
    return false;
}

QByteArray CatalogTreeModel::dragToken() const
{
    // The model's own address in hex, e.g. 0x7f001000 gives "7f001000"; a drag from another model
    // instance carries a different token and is refused.
    return QByteArray::number(reinterpret_cast<quintptr>(this), 16);
}

QStringList CatalogTreeModel::mimeTypes() const
{
    return {kNodeMimeType};
}

QMimeData* CatalogTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // Only a single node can be dragged; with several indexes no mime data is made, so no drag
    // starts.
    TreeNode* node = indexes.size() == 1 ? nodeOf(indexes.first()) : nullptr;
    if (!editor_ || !node)
        return nullptr;
    // dragged_ is mutable because Qt calls mimeData through a const model.
    dragged_ = node;
    auto* data = new QMimeData;
    data->setData(kNodeMimeType, dragToken());
    return data;
}

Qt::DropActions CatalogTreeModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions CatalogTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool CatalogTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                       const QModelIndex& parent) const
{
    // Row -1 means the drop is onto the parent node itself, not into a gap between rows.
    if (!editor_ || !data || action != Qt::MoveAction || row != -1 || column > 0)
        return false;
    if (data->data(kNodeMimeType) != dragToken())
        return false;
    return TreeEditor::canDrop(dragged_, nodeOf(parent));
}

bool CatalogTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The pointer is taken and cleared before the editor runs, so it is forgotten even if the drop
    // throws.
    TreeNode* dragged = dragged_;
    dragged_ = nullptr;
    try {
        return editor_->drop(dragged, nodeOf(parent));
    } catch (const Error& error) {
        emit commandFailed(error.message());
        return false;
    }
}

} // namespace corvane
