#include "catalog_tree_model.h"

#include "catalog/catalog_tree.h"
#include "tree_icons.h"

namespace corvane {

CatalogTreeModel::CatalogTreeModel(CatalogTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree)
{
    connect(&tree_, &CatalogTree::aboutToInsert, this,
            [this](TreeNode* parent, int first, int last) { beginInsertRows(indexOf(parent), first, last); });
    connect(&tree_, &CatalogTree::inserted, this, [this] { endInsertRows(); });
    connect(&tree_, &CatalogTree::aboutToRemove, this,
            [this](TreeNode* parent, int first, int last) { beginRemoveRows(indexOf(parent), first, last); });
    connect(&tree_, &CatalogTree::removed, this, [this] { endRemoveRows(); });
    connect(&tree_, &CatalogTree::aboutToMove, this,
            [this](TreeNode* sourceParent, int sourceRow, TreeNode* destinationParent, int destinationRow) {
                moveAnnounced_ = beginMoveRows(indexOf(sourceParent), sourceRow, sourceRow, indexOf(destinationParent),
                                               destinationRow);
            });
    connect(&tree_, &CatalogTree::moved, this, [this] {
        if (moveAnnounced_)
            endMoveRows();
        moveAnnounced_ = false;
    });
    connect(&tree_, &CatalogTree::nodeChanged, this, [this](TreeNode* node) {
        const QModelIndex changed = indexOf(node);
        emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::DecorationRole, Qt::ToolTipRole});
    });
    connect(&tree_, &CatalogTree::aboutToReset, this, [this] { beginResetModel(); });
    connect(&tree_, &CatalogTree::reset, this, [this] { endResetModel(); });
}

TreeNode* CatalogTreeModel::nodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex CatalogTreeModel::indexOf(const TreeNode* node) const
{
    return node ? createIndex(node->row(), 0, const_cast<TreeNode*>(node)) : QModelIndex();
}

QModelIndex CatalogTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const TreeNode* owner = parent.isValid() ? nodeOf(parent) : tree_.top();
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
    case Qt::ToolTipRole:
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
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace corvane
