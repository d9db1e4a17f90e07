// CatalogTree: the catalog's own tree of nodes, independent of any widget.
// Windows show it through a model adapter that listens to the signals below:
// fine-grained before/after pairs for single changes, and one reset around a
// bulk update (beginUpdate/endUpdate), during which nothing else is announced.
#pragma once

#include "tree_node.h"

#include <QObject>
#include <functional>

namespace corvane {

class CatalogTree : public QObject
{
    Q_OBJECT
public:
    explicit CatalogTree(QObject* parent = nullptr);
    ~CatalogTree() override;

    // The hidden top node: its children are the root-level nodes.
    TreeNode* top() const { return top_.get(); }
    int rootCount() const { return top_->childCount(); }
    TreeNode* firstRoot() const { return top_->firstChild(); }
    int nodeCount() const { return nodeCount_; }
    bool isEmpty() const { return nodeCount_ == 0; }

    // parent nothing means the root level.
    TreeNode* addChild(TreeNode* parent, const QString& text, int image, int data);
    TreeNode* insertChild(TreeNode* parent, int row, const QString& text, int image, int data);
    // Removes the node with its whole branch. When the selected node is in
    // it, nothing is selected afterwards.
    void remove(TreeNode* node);
    // Removes several branches, none inside another. Inside a bulk update
    // each parent's children are closed up and renumbered once, so dropping
    // many siblings stays linear; otherwise each removal is announced.
    void removeBranches(const std::vector<TreeNode*>& nodes);
    // Moves the node with its branch to position row of newParent (nothing =
    // root level). row counts among the siblings without the node itself.
    void move(TreeNode* node, TreeNode* newParent, int row);
    void clear();
    // Makes this empty tree a copy of other, selection included, without a
    // signal. Node texts are shared with other until either side changes
    // one, so copying a large tree is mostly allocation.
    void copyFrom(const CatalogTree& other);

    void setText(TreeNode* node, const QString& text);
    void setImage(TreeNode* node, int image);
    void setData(TreeNode* node, int data);
    void setExpanded(TreeNode* node, bool expanded);
    // Collapses the node and everything below it.
    void collapseBranch(TreeNode* node);

    TreeNode* selected() const { return selected_; }
    void select(TreeNode* node);

    // Absolute (display) order: depth first, parents before children.
    static TreeNode* nextInOrder(const TreeNode* node);
    // The same, keeping level (the root level is 0) in step with the node,
    // so a walk over a deep tree never asks a node for its depth.
    static TreeNode* nextInOrder(const TreeNode* node, int& level);
    // The first node after the branch of node.
    static TreeNode* nextAfterBranch(const TreeNode* node);
    TreeNode* first() const { return firstRoot(); }
    int absoluteIndex(const TreeNode* node) const;
    TreeNode* nodeAtAbsoluteIndex(int index) const;
    TreeNode* lastInOrder() const;
    std::vector<TreeNode*> nodesInOrder() const;
    // The node with this serial, nothing when it is no longer in the tree.
    TreeNode* findBySerial(quint64 serial) const;
    std::vector<TreeNode*> branchInOrder(TreeNode* node) const;
    // The root level is 0.
    static int level(const TreeNode* node);
    static int branchSize(const TreeNode* node);

    // Bulk changes: inside, no signal but the surrounding reset is sent.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return updateDepth_ > 0; }

signals:
    void aboutToInsert(corvane::TreeNode* parent, int first, int last);
    void inserted(corvane::TreeNode* parent, int first, int last);
    void aboutToRemove(corvane::TreeNode* parent, int first, int last);
    void removed(corvane::TreeNode* parent, int first, int last);
    void aboutToMove(corvane::TreeNode* sourceParent, int sourceRow, corvane::TreeNode* destinationParent,
                     int destinationRow);
    void moved(corvane::TreeNode* node);
    void nodeChanged(corvane::TreeNode* node);
    void expansionChanged(corvane::TreeNode* node, bool expanded);
    void aboutToReset();
    void reset();
    void selectionChanged(corvane::TreeNode* node);

private:
    TreeNode* parentOrTop(TreeNode* parent) const { return parent ? parent : top_.get(); }
    static void renumberFrom(TreeNode* parent, int row);
    bool announcing() const { return updateDepth_ == 0; }

    std::unique_ptr<TreeNode> top_;
    TreeNode* selected_ = nullptr;
    int nodeCount_ = 0;
    int updateDepth_ = 0;
};

} // namespace corvane
