/*
 * Finds catalog tree nodes by the id of the record they show and builds a node's script address;
 * goToOwner uses the viewed record's refId to locate the owning element, settles pending edits,
 * then switches the display from the attachment window to that element.
 */
#include "control_records.h"

#include "cards/attachment_window_state.h"
#include "catalog/session.h"

#include <QStringList>

namespace corvane {

TreeNode* ControlRecords::ownerNode(const Catalog& catalog, qint64 id)
{
    // A linear walk in tree order, so an id shown by several nodes resolves to its first node, and
    // each call costs one full walk.
    for (TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        if (catalog.recordOf(n).id == id)
            return n;
    }
    return nullptr;
}

QString ControlRecords::nodePath(const TreeNode* node)
{
    QStringList texts;
    // Climbing parents while prepending yields top-level-first order, e.g. nodes A, then B/C
    // beneath it, give "UP:A:B:C".
    for (const TreeNode* n = node; n; n = n->parent())
        texts.prepend(QString(n->text()).replace(QLatin1Char('/'), QLatin1Char(':')));
    return QStringLiteral("UP:") + texts.join(QLatin1Char(':'));
}

ControlRecords::OwnerIndex ControlRecords::ownerIndex(const Catalog& catalog)
{
    OwnerIndex index;
    // try_emplace keeps the first node seen for an id, matching what ownerNode returns.
    for (const TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n))
        index.try_emplace(catalog.recordOf(n).id, n);
    return index;
}

bool ControlRecords::goToOwner()
{
    Catalog& catalog = session_.catalog();
    if (!catalog.table().isValidIndex(viewedRecord_))
        return false;
    TreeNode* owner = ownerNode(catalog, catalog.table()[viewedRecord_].refId);
    // The owner closes the window: what it holds unsaved is settled first.
    if (!owner || !window_.settleEdits())
        return false;
    catalog.tree().select(owner);
    window_.close();
    session_.showElement();
    return true;
}

} // namespace corvane
