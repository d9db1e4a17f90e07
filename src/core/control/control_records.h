// ControlRecords: what the control kinds share — ViewedRecord (the
// attachment opened from a catalog-wide view of the operations window),
// ReportRecord (the attachment whose report lines are asked for) and
// GoToOwner, the jump from a viewed attachment to the element it belongs to.
#pragma once

#include <QString>
#include <unordered_map>

namespace corvane {

class AttachmentWindowState;
class Catalog;
class Session;
class TreeNode;

class ControlRecords
{
public:
    ControlRecords(Session& session, AttachmentWindowState& window) : session_(session), window_(window) {}

    int viewedRecord() const { return viewedRecord_; }
    void setViewedRecord(int record) { viewedRecord_ = record; }
    int reportRecord() const { return reportRecord_; }
    void setReportRecord(int record) { reportRecord_ = record; }

    // Selects the first node in tree order that shows the owner of the viewed
    // record, closes the attachment window and shows the owner. Nothing when
    // the owner is no longer in the tree. Records no visit. Returns whether
    // it went.
    bool goToOwner();

    // The first node, in tree order, whose record has id; nullptr for none.
    static TreeNode* ownerNode(const Catalog& catalog, qint64 id);
    // "UP:" and the node texts from the top level down, joined by ':' (a '/'
    // in a text becomes ':' too): the address a script uses for the element.
    static QString nodePath(const TreeNode* node);

    // The first node of each id in tree order, built once for a whole view.
    using OwnerIndex = std::unordered_map<qint64, const TreeNode*>;
    static OwnerIndex ownerIndex(const Catalog& catalog);

private:
    Session& session_;
    AttachmentWindowState& window_;
    int viewedRecord_ = 0;
    int reportRecord_ = 0;
};

} // namespace corvane
