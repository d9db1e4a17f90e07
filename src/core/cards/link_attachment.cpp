/*
 * Creates and opens attachments that point at another catalog element, either plain links or group
 * inclusions. startLink puts the attachment window into picking mode; while it lasts, pickTarget
 * selects each clicked tree node and previews its card, and createLink turns the selected node
 * into a new record added to the owner's attachment list. Both kinds open through showLink,
 * registered as the window's viewer in the constructor, and followLink finds the target again by
 * id before visiting it. A group inclusion also puts an alias node of the owner under the target
 * group, which removeAlias can take away.
 */
#include "link_attachment.h"

#include "attachment_list.h"
#include "attachment_window_state.h"
#include "card_editor.h"
#include "catalog/images.h"
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "platform/host.h"

namespace corvane {

const QString LinkAttachment::kPickPrompt = QStringLiteral("Выберите элемент в оглавлении");
const QString LinkAttachment::kFollowPrompt = QStringLiteral("Перейти на этот элемент?");
const QString LinkAttachment::kMissingTarget = QStringLiteral("Группа отсутствует!");

LinkAttachment::LinkAttachment(Session& session, AttachmentList& list, AttachmentWindowState& window,
                               TreeEditor& editor, QObject* parent)
    : QObject(parent), session_(session), list_(list), window_(window), editor_(editor)
{
    // Both kinds share one viewer, so opening either record ends in showLink with its table index.
    window_.setViewer(kind::Link, [this](int record) { showLink(record); });
    window_.setViewer(kind::GroupInclusion, [this](int record) { showLink(record); });
}

QStringList LinkAttachment::cardPreview(const Tos& record)
{
    QStringList preview;
    // A record without a payload previews as an empty list.
    if (!record.payload)
        return preview;
    const QStringList lines = CardEditor::payloadLines(*record.payload);
    const bool group = record.kind == kind::Group;
    const int first = group ? CardEditor::GroupFullName : 1;
    const int last = group ? int(lines.size()) - 1 : CardEditor::GroupFullName - 1;
    for (int i = first; i <= last && i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            preview << lines[i];
    }
    return preview;
}

TreeNode* LinkAttachment::firstNodeWithId(const Catalog& catalog, qint64 id)
{
    // A linear walk in display order that stops at the first match, so with duplicate ids the
    // earliest node wins.
    for (TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        if (catalog.recordOf(n).id == id)
            return n;
    }
    return nullptr;
}

TreeNode* LinkAttachment::lastNodeWithId(const Catalog& catalog, qint64 id)
{
    TreeNode* last = nullptr;
    // Keeps overwriting last, so it always walks the whole tree even when the only match comes
    // early.
    for (TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        if (catalog.recordOf(n).id == id)
            last = n;
    }
    return last;
}

TreeNode* LinkAttachment::addAliasNode(Catalog& catalog, TreeNode* group, int owner)
{
    const Tos& record = catalog.table()[owner];
    QString text = record.name;
    // Only CR LF pairs become spaces, so a multi-line name fits on one node line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    const int image = record.kind == kind::Group ? image::GroupAlias : image::ClientAlias;
    CatalogTree& tree = catalog.tree();
    // Appended as the last child with the owner's record index as data, so recordOf on the alias
    // yields the owner's record.
    TreeNode* alias = tree.addChild(group, text, image, owner);
    // The group is expanded so the new alias shows, and its image is recomputed because its child
    // count just grew.
    tree.setExpanded(group, true);
    catalog.updateGroupImage(group);
    return alias;
}

void LinkAttachment::removeAlias(Session& session, int owner, qint64 refId)
{
    Catalog& catalog = session.catalog();
    CatalogTree& tree = catalog.tree();
    TreeNode* found = nullptr;
    // The loop stops at the first alias node of owner under a node whose record has refId, so only
    // one alias goes even if several match.
    for (TreeNode* n = tree.first(); n && !found; n = CatalogTree::nextInOrder(n)) {
        if (image::isAlias(n->image()) && n->data() == owner && n->parent() &&
            catalog.recordOf(n->parent()).id == refId)
            found = n;
    }
    if (!found)
        return;
    TreeNode* parent = found->parent();
    // Bracketed by a bulk update, so views get one reset instead of separate remove and selection
    // signals.
    tree.beginUpdate();
    const bool wasSelected = found == tree.selected();
    // The parent is selected before the removal; otherwise remove would leave nothing selected.
    if (wasSelected)
        tree.select(parent);
    tree.remove(found);
    catalog.updateGroupImage(parent);
    tree.endUpdate();
    if (wasSelected)
        session.showElement();
}

void LinkAttachment::startLink(bool groupInclusion)
{
    // Needs a selected owner node and edits settled by the window; otherwise the window is left as
    // it is.
    if (!session_.catalog().tree().selected() || !window_.settleEdits())
        return;
    // Remembered for createLink, which decides the record kind and the alias from it.
    groupInclusion_ = groupInclusion;
    window_.reset();
    window_.setPanel(AttachmentPanel::LinkPicking);
    AttachmentControls& controls = window_.editControls();
    controls.createLink = true;
    controls.preview = true;
    window_.setPrompt(kPickPrompt);
    window_.startLinkPicking();
    window_.setNumber(QString());
    window_.setName(QString());
    window_.setPreview({});
    window_.setStatus(QStringLiteral("Приложение-ссылка на другой элемент"));
    window_.show();
    // Published once, after every field of the window is set.
    window_.publish();
}

bool LinkAttachment::pickTarget(TreeNode* node)
{
    // False lets the caller treat the click as usual; a null node is taken but changes nothing.
    if (!window_.linkPicking())
        return false;
    if (!node)
        return true;
    Catalog& catalog = session_.catalog();
    // The selection is what createLink later reads as the target.
    catalog.tree().select(node);
    const Tos& target = catalog.recordOf(node);
    window_.setName(target.name);
    window_.setPreview(cardPreview(target));
    window_.publish();
    return true;
}

void LinkAttachment::createLink()
{
    if (!window_.linkPicking())
        return;
    Catalog& catalog = session_.catalog();
    // Read before the window closes, since the selection holds the picked target only until then.
    TreeNode* target = catalog.tree().selected();
    // Ends picking: the owner node is selected again.
    window_.close();
    const int owner = list_.element();
    // Without a target or a valid owner index no record is made.
    if (!target || !catalog.table().isValidIndex(owner))
        return;
    const int index = catalog.newElementRecord();
    Tos& record = catalog.table()[index];
    const Tos& targetRecord = catalog.recordOf(target);
    record.kind = groupInclusion_ ? kind::GroupInclusion : kind::Link;
    record.name = targetRecord.name;
    // The link keeps the target's id, not its node or index, so it survives tree changes and is
    // resolved through firstNodeWithId.
    record.refId = targetRecord.id;
    list_.addItem(index);
    catalog.markModified();
    list_.updateArea();
    if (groupInclusion_)
        emit aliasAdded(addAliasNode(catalog, target, owner));
}

void LinkAttachment::showLink(int record)
{
    window_.setPanel(AttachmentPanel::Link);
    AttachmentControls& controls = window_.editControls();
    controls.followLink = true;
    controls.preview = true;
    window_.setPreview({});
    window_.setPrompt(kFollowPrompt);
    window_.setStatus(QStringLiteral("Приложение-ссылка"));
    const Catalog& catalog = session_.catalog();
    // The target is the first node in tree order whose record has the stored refId; if none exists
    // the window closes and a warning shows, with the preview left empty.
    const TreeNode* target = firstNodeWithId(catalog, catalog.table()[record].refId);
    if (!target) {
        window_.close();
        session_.host().showWarning(kMissingTarget);
        return;
    }
    const Tos& targetRecord = catalog.recordOf(target);
    // The link takes the target's present name.
    window_.setName(targetRecord.name);
    window_.setPreview(cardPreview(targetRecord));
}

void LinkAttachment::followLink()
{
    const int record = window_.shownRecord();
    // Row 0 never holds a record, so 0 means no link is shown.
    if (!record)
        return;
    // Looked up again: the tree may have changed since the link was shown.
    TreeNode* target = firstNodeWithId(session_.catalog(), session_.catalog().table()[record].refId);
    window_.close();
    if (!target) {
        session_.host().showWarning(kMissingTarget);
        return;
    }
    // The visit goes through the tree editor.
    editor_.visit(target);
}

} // namespace corvane
