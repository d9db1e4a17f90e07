// CatalogTreeModel: shows the core's CatalogTree to Qt's item views. It owns
// no data; every index points at a TreeNode, and the tree's before/after
// signals become the model's begin/end notifications. Given the tree editor,
// it also lets the view rename nodes in place and drag a branch onto another
// node; both go to the editor, which decides what is allowed.
#pragma once

#include <QAbstractItemModel>

namespace corvane {

class CatalogTree;
class TreeEditor;
class TreeNode;

class CatalogTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The format of a drag inside the tree; the data names the model the
    // drag came from, the dragged node stays with the model.
    static const QString kNodeMimeType;

    explicit CatalogTreeModel(CatalogTree& tree, QObject* parent = nullptr);

    CatalogTree& tree() const { return tree_; }
    // Without an editor the model is read-only.
    void setEditor(TreeEditor* editor) { editor_ = editor; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Only a finished label edit (the edit role) renames an element.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The view "clears" the dragged items after a move; nothing is cleared
    // here, the drop has already moved the branch.
    bool setItemData(const QModelIndex& index, const QMap<int, QVariant>& roles) override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    // A drop lands on a node (row -1), never between nodes, and only where
    // the editor allows it: not on the dragged node nor below it.
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The index of a node; invalid for nothing (the root level).
    QModelIndex indexOf(const TreeNode* node) const;
    static TreeNode* nodeOf(const QModelIndex& index);

signals:
    // An edit or a drop failed; the message is for the error box.
    void commandFailed(const QString& message);

private:
    QByteArray dragToken() const;

    CatalogTree& tree_;
    TreeEditor* editor_ = nullptr;
    // The node of the drag in progress; forgotten whenever nodes go away.
    mutable TreeNode* dragged_ = nullptr;
    // Qt refuses a move it considers a no-op; then there is nothing to end.
    bool moveAnnounced_ = false;
};

} // namespace corvane
