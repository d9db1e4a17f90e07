/*
 * Each parent owns its children through unique_ptr under a hidden top node, and every node's row_
 * is kept equal to its index by renumberFrom after each insert, erase or move. nodeCount_ counts
 * all nodes below top and is adjusted by whole branch sizes. Each change emits its fine-grained
 * signal only while announcing(), that is outside beginUpdate/endUpdate, whose outermost pair
 * emits one reset and then the selection. Walks and counts use explicit loops or stacks rather
 * than recursion, so tree depth is bounded by memory, not the call stack.
 */
#include "catalog_tree.h"

#include <algorithm>

namespace corvane {

CatalogTree::CatalogTree(QObject* parent) : QObject(parent), top_(std::make_unique<TreeNode>()) {}

CatalogTree::~CatalogTree() = default;

void CatalogTree::copyFrom(const CatalogTree& other)
{
    // Copying needs an empty target; the selection is carried over by matching the source node's
    // address.
    Q_ASSERT(isEmpty());
    // Level by level through an explicit list: a very deep tree must not
    // exhaust the stack.
    std::vector<std::pair<const TreeNode*, TreeNode*>> pending{{other.top_.get(), top_.get()}};
    while (!pending.empty()) {
        // Pairs are taken in stack order, but each copy goes under its own parent in source order,
        // so sibling order and the copied row_ values stay right.
        const auto [from, to] = pending.back();
        pending.pop_back();
        to->children_.reserve(from->children_.size());
        for (const auto& child : from->children_) {
            auto copy = std::make_unique<TreeNode>();
            copy->text_ = child->text_;
            copy->image_ = child->image_;
            copy->data_ = child->data_;
            copy->expanded_ = child->expanded_;
            copy->parent_ = to;
            copy->row_ = child->row_;
            if (child.get() == other.selected_)
                selected_ = copy.get();
            if (!child->children_.empty())
                pending.emplace_back(child.get(), copy.get());
            to->children_.push_back(std::move(copy));
        }
    }
    // Copied rather than recounted, since the copy has exactly the same nodes.
    nodeCount_ = other.nodeCount_;
}

// Rows before row are left alone, since only later siblings shift.
void CatalogTree::renumberFrom(TreeNode* parent, int row)
{
    for (int i = row; i < parent->childCount(); ++i)
        parent->children_[std::size_t(i)]->row_ = i;
}

TreeNode* CatalogTree::addChild(TreeNode* parent, const QString& text, int image, int data)
{
    return insertChild(parent, parentOrTop(parent)->childCount(), text, image, data);
}

TreeNode* CatalogTree::insertChild(TreeNode* parent, int row, const QString& text, int image, int data)
{
    TreeNode* owner = parentOrTop(parent);
    // Out-of-range rows are clamped: -3 becomes 0 and anything past the last child appends.
    row = std::clamp(row, 0, owner->childCount());
    auto node = std::make_unique<TreeNode>();
    node->text_ = text;
    node->image_ = image;
    node->data_ = data;
    node->parent_ = owner;
    TreeNode* raw = node.get();
    if (announcing())
        emit aboutToInsert(parent, row, row);
    owner->children_.insert(owner->children_.begin() + row, std::move(node));
    renumberFrom(owner, row);
    ++nodeCount_;
    if (announcing())
        emit inserted(parent, row, row);
    return raw;
}

void CatalogTree::remove(TreeNode* node)
{
    if (!node)
        return;
    TreeNode* owner = node->parent_;
    TreeNode* parent = node->parent();
    // owner is the stored parent, top_ at the root level, while the signals get the parent through
    // parent().
    const int row = node->row_;
    const bool selectionGoes = selected_ && selected_->isSameOrDescendantOf(node);
    // Counted before the erase, because erasing the unique_ptr destroys the whole branch and
    // leaves node dangling.
    const int size = branchSize(node);
    if (announcing())
        emit aboutToRemove(parent, row, row);
    // Cleared before the erase so selected_ never points into destroyed nodes.
    if (selectionGoes)
        selected_ = nullptr;
    owner->children_.erase(owner->children_.begin() + row);
    renumberFrom(owner, row);
    nodeCount_ -= size;
    if (announcing()) {
        emit removed(parent, row, row);
        if (selectionGoes)
            emit selectionChanged(nullptr);
    }
}

void CatalogTree::removeBranches(const std::vector<TreeNode*>& nodes)
{
    if (announcing()) {
        for (TreeNode* node : nodes)
            remove(node);
        return;
    }
    std::vector<TreeNode*> owners;
    owners.reserve(nodes.size());
    for (TreeNode* node : nodes) {
        // A row of -1 marks a node already taken, so null and repeated entries are skipped.
        if (!node || node->row_ < 0)
            continue;
        nodeCount_ -= branchSize(node);
        node->row_ = -1; // closed up below
        owners.push_back(node->parent_);
    }
    // Walks up from the selection; if it or any ancestor is marked, the selection goes with the
    // branch.
    for (const TreeNode* n = selected_; n && n->parent_; n = n->parent_) {
        if (n->row_ < 0) {
            selected_ = nullptr;
            break;
        }
    }
    // Sorting and deduplicating the owners makes each parent's children erased and renumbered
    // once.
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    for (TreeNode* owner : owners) {
        std::erase_if(owner->children_, [](const std::unique_ptr<TreeNode>& child) { return child->row_ < 0; });
        renumberFrom(owner, 0);
    }
}

void CatalogTree::move(TreeNode* node, TreeNode* newParent, int row)
{
    // A node cannot be moved into itself or its own branch.
    if (!node || (newParent && newParent->isSameOrDescendantOf(node)))
        return;
    TreeNode* source = node->parent_;
    TreeNode* destination = parentOrTop(newParent);
    const int sourceRow = node->row_;
    // Within the same parent the node's own slot does not count, so it can go at most to the last
    // place among the others.
    const int maxRow = destination->childCount() - (source == destination ? 1 : 0);
    row = std::clamp(row, 0, maxRow);
    if (source == destination && row == sourceRow)
        return;
    // Qt counts the destination before the node leaves its place.
    const int announcedRow = (source == destination && row > sourceRow) ? row + 1 : row;
    if (announcing())
        emit aboutToMove(node->parent(), sourceRow, newParent, announcedRow);
    std::unique_ptr<TreeNode> owned = std::move(source->children_[std::size_t(sourceRow)]);
    source->children_.erase(source->children_.begin() + sourceRow);
    renumberFrom(source, sourceRow);
    owned->parent_ = destination;
    destination->children_.insert(destination->children_.begin() + row, std::move(owned));
    // Renumbering starts at the lower affected row: in one parent, moving 4 to 1 or 1 to 3 both
    // renumber from 1.
    renumberFrom(destination, std::min(row, source == destination ? sourceRow : row));
    if (announcing())
        emit moved(node);
}

void CatalogTree::clear()
{
    if (announcing())
        emit aboutToReset();
    // Clearing the top's children destroys every node.
    top_->children_.clear();
    nodeCount_ = 0;
    const bool hadSelection = selected_ != nullptr;
    selected_ = nullptr;
    if (announcing()) {
        emit reset();
        if (hadSelection)
            emit selectionChanged(nullptr);
    }
}

void CatalogTree::setText(TreeNode* node, const QString& text)
{
    // Unchanged values send no signal; setData below never sends one.
    if (!node || node->text_ == text)
        return;
    node->text_ = text;
    if (announcing())
        emit nodeChanged(node);
}

void CatalogTree::setImage(TreeNode* node, int image)
{
    if (!node || node->image_ == image)
        return;
    node->image_ = image;
    if (announcing())
        emit nodeChanged(node);
}

void CatalogTree::setData(TreeNode* node, int data)
{
    if (node)
        node->data_ = data;
}

void CatalogTree::setExpanded(TreeNode* node, bool expanded)
{
    if (!node || node->expanded_ == expanded)
        return;
    node->expanded_ = expanded;
    if (announcing())
        emit expansionChanged(node, expanded);
}

void CatalogTree::collapseBranch(TreeNode* node)
{
    if (!node)
        return;
    // The end is found before the walk, since the walk goes through every node of the branch until
    // it reaches the node after it.
    const TreeNode* end = nextAfterBranch(node);
    for (TreeNode* n = node; n && n != end; n = nextInOrder(n))
        setExpanded(n, false);
}

void CatalogTree::select(TreeNode* node)
{
    if (selected_ == node)
        return;
    selected_ = node;
    if (announcing())
        emit selectionChanged(node);
}

TreeNode* CatalogTree::nextInOrder(const TreeNode* node)
{
    if (!node)
        return nullptr;
    if (node->hasChildren())
        return node->firstChild();
    return nextAfterBranch(node);
}

TreeNode* CatalogTree::nextInOrder(const TreeNode* node, int& level)
{
    if (!node)
        return nullptr;
    if (node->hasChildren()) {
        ++level;
        return node->firstChild();
    }
    // Climbing lowers level once per node left without a next sibling: a level-2 leaf whose parent
    // has a sibling returns that sibling at level 1.
    for (const TreeNode* n = node; n && n->parent_; n = n->parent_) {
        if (TreeNode* sibling = n->nextSibling())
            return sibling;
        --level;
    }
    return nullptr;
}

TreeNode* CatalogTree::nextAfterBranch(const TreeNode* node)
{
    // Stops below the top node, so leaving the last branch yields null.
    for (const TreeNode* n = node; n && n->parent_; n = n->parent_) {
        if (TreeNode* sibling = n->nextSibling())
            return sibling;
    }
    return nullptr;
}

int CatalogTree::absoluteIndex(const TreeNode* node) const
{
    if (!node)
        return -1;
    // Count the branches of the earlier siblings on the way up, instead of
    // walking every node before this one.
    int index = 0;
    // Example: for the second child of the first root, whose first sibling has 2 children, the
    // first pass adds 3 for that branch plus 1 for the root, giving 4 after root, first child and
    // its two children.
    for (const TreeNode* n = node; n->parent_; n = n->parent_) {
        for (int i = 0; i < n->row_; ++i)
            index += branchSize(n->parent_->child(i));
        if (n->parent_->parent_)
            ++index; // the parent itself
    }
    return index;
}

TreeNode* CatalogTree::nodeAtAbsoluteIndex(int index) const
{
    // Indices are checked against nodeCount_ before a linear walk from the first node.
    if (index < 0 || index >= nodeCount_)
        return nullptr;
    TreeNode* n = first();
    for (int i = 0; i < index && n; ++i)
        n = nextInOrder(n);
    return n;
}

TreeNode* CatalogTree::lastInOrder() const
{
    // The last node in display order is the deepest last descendant of the last root.
    TreeNode* n = top_->lastChild();
    while (n && n->hasChildren())
        n = n->lastChild();
    return n;
}

std::vector<TreeNode*> CatalogTree::nodesInOrder() const
{
    std::vector<TreeNode*> nodes;
    nodes.reserve(std::size_t(nodeCount_));
    for (TreeNode* n = first(); n; n = nextInOrder(n))
        nodes.push_back(n);
    return nodes;
}

TreeNode* CatalogTree::findBySerial(quint64 serial) const
{
    // A linear scan, so each lookup costs a walk of the tree.
    for (TreeNode* n = first(); n; n = nextInOrder(n)) {
        if (n->serial() == serial)
            return n;
    }
    return nullptr;
}

std::vector<TreeNode*> CatalogTree::branchInOrder(TreeNode* node) const
{
    std::vector<TreeNode*> nodes;
    if (!node)
        return nodes;
    const TreeNode* end = nextAfterBranch(node);
    for (TreeNode* n = node; n && n != end; n = nextInOrder(n))
        nodes.push_back(n);
    return nodes;
}

int CatalogTree::level(const TreeNode* node)
{
    int level = 0;
    for (const TreeNode* n = node ? node->parent() : nullptr; n; n = n->parent())
        ++level;
    return level;
}

int CatalogTree::branchSize(const TreeNode* node)
{
    // Counted downwards only: finding the end of a branch walks up to the
    // root, which a deep tree cannot afford once per removed branch.
    if (!node)
        return 0;
    // The count includes the node itself, so a leaf gives 1.
    int size = 0;
    std::vector<const TreeNode*> pending{node};
    while (!pending.empty()) {
        const TreeNode* n = pending.back();
        pending.pop_back();
        ++size;
        for (const auto& child : n->children_)
            pending.push_back(child.get());
    }
    return size;
}

void CatalogTree::beginUpdate()
{
    // Only the outermost beginUpdate announces; nested ones only raise the depth.
    if (updateDepth_++ == 0)
        emit aboutToReset();
}

void CatalogTree::endUpdate()
{
    // An endUpdate without a matching begin does nothing; the outermost one sends reset and then
    // the selection, whose changes inside were not announced.
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    emit reset();
    emit selectionChanged(selected_);
}

} // namespace corvane
