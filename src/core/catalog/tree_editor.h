// TreeEditor: the editing commands of the catalog tree — creating groups and
// clients, moving, dragging, renaming, copying, cutting, pasting, duplicating
// and deleting whole branches, and the visit history. Branches travel through
// the catalog stream; destructive commands save an undo snapshot first.
#pragma once

#include "visit_history.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <optional>

namespace corvane {

class Checkpoints;
class Session;
class TreeNode;

class TreeEditor : public QObject
{
    Q_OBJECT
public:
    enum class Place { CurrentLevel, LevelBelow, LevelAbove };

    static const QString kNewGroupName;  // "<Группа...>"
    static const QString kNewClientName; // "<Клиент...>"
    static const QString kEmptyName;     // "<>"

    TreeEditor(Session& session, Checkpoints& checkpoints, QObject* parent = nullptr);

    // The five creation commands; returns the new node, nothing when the
    // user kept the edits of the attachment window.
    TreeNode* createElement(char kind, Place place);
    // The same without asking: for commands that settled the attachment
    // window's edits themselves.
    TreeNode* addElement(char kind, Place place);

    // Moves of the selected node among its siblings and between levels.
    // A move that is not possible, or leaves the node where it was, changes
    // nothing and leaves the catalog unmodified; every move reveals the node
    // (its ancestors expanded) and shows its outline number.
    void moveToFirst();
    void moveUp();
    void moveDown();
    void moveToLast();
    void moveLevelUp();
    void moveLevelDown();
    // "2.1." for the first child of the second child of a root-level node;
    // empty for a root-level node.
    static QString outlineNumber(const TreeNode* node);
    // OutlineNumber below base (an ancestor of node): each node's position
    // among its siblings from base's child down to node, each followed by
    // "."; empty for base itself.
    static QString outlineNumber(const TreeNode* node, const TreeNode* base);
    // The same number appended as ASCII bytes, for pages built as bytes.
    static void appendOutlineNumber(QByteArray& out, const TreeNode* node, const TreeNode* base);
    const QString& outline() const { return outline_; }

    // A drop is accepted on a node that is neither the dragged node nor
    // below it, nor an alias; the dragged branch becomes the target's last
    // child.
    static bool canDrop(const TreeNode* dragged, const TreeNode* target);
    bool drop(TreeNode* dragged, TreeNode* target);

    void copy();
    void cut();
    void paste();
    void duplicate();
    void remove();
    bool canPaste() const { return clipboard_.has_value(); }

    // A label edited in the tree, and the name line (Memo1). Names keep
    // their CR LF line breaks; the node shows them as spaces.
    // node is the one whose element the card shows, which is not always
    // the selected one (a link target may be being picked).
    void renameInTree(TreeNode* node, const QString& text);
    void setNameFromNameLine(TreeNode* node, const QString& text);
    // Leaving the name line empty or blank names the element "<>"; returns
    // the name the line shows afterwards.
    QString leaveNameLine(TreeNode* node, const QString& text);

    // A click on a node: select it, record the visit and show it. Nothing
    // happens when the leave guard says no.
    void visit(TreeNode* node);
    // Asked before visit() shows another node, with nullptr before a command
    // replaces, removes or moves away from the shown element (creating,
    // cutting, pasting, duplicating, deleting); false keeps the selection
    // and cancels the command.
    void setLeaveGuard(std::function<bool(TreeNode* node)> guard) { leaveGuard_ = std::move(guard); }
    void goBack();
    void goForward();
    const VisitHistory& history() const { return history_; }

signals:
    void pasteAvailableChanged(bool available);
    void historyChanged();
    void outlineChanged(const QString& outline);
    // A moved or dropped node stands at its new place: views scroll to it.
    void nodePlaced(corvane::TreeNode* node);
    // A new element was created: the name line selects its whole text.
    void newElementNamed();
    // History steps and the commands that replace or remove the shown
    // element close the attachment window.
    void leavingElement();

private:
    struct Destination
    {
        TreeNode* parent; // nothing for the root level
        int row;          // among the siblings without the node itself
    };
    TreeNode* appendElement(char kind, TreeNode* parent);
    void moveSelected(const std::function<std::optional<Destination>(TreeNode*)>& destination);
    void placed(TreeNode* node);
    // Removes the selected node's branch and selects the node before it in
    // absolute order; whenTreeEmptied runs instead when nothing is left.
    void removeSelectedBranch(const std::function<void()>& whenTreeEmptied);
    void dropAliasesOfRemovedElements();
    // The leave guard with nullptr, then leavingElement; false when the
    // user kept the edits of the attachment window.
    bool leaveShownElement();
    void recordVisit(TreeNode* node);
    // False when the leave guard kept the shown node.
    bool showPosition(int position);

    Session& session_;
    Checkpoints& checkpoints_;
    std::optional<QByteArray> clipboard_;
    std::function<bool(TreeNode*)> leaveGuard_;
    VisitHistory history_;
    QString outline_;
};

} // namespace corvane
