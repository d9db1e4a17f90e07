/*
 * Holds the element table, the tree showing it and the modified flag; every new record takes its
 * id from the IdGenerator through the table's id source. Group node images are derived from member
 * counts against the record's limit, and the modified signal is sent only when the flag actually
 * changes.
 */
#include "catalog.h"

#include "images.h"

namespace corvane {

Catalog::Catalog(Host& host, QObject* parent)
    : QObject(parent), host_(host), ids_(host), table_([this] { return ids_.next(); })
{}

std::unique_ptr<Catalog> Catalog::detachedCopy() const
{
    auto copy = std::make_unique<Catalog>(host_);
    copy->table_.copyRowsFrom(table_);
    copy->tree_.copyFrom(tree_);
    copy->modified_ = modified_;
    // Both tree and catalog lose their thread affinity, so neither receives events from any
    // thread.
    copy->tree_.moveToThread(nullptr);
    copy->moveToThread(nullptr);
    return copy;
}

void Catalog::updateGroupImage(TreeNode* node)
{
    // An alias node keeps its alias image whatever its record holds.
    if (!node || !node->hasChildren() || image::isAlias(node->image()))
        return;
    const Tos& record = recordOf(node);
    if (record.kind != kind::Group || record.limit == 0)
        return;
    // With limit 5, a group of 3 members gets Group and one of 5 or more gets FullGroup.
    tree_.setImage(node, node->childCount() < record.limit ? image::Group : image::FullGroup);
}

void Catalog::updateAllGroupImages()
{
    for (TreeNode* n = tree_.first(); n; n = CatalogTree::nextInOrder(n))
        updateGroupImage(n);
}

void Catalog::markModified()
{
    // Only the switch from unmodified sends a signal; repeated calls stay silent.
    const bool changed = !modified_;
    modified_ = true;
    if (changed)
        emit modifiedChanged(true);
}

void Catalog::clearModified()
{
    const bool changed = modified_;
    modified_ = false;
    if (changed)
        emit modifiedChanged(false);
}

} // namespace corvane
