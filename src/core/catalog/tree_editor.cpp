#include "tree_editor.h"

#include "images.h"
#include "session.h"
#include "storage/catalog_stream.h"
#include "storage/checkpoints.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace corvane {

const QString TreeEditor::kNewGroupName = QStringLiteral("<Группа...>");
const QString TreeEditor::kNewClientName = QStringLiteral("<Клиент...>");
const QString TreeEditor::kEmptyName = QStringLiteral("<>");

namespace {

QString nodeTextOf(QString name)
{
    return name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

// The tree's label editor takes whatever is pasted into it: bare line feeds
// and carriage returns become the CR LF pairs names keep their lines with,
// so that the tree shows them as spaces like any other name.
QString withCrLfBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

TreeEditor::TreeEditor(Session& session, Checkpoints& checkpoints, QObject* parent)
    : QObject(parent), session_(session), checkpoints_(checkpoints)
{}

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

bool TreeEditor::leaveShownElement()
{
    if (leaveGuard_ && !leaveGuard_(nullptr))
        return false;
    emit leavingElement();
    return true;
}

TreeNode* TreeEditor::createElement(char kind, Place place)
{
    return leaveShownElement() ? addElement(kind, place) : nullptr;
}

TreeNode* TreeEditor::addElement(char kind, Place place)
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

void TreeEditor::moveSelected(const std::function<std::optional<Destination>(TreeNode*)>& destination)
{
    CatalogTree& tree = session_.catalog().tree();
    TreeNode* node = tree.selected();
    if (!node)
        return;
    // A move that cannot be made, or that leaves the node where it is,
    // changes nothing in the file and must not raise the save question.
    if (const std::optional<Destination> to = destination(node)) {
        const TreeNode* siblingsOwner = to->parent ? to->parent : tree.top();
        const bool samePlace = node->parent() == to->parent && node->row() == to->row;
        if (!samePlace && to->row >= 0 && to->row <= siblingsOwner->childCount()) {
            tree.move(node, to->parent, to->row);
            // A rearranged tree is a change of the file like any other.
            session_.catalog().markModified();
        }
    }
    placed(node);
}

void TreeEditor::placed(TreeNode* node)
{
    // The node is revealed where it now stands; its parent is opened.
    CatalogTree& tree = session_.catalog().tree();
    for (TreeNode* n = node->parent(); n; n = n->parent())
        tree.setExpanded(n, true);
    outline_ = outlineNumber(node);
    emit outlineChanged(outline_);
    emit nodePlaced(node);
}

void TreeEditor::moveToFirst()
{
    moveSelected([](TreeNode* node) { return std::optional<Destination>({node->parent(), 0}); });
}

void TreeEditor::moveUp()
{
    moveSelected([](TreeNode* node) -> std::optional<Destination> {
        if (node->row() == 0)
            return std::nullopt;
        return Destination{node->parent(), node->row() - 1};
    });
}

void TreeEditor::moveDown()
{
    moveSelected([](TreeNode* node) -> std::optional<Destination> {
        if (!node->nextSibling())
            return std::nullopt;
        return Destination{node->parent(), node->row() + 1};
    });
}

void TreeEditor::moveToLast()
{
    const CatalogTree& tree = session_.catalog().tree();
    moveSelected([&tree](TreeNode* node) {
        const TreeNode* owner = node->parent() ? node->parent() : tree.top();
        return std::optional<Destination>({node->parent(), owner->childCount() - 1});
    });
}

void TreeEditor::moveLevelUp()
{
    moveSelected([](TreeNode* node) -> std::optional<Destination> {
        TreeNode* parent = node->parent();
        if (!parent)
            return std::nullopt;
        return Destination{parent->parent(), parent->row() + 1};
    });
}

void TreeEditor::moveLevelDown()
{
    moveSelected([](TreeNode* node) -> std::optional<Destination> {
        TreeNode* previous = node->previousSibling();
        if (!previous)
            return std::nullopt;
        return Destination{previous, previous->childCount()};
    });
}

QString TreeEditor::outlineNumber(const TreeNode* node)
{
    const TreeNode* root = node;
    while (root && root->parent())
        root = root->parent();
    return outlineNumber(node, root);
}

QString TreeEditor::outlineNumber(const TreeNode* node, const TreeNode* base)
{
    QByteArray outline;
    appendOutlineNumber(outline, node, base);
    return QString::fromLatin1(outline);
}

void TreeEditor::appendOutlineNumber(QByteArray& out, const TreeNode* node, const TreeNode* base)
{
    // The positions come from each node's row, innermost first.
    QVarLengthArray<int, 32> rows;
    for (const TreeNode* n = node; n && n != base; n = n->parent())
        rows.append(n->row() + 1);
    char digits[16];
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const char* end = std::to_chars(digits, digits + sizeof digits, rows[i]).ptr;
        out.append(digits, end - digits);
        out.append('.');
    }
}

bool TreeEditor::canDrop(const TreeNode* dragged, const TreeNode* target)
{
    // An alias node only shows an element that lives elsewhere: a branch
    // dropped into it would hang on an entry the file keeps only by
    // reference, and go with it when that element goes.
    return dragged && target && !image::isAlias(target->image()) && !target->isSameOrDescendantOf(dragged);
}

bool TreeEditor::drop(TreeNode* dragged, TreeNode* target)
{
    if (!canDrop(dragged, target))
        return false;
    Catalog& catalog = session_.catalog();
    // A branch let go over the wrong node lands inside a group that may be
    // closed, far from where it was: "Отмена" brings it back.
    checkpoints_.saveUndoSnapshot();
    TreeNode* oldParent = dragged->parent();
    catalog.tree().move(dragged, target, target->childCount());
    catalog.updateGroupImage(oldParent);
    catalog.updateGroupImage(target);
    catalog.markModified();
    placed(dragged);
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
    dropAliasesOfRemovedElements();
    if (tree.isEmpty()) {
        whenTreeEmptied();
        return;
    }
    tree.select(tree.nodeAtAbsoluteIndex(std::clamp(index - 1, 0, tree.nodeCount() - 1)));
    catalog.updateGroupImage(parent);
}

void TreeEditor::dropAliasesOfRemovedElements()
{
    // A group inclusion elsewhere in the tree still shows the record of an
    // element just removed or replaced. Edits made through it would go to a record that
    // is no longer written, and the file keeps only the alias entry, which
    // the next read drops for want of its element, together with any node
    // put below it: those are handed to the alias's own group first.
    // Runs after every delete, cut and paste: two walks over the nodes and
    // nothing allocated per node, since most catalogs have few inclusions.
    Catalog& catalog = session_.catalog();
    CatalogTree& tree = catalog.tree();
    std::vector<TreeNode*> aliases;
    for (TreeNode* n = tree.first(); n; n = CatalogTree::nextInOrder(n)) {
        if (image::isAlias(n->image()))
            aliases.push_back(n);
    }
    if (aliases.empty())
        return;
    std::unordered_set<int> wanted;
    for (const TreeNode* n : aliases)
        wanted.insert(Catalog::recordOfNode(n));
    std::unordered_set<int> shown;
    for (const TreeNode* n = tree.first(); n; n = CatalogTree::nextInOrder(n)) {
        if (!image::isAlias(n->image()) && wanted.contains(Catalog::recordOfNode(n)))
            shown.insert(Catalog::recordOfNode(n));
    }
    std::vector<TreeNode*> orphans;
    std::vector<TreeNode*> owners;
    for (TreeNode* n : aliases) {
        if (shown.contains(Catalog::recordOfNode(n)))
            continue;
        for (int row = n->row() + 1; n->hasChildren(); ++row)
            tree.move(n->firstChild(), n->parent(), row);
        orphans.push_back(n);
        owners.push_back(n->parent());
    }
    if (orphans.empty())
        return;
    tree.removeBranches(orphans);
    for (TreeNode* owner : owners)
        catalog.updateGroupImage(owner);
}

void TreeEditor::cut()
{
    Catalog& catalog = session_.catalog();
    if (!catalog.tree().selected() || !leaveShownElement())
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
    if (!clipboard_ || !node || !leaveShownElement())
        return;
    checkpoints_.saveUndoSnapshot();
    {
        ControlsLiveOff off(session_);
        readCatalogStream(catalog, *clipboard_);
        // The node's former element is gone from the tree, as after a delete.
        dropAliasesOfRemovedElements();
    }
    catalog.markModified();
    catalog.updateGroupImage(node->parent());
    session_.showElement();
}

void TreeEditor::duplicate()
{
    Catalog& catalog = session_.catalog();
    if (!catalog.tree().selected() || !leaveShownElement())
        return;
    {
        ControlsLiveOff off(session_);
        checkpoints_.saveUndoSnapshot();
        const QByteArray branch = writeCatalogStream(catalog, StreamRange::Branch);
        TreeNode* copy = addElement(kind::Group, Place::CurrentLevel);
        readCatalogStream(catalog, branch);
        catalog.updateGroupImage(copy->parent());
    }
    session_.showElement();
    catalog.markModified();
}

void TreeEditor::remove()
{
    if (!session_.catalog().tree().selected() || !leaveShownElement())
        return;
    {
        ControlsLiveOff off(session_);
        checkpoints_.saveUndoSnapshot();
        removeSelectedBranch([this] { session_.newEmptyCatalog(); });
    }
    session_.showElement();
    session_.catalog().markModified();
}

void TreeEditor::renameInTree(TreeNode* node, const QString& edited)
{
    if (!node)
        return;
    // A label cleared in the tree names nothing, as in the name line.
    const QString text = edited.trimmed().isEmpty() ? kEmptyName : withCrLfBreaks(edited);
    Catalog& catalog = session_.catalog();
    catalog.recordOf(node).name = text;
    catalog.tree().setText(node, nodeTextOf(text));
    // A new name is a change of the catalog like any other.
    catalog.markModified();
    if (node == catalog.tree().selected())
        session_.showElement();
}

void TreeEditor::setNameFromNameLine(TreeNode* node, const QString& text)
{
    if (!session_.controlsLive() || !node)
        return;
    Catalog& catalog = session_.catalog();
    catalog.recordOf(node).name = text;
    catalog.tree().setText(node, nodeTextOf(text));
    catalog.markModified();
}

QString TreeEditor::leaveNameLine(TreeNode* node, const QString& text)
{
    Catalog& catalog = session_.catalog();
    // Spaces and line breaks alone name nothing either.
    if (!text.trimmed().isEmpty() || !node)
        return text;
    ControlsLiveOff off(session_);
    Tos& record = catalog.recordOf(node);
    if (record.name != kEmptyName) {
        record.name = kEmptyName;
        catalog.markModified();
    }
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
    if (!node || (leaveGuard_ && !leaveGuard_(node)))
        return;
    emit leavingElement();
    session_.catalog().tree().select(node);
    recordVisit(node);
    session_.showElement();
}

bool TreeEditor::showPosition(int position)
{
    if (position < 0)
        return true;
    CatalogTree& tree = session_.catalog().tree();
    TreeNode* node = tree.nodeAtAbsoluteIndex(position);
    if (!node)
        node = tree.lastInOrder();
    if (leaveGuard_ && !leaveGuard_(node))
        return false;
    tree.select(node);
    emit leavingElement();
    session_.showElement();
    emit historyChanged();
    return true;
}

void TreeEditor::goBack()
{
    // A step the user called off is no step in the history either.
    if (!showPosition(history_.back()))
        history_.forward();
}

void TreeEditor::goForward()
{
    if (!showPosition(history_.forward()))
        history_.back();
}

} // namespace corvane
