#include "tree_editor.h"

#include "images.h"
#include "session.h"
#include "storage/catalog_stream.h"
#include "storage/checkpoints.h"

namespace corvane {

const QString TreeEditor::kNewGroupName = QStringLiteral("<Группа...>");
const QString TreeEditor::kNewClientName = QStringLiteral("<Клиент...>");
const QString TreeEditor::kEmptyName = QStringLiteral("<>");

namespace {

QString nodeTextOf(QString name)
{
    return name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

} // namespace

TreeEditor::TreeEditor(Session& session, Checkpoints& checkpoints, QObject* parent)
    : QObject(parent), session_(session), checkpoints_(checkpoints)
{
}

TreeNode* TreeEditor::appendElement(char kind, TreeNode* parent)
{
    Catalog& catalog = session_.catalog();
    CatalogTree& tree = catalog.tree();
    catalog.markModified();
    const int index = catalog.newElementRecord();
    const bool group = kind == kind::Group;
    TreeNode* node =
        tree.addChild(parent, group ? kNewGroupName : kNewClientName, group ? image::Group : image::Client, index);
    tree.select(node);
    Tos& record = catalog.table()[index];
    record.name = node->text();
    record.kind = kind;
    session_.showElement();
    catalog.updateGroupImage(parent);
    emit newElementNamed();
    recordVisit(node);
    return node;
}

TreeNode* TreeEditor::createElement(char kind, Place place)
{
    CatalogTree& tree = session_.catalog().tree();
    TreeNode* selected = tree.selected();
    if (place == Place::LevelAbove && selected && selected->parent()) {
        selected = selected->parent();
        tree.select(selected);
    }
    TreeNode* parent = nullptr;
    if (selected)
        parent = place == Place::LevelBelow ? selected : selected->parent();
    return appendElement(kind, parent);
}

void TreeEditor::afterMove(TreeNode* node)
{
    // Moves change what the file will hold, so they count as changes: a
    // rearranged tree must not be closed without the save question.
    session_.catalog().markModified();
    outline_ = outlineNumber(node);
    emit outlineChanged(outline_);
}

void TreeEditor::moveToFirst()
{
    TreeNode* node = session_.catalog().tree().selected();
    if (!node)
        return;
    session_.catalog().tree().move(node, node->parent(), 0);
    afterMove(node);
}

void TreeEditor::moveUp()
{
    TreeNode* node = session_.catalog().tree().selected();
    if (!node)
        return;
    if (node->row() > 0)
        session_.catalog().tree().move(node, node->parent(), node->row() - 1);
    afterMove(node);
}

void TreeEditor::moveDown()
{
    TreeNode* node = session_.catalog().tree().selected();
    if (!node)
        return;
    if (node->nextSibling())
        session_.catalog().tree().move(node, node->parent(), node->row() + 1);
    afterMove(node);
}

void TreeEditor::moveToLast()
{
    TreeNode* node = session_.catalog().tree().selected();
    if (!node)
        return;
    const TreeNode* owner = node->parent();
    const int siblings = owner ? owner->childCount() : session_.catalog().tree().rootCount();
    session_.catalog().tree().move(node, node->parent(), siblings - 1);
    afterMove(node);
}

void TreeEditor::moveLevelUp()
{
    TreeNode* node = session_.catalog().tree().selected();
    if (!node)
        return;
    if (TreeNode* parent = node->parent())
        session_.catalog().tree().move(node, parent->parent(), parent->row() + 1);
    afterMove(node);
}

void TreeEditor::moveLevelDown()
{
    TreeNode* node = session_.catalog().tree().selected();
    if (!node)
        return;
    if (TreeNode* previous = node->previousSibling())
        session_.catalog().tree().move(node, previous, previous->childCount());
    afterMove(node);
}

QString TreeEditor::outlineNumber(const TreeNode* node)
{
    QString outline;
    for (const TreeNode* n = node; n && n->parent(); n = n->parent())
        outline.prepend(QString::number(n->row() + 1) + QLatin1Char('.'));
    return outline;
}

bool TreeEditor::canDrop(const TreeNode* dragged, const TreeNode* target)
{
    return dragged && target && !target->isSameOrDescendantOf(dragged);
}

bool TreeEditor::drop(TreeNode* dragged, TreeNode* target)
{
    if (!canDrop(dragged, target))
        return false;
    Catalog& catalog = session_.catalog();
    TreeNode* oldParent = dragged->parent();
    catalog.tree().move(dragged, target, target->childCount());
    catalog.updateGroupImage(oldParent);
    catalog.updateGroupImage(target);
    catalog.markModified();
    return true;
}

void TreeEditor::copy()
{
    if (!session_.catalog().tree().selected())
        return;
    ControlsLiveOff off(session_);
    clipboard_ = writeCatalogStream(session_.catalog(), StreamRange::Branch);
    emit pasteAvailableChanged(true);
}

void TreeEditor::removeSelectedBranch(const std::function<void()>& whenTreeEmptied)
{
    Catalog& catalog = session_.catalog();
    CatalogTree& tree = catalog.tree();
    TreeNode* node = tree.selected();
    const int index = tree.absoluteIndex(node);
    TreeNode* parent = node->parent();
    tree.remove(node);
    if (tree.isEmpty()) {
        whenTreeEmptied();
        return;
    }
    tree.select(tree.nodeAtAbsoluteIndex(std::max(index - 1, 0)));
    catalog.updateGroupImage(parent);
}

void TreeEditor::cut()
{
    Catalog& catalog = session_.catalog();
    if (!catalog.tree().selected())
        return;
    {
        ControlsLiveOff off(session_);
        // The snapshot and the clipboard come first: if either fails, nothing
        // has been removed yet.
        checkpoints_.saveUndoSnapshot();
        clipboard_ = writeCatalogStream(catalog, StreamRange::Branch);
        catalog.markModified();
        removeSelectedBranch([&] {
            catalog.table().reset();
            appendElement(kind::Group, nullptr);
        });
    }
    emit pasteAvailableChanged(true);
    session_.showElement();
}

void TreeEditor::paste()
{
    Catalog& catalog = session_.catalog();
    TreeNode* node = catalog.tree().selected();
    if (!clipboard_ || !node)
        return;
    checkpoints_.saveUndoSnapshot();
    {
        ControlsLiveOff off(session_);
        readCatalogStream(catalog, *clipboard_);
    }
    catalog.markModified();
    catalog.updateGroupImage(node->parent());
    session_.showElement();
}

void TreeEditor::duplicate()
{
    Catalog& catalog = session_.catalog();
    if (!catalog.tree().selected())
        return;
    {
        ControlsLiveOff off(session_);
        checkpoints_.saveUndoSnapshot();
        const QByteArray branch = writeCatalogStream(catalog, StreamRange::Branch);
        TreeNode* copy = createElement(kind::Group, Place::CurrentLevel);
        readCatalogStream(catalog, branch);
        catalog.updateGroupImage(copy->parent());
    }
    session_.showElement();
    catalog.markModified();
}

void TreeEditor::remove()
{
    if (!session_.catalog().tree().selected())
        return;
    {
        ControlsLiveOff off(session_);
        checkpoints_.saveUndoSnapshot();
        removeSelectedBranch([this] { session_.newEmptyCatalog(); });
    }
    session_.showElement();
    session_.catalog().markModified();
}

void TreeEditor::renameInTree(TreeNode* node, const QString& text)
{
    if (!node)
        return;
    Catalog& catalog = session_.catalog();
    catalog.recordOf(node).name = text;
    catalog.tree().setText(node, nodeTextOf(text));
    // A new name is a change of the catalog like any other.
    catalog.markModified();
    if (node == catalog.tree().selected())
        session_.showElement();
}

void TreeEditor::setNameFromNameLine(const QString& text)
{
    if (!session_.controlsLive())
        return;
    Catalog& catalog = session_.catalog();
    TreeNode* node = catalog.tree().selected();
    if (!node)
        return;
    catalog.recordOf(node).name = text;
    catalog.tree().setText(node, nodeTextOf(text));
    catalog.markModified();
}

QString TreeEditor::leaveNameLine(const QString& text)
{
    Catalog& catalog = session_.catalog();
    TreeNode* node = catalog.tree().selected();
    if (!text.isEmpty() || !node)
        return text;
    ControlsLiveOff off(session_);
    catalog.recordOf(node).name = kEmptyName;
    catalog.tree().setText(node, kEmptyName);
    return kEmptyName;
}

void TreeEditor::recordVisit(TreeNode* node)
{
    history_.record(session_.catalog().tree().absoluteIndex(node));
    emit historyChanged();
}

void TreeEditor::visit(TreeNode* node)
{
    if (!node)
        return;
    emit leavingElement();
    session_.catalog().tree().select(node);
    recordVisit(node);
    session_.showElement();
}

void TreeEditor::showPosition(int position)
{
    if (position < 0)
        return;
    CatalogTree& tree = session_.catalog().tree();
    TreeNode* node = tree.nodeAtAbsoluteIndex(position);
    if (!node)
        node = tree.lastInOrder();
    tree.select(node);
    emit leavingElement();
    session_.showElement();
    emit historyChanged();
}

void TreeEditor::goBack()
{
    showPosition(history_.back());
}

void TreeEditor::goForward()
{
    showPosition(history_.forward());
}

} // namespace corvane
