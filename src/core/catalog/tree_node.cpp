/*
 * Gives every node a serial unique for the run, frees a branch with a work list instead of
 * recursion, and answers sibling and ancestry questions from the parent's child vector and the
 * node's stored row.
 */
#include "tree_node.h"

namespace corvane {

TreeNode::TreeNode()
{
    // The tree lives on the one user interface thread.
    static quint64 lastSerial = 0;
    serial_ = ++lastSerial;
}

TreeNode::~TreeNode()
{
    // Each loop takes one node, moves its children into the work list and then destroys it
    // childless, so no nested destructor chain builds up on the stack.
    std::vector<std::unique_ptr<TreeNode>> pending = std::move(children_);
    while (!pending.empty()) {
        std::unique_ptr<TreeNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children_)
            pending.push_back(std::move(child));
        node->children_.clear();
    }
}

TreeNode* TreeNode::previousSibling() const
{
    if (!parent_ || row_ == 0)
        return nullptr;
    return parent_->children_[std::size_t(row_ - 1)].get();
}

TreeNode* TreeNode::nextSibling() const
{
    if (!parent_ || row_ + 1 >= parent_->childCount())
        return nullptr;
    return parent_->children_[std::size_t(row_ + 1)].get();
}

bool TreeNode::isSameOrDescendantOf(const TreeNode* other) const
{
    for (const TreeNode* n = this; n; n = n->parent_) {
        if (n == other)
            return true;
    }
    return false;
}

} // namespace corvane
