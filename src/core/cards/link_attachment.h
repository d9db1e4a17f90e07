// LinkAttachment: links to another element ('C') and group inclusions ('V').
// A link is made by picking its target in the catalog tree (the tree turns
// yellow meanwhile); opening it previews the target's card, and "Перейти"
// goes there through the visit history. A group inclusion also shows its
// owner inside the target group as an alias node, which lives and dies with
// the attachment.
//
// API for the panels (Panel3 of the attachment window):
//   - startLink(groupInclusion): MenuItem4 (false) and MenuItem51 (true).
//   - pickTarget(node): a click on a catalog tree node; returns false when no
//     link is being picked (the click then shows the element as usual).
//   - createLink(): "Связать" (SpeedButton26); followLink(): "Перейти"
//     (SpeedButton25). "Отмена" is AttachmentWindowState::close().
//   - signal aliasAdded(node): a new alias node to scroll into view.
// The static helpers serve the list commands and the attachment files.
#pragma once

#include <QObject>
#include <QStringList>

namespace corvane {

class AttachmentList;
class AttachmentWindowState;
class Catalog;
class Session;
class TreeEditor;
class TreeNode;
struct Tos;

class LinkAttachment : public QObject
{
    Q_OBJECT
public:
    static const QString kPickPrompt;    // "Выберите элемент в оглавлении"
    static const QString kFollowPrompt;  // "Перейти на этот элемент?"
    static const QString kMissingTarget; // "Группа отсутствует!"

    LinkAttachment(Session& session, AttachmentList& list, AttachmentWindowState& window, TreeEditor& editor,
                   QObject* parent = nullptr);

    void startLink(bool groupInclusion);
    bool pickTarget(TreeNode* node);
    void createLink();
    // The viewer of 'C' and 'V' (OpenAttachment).
    void showLink(int record);
    void followLink();

    // --- helpers -------------------------------------------------------------
    // CardPreview: the non-empty card lines of an element — lines 73 to the
    // end for a group, 1 to 72 for anything else.
    static QStringList cardPreview(const Tos& record);
    // The first / last node in tree order whose record has the id.
    static TreeNode* firstNodeWithId(const Catalog& catalog, qint64 id);
    static TreeNode* lastNodeWithId(const Catalog& catalog, qint64 id);
    // An alias node of owner under group, the group's image kept right.
    static TreeNode* addAliasNode(Catalog& catalog, TreeNode* group, int owner);
    // RemoveAlias: the first alias node of owner whose parent has the id
    // refId goes; when it was selected, its parent is selected and shown.
    static void removeAlias(Session& session, int owner, qint64 refId);

signals:
    void aliasAdded(corvane::TreeNode* node);

private:
    Session& session_;
    AttachmentList& list_;
    AttachmentWindowState& window_;
    TreeEditor& editor_;
    bool groupInclusion_ = false;
};

} // namespace corvane
