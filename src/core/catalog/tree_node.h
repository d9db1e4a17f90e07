// TreeNode: one node of the catalog tree. It shows the record whose index is
// its data, with an image number that carries its display state (group,
// client, full group, alias, search mark). Changed only through CatalogTree,
// which announces every change.
#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace corvane {

class TreeNode
{
public:
    TreeNode();
    // Frees the branch without recursion, so a very deep tree cannot
    // exhaust the stack.
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    const QString& text() const { return text_; }
    int image() const { return image_; }
    int data() const { return data_; }
    bool isExpanded() const { return expanded_; }
    // Unique for the whole run, never reused: a command that comes back to a
    // node later (a file waiting for its code) finds it by this, since a
    // node made after the old one was deleted may get its address.
    quint64 serial() const { return serial_; }

    // The parent node; nothing for a root-level node.
    TreeNode* parent() const { return parent_ && parent_->parent_ ? parent_ : nullptr; }
    // Position among the siblings.
    int row() const { return row_; }
    int childCount() const { return int(children_.size()); }
    bool hasChildren() const { return !children_.empty(); }
    TreeNode* child(int row) const { return children_.at(std::size_t(row)).get(); }
    TreeNode* firstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    TreeNode* lastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
    TreeNode* previousSibling() const;
    TreeNode* nextSibling() const;
    // True when this node is other or lies below it.
    bool isSameOrDescendantOf(const TreeNode* other) const;

private:
    friend class CatalogTree;

    QString text_;
    int image_ = 0;
    int data_ = 0;
    bool expanded_ = false;
    TreeNode* parent_ = nullptr; // the hidden top node for root-level nodes
    int row_ = 0;
    quint64 serial_;
    std::vector<std::unique_ptr<TreeNode>> children_;
};

} // namespace corvane
