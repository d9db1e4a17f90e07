// CatalogTreeModel: shows the core's CatalogTree to Qt's item views. It owns
// no data; every index points at a TreeNode, and the tree's before/after
// signals become the model's begin/end notifications.
#pragma once

#include <QAbstractItemModel>

namespace corvane {

class CatalogTree;
class TreeNode;

class CatalogTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit CatalogTreeModel(CatalogTree& tree, QObject* parent = nullptr);

    CatalogTree& tree() const { return tree_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The index of a node; invalid for nothing (the root level).
    QModelIndex indexOf(const TreeNode* node) const;
    static TreeNode* nodeOf(const QModelIndex& index);

private:
    CatalogTree& tree_;
    // Qt refuses a move it considers a no-op; then there is nothing to end.
    bool moveAnnounced_ = false;
};

} // namespace corvane
