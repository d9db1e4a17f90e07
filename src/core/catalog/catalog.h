// Catalog: the one open catalog in memory — the element table, the tree that
// shows its elements and the modified state.
#pragma once

#include "catalog_tree.h"
#include "element_table.h"
#include "id_generator.h"

#include <QObject>
#include <memory>

namespace corvane {

class Host;

class Catalog : public QObject
{
    Q_OBJECT
public:
    explicit Catalog(Host& host, QObject* parent = nullptr);

    Host& host() const { return host_; }

    // A copy of the tree and the table that another thread may read while
    // this catalog goes on changing: every text and payload in them is
    // implicitly shared, so a change here copies the changed value instead
    // of touching the copy. The copy belongs to no thread, receives no
    // events, and may be read and destroyed on any one thread.
    std::unique_ptr<Catalog> detachedCopy() const;
    ElementTable& table() { return table_; }
    const ElementTable& table() const { return table_; }
    CatalogTree& tree() { return tree_; }
    const CatalogTree& tree() const { return tree_; }

    qint64 newElementId() { return ids_.next(); }
    qint64 newElementIdInSeries() { return ids_.nextInSeries(); }
    int newElementRecord() { return table_.newElementRecord(); }

    static int recordOfNode(const TreeNode* node) { return node ? node->data() : 0; }
    Tos& recordOf(const TreeNode* node) { return table_[recordOfNode(node)]; }
    const Tos& recordOf(const TreeNode* node) const { return table_[recordOfNode(node)]; }

    // The image of a group node from its member count and Limit: 80 when it
    // holds at least Limit members, else 64. Leaves clients, groups without
    // members and groups without a limit alone.
    void updateGroupImage(TreeNode* node);
    void updateAllGroupImages();

    bool isModified() const { return modified_; }
    void markModified();
    void clearModified();

signals:
    void modifiedChanged(bool modified);

private:
    Host& host_;
    IdGenerator ids_;
    ElementTable table_;
    CatalogTree tree_;
    bool modified_ = false;
};

} // namespace corvane
