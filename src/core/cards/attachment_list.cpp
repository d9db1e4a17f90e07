/*
 * Lists the attachment chain of the element the session shows and keeps the element table's chain
 * in step with every change to the list. The element's record heads the chain, and each record's
 * next field names the following attachment. fill() walks that chain into items_ and images_. Each
 * command edits the two vectors, writes the order back through relinkChain(), and then mostly
 * refills from the chain. The clipboard is a record index paired with its id, so a stale index is
 * recognised.
 */
#include "attachment_list.h"

#include "catalog/images.h"
#include "catalog/session.h"
#include "link_attachment.h"

#include <algorithm>

namespace corvane {

AttachmentList::AttachmentList(Session& session, QObject* parent) : QObject(parent), session_(session)
{
    // Every element the session shows refills the list, so the list never outlives its element.
    connect(&session_, &Session::elementShown, this, &AttachmentList::fill);
}

// A kind registered with setImageRule() never reaches this switch, because imageOf() asks the rule
// first.
int AttachmentList::kindImage(char kind)
{
    switch (kind) {
    case kind::File:
        return 3;
    case kind::Image:
        return 4;
    case kind::Link:
        return 5;
    case kind::GroupInclusion:
        return image::GroupInclusion;
    case kind::ExternalLink:
        return 7;
    case kind::Note:
        return 8;
    case kind::Event:
        return 9;
    case kind::Parameter:
        return 47;
    case kind::Work:
        return 51;
    case kind::Pass:
        return 50;
    case kind::Attribute:
        return 57;
    case kind::Process:
        return 49;
    default:
        return image::UnknownAttachment;
    }
}

QString AttachmentList::itemText(int row) const
{
    // Rows are numbered from one, so row 0 of a record named "Pump" reads "1. Pump".
    return QString::number(row + 1) + QStringLiteral(". ") + session_.catalog().table()[recordAt(row)].name;
}

void AttachmentList::setImageRule(char kind, ImageRule rule)
{
    imageRules_[kind] = std::move(rule);
}

int AttachmentList::imageOf(int record) const
{
    const Tos& tos = session_.catalog().table()[record];
    const auto rule = imageRules_.find(tos.kind);
    return rule != imageRules_.end() ? rule->second(tos) : kindImage(tos.kind);
}

void AttachmentList::refreshImage(int record)
{
    // Only the first item holding the record is refreshed; a record that is not listed is ignored.
    const auto found = std::find(items_.begin(), items_.end(), record);
    if (found != items_.end())
        setItemImage(int(found - items_.begin()), imageOf(record));
}

void AttachmentList::setItemImage(int row, int image)
{
    // Rows out of range and unchanged images emit nothing.
    if (row < 0 || row >= count() || images_[std::size_t(row)] == image)
        return;
    images_[std::size_t(row)] = image;
    emit itemChanged(row);
}

void AttachmentList::recordRenamed(int record)
{
    // The selected row is tried first and saves the search; otherwise the first matching row is
    // announced.
    if (selectedRecord() == record) {
        emit itemChanged(selected_);
        return;
    }
    const auto found = std::find(items_.begin(), items_.end(), record);
    if (found != items_.end())
        emit itemChanged(int(found - items_.begin()));
}

void AttachmentList::select(int row)
{
    // Any row outside 0..count()-1 becomes -1, and reselecting the current row emits nothing.
    if (row < 0 || row >= count())
        row = -1;
    if (row == selected_)
        return;
    selected_ = row;
    emit selectionChanged(row);
}

void AttachmentList::fill(int element)
{
    // aboutToReset() goes out before the vectors are cleared and reset() after they are rebuilt,
    // so views never read a half-built list. An invalid element still becomes element_, with an
    // empty list.
    emit aboutToReset();
    element_ = element;
    items_.clear();
    images_.clear();
    const ElementTable& table = session_.catalog().table();
    if (table.isValidIndex(element)) {
        table.forEachInChain(element, [&](int i) {
            items_.push_back(i);
            images_.push_back(imageOf(i));
        });
    }
    const bool hadSelection = selected_ >= 0;
    selected_ = -1;
    emit reset();
    // selectionChanged(-1) is emitted only when a row was selected before the refill.
    if (hadSelection)
        emit selectionChanged(-1);
    emit areaChanged();
}

void AttachmentList::addItem(int record)
{
    const int row = count();
    // Here the chain is not touched; updateArea() relinks it.
    emit aboutToAppend(row);
    items_.push_back(record);
    images_.push_back(imageOf(record));
    emit appended(row);
    select(row);
}

void AttachmentList::updateArea()
{
    emit areaChanged();
    relinkChain();
}

void AttachmentList::relinkChain()
{
    ElementTable& table = session_.catalog().table();
    if (!table.isValidIndex(element_))
        return;
    int previous = element_;
    for (const int record : items_) {
        // Starting from the element itself: items [7, 9] give element.next = 7, 7.next = 9 and
        // 9.next = 0. An empty list gives element.next = 0.
        table[previous].next = record;
        previous = record;
    }
    table[previous].next = 0;
}

void AttachmentList::setClipboard(int record)
{
    const bool was = canPaste();
    clipboard_ = record;
    clipboardId_ = record ? session_.catalog().table()[record].id : 0;
    // Any non-zero record is announced even if canPaste() did not change, so a newly copied
    // attachment always notifies; clearing notifies only if the clipboard had been filled.
    if (was != canPaste() || record)
        emit clipboardChanged(canPaste());
}

bool AttachmentList::clipboardUsable() const
{
    const ElementTable& table = session_.catalog().table();
    // Both the index and the stored id must still match before a paste may read the record.
    if (!table.isValidIndex(clipboard_))
        return false;
    const Tos& record = table[clipboard_];
    // A deleted attachment, or another record at the index after a reset,
    // has nothing left to paste.
    return record.id == clipboardId_ && !kind::isElement(record.kind) && record.kind != kind::Deleted &&
           record.kind != kind::Signature;
}

void AttachmentList::copy()
{
    if (selected_ < 0)
        return;
    setClipboard(selectedRecord());
}

void AttachmentList::takeOut(int row)
{
    // The row must be valid, because erase is not checked. fill() then clears the selection, so
    // attachmentRemoved() arrives with nothing selected.
    items_.erase(items_.begin() + row);
    images_.erase(images_.begin() + row);
    relinkChain();
    fill(element_);
    emit attachmentRemoved();
}

void AttachmentList::removeAliasOf(int record)
{
    const Tos& attachment = session_.catalog().table()[record];
    if (attachment.kind == kind::GroupInclusion)
        LinkAttachment::removeAlias(session_, element_, attachment.refId);
}

void AttachmentList::cut()
{
    if (selected_ < 0)
        return;
    const int record = selectedRecord();
    setClipboard(record);
    // The chain is mended before the alias goes: removing a selected alias
    // node shows another element, and the list must not follow it halfway.
    takeOut(selected_);
    // The record is still in the table, because cut never marks it Deleted, so its kind can be
    // read here.
    removeAliasOf(record);
}

void AttachmentList::paste()
{
    if (!clipboardUsable() || !session_.catalog().table().isValidIndex(element_))
        return;
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    // The copy is a new record, so a pasted attachment never shares its row with the source.
    const int index = catalog.newElementRecord();
    // Read after the new row exists: the table may have moved its rows.
    const Tos& source = table[clipboard_];
    Tos& copy = table[index];
    copy.name = source.name;
    copy.kind = source.kind;
    copy.mark = source.mark;
    copy.text = source.text;
    copy.refId = source.refId;
    copy.value = source.value;
    copy.flag = source.flag;
    // The payload bytes are copied into a new QByteArray for the new record.
    if (source.payload)
        copy.payload = QByteArray(source.payload->constData(), source.payload->size());
    // addItem() appends and selects the copy, and updateArea() then threads it into the chain.
    addItem(index);
    updateArea();
    catalog.markModified();
    if (copy.kind == kind::GroupInclusion) {
        // The copy also gets an alias node under the last tree node carrying the group's id, if
        // such a node exists.
        if (TreeNode* group = LinkAttachment::lastNodeWithId(catalog, copy.refId))
            LinkAttachment::addAliasNode(catalog, group, element_);
    }
}

void AttachmentList::duplicate()
{
    if (selected_ < 0)
        return;
    // The clipboard fields are swapped directly rather than through setClipboard(), so duplicating
    // emits no clipboardChanged() and the user's clipboard comes back unchanged.
    const int kept = clipboard_;
    const qint64 keptId = clipboardId_;
    clipboard_ = selectedRecord();
    clipboardId_ = session_.catalog().table()[clipboard_].id;
    paste();
    clipboard_ = kept;
    clipboardId_ = keptId;
}

void AttachmentList::remove()
{
    if (selected_ < 0)
        return;
    const int row = selected_;
    const int record = selectedRecord();
    const int countBefore = count();
    const int element = element_;
    takeOut(row);
    removeAliasOf(record);
    Catalog& catalog = session_.catalog();
    // The record is only marked Deleted and stays in the table, so clipboardUsable() refuses it
    // afterwards.
    catalog.table()[record].kind = kind::Deleted;
    catalog.markModified();
    // Removing a selected alias node may have shown another element.
    if (element_ == element && countBefore >= 2)
        select(std::min(row, count() - 1));
}

void AttachmentList::move(int delta)
{
    if (selected_ < 0)
        return;
    const int from = selected_;
    // The sum is formed in long long, so a large delta cannot overflow int.
    const long long to = (long long)from + delta;
    if (to < 0 || to >= count())
        return;
    const auto first = items_.begin();
    if (to < from)
        std::rotate(first + to, first + from, first + from + 1);
    else
        std::rotate(first + from, first + from + 1, first + to + 1);
    relinkChain();
    // The stored order changed, so the catalog must not close without the
    // save question (moving tree nodes counts as a change too).
    session_.catalog().markModified();
    fill(element_);
    select(int(to));
    emit moved(int(to));
}

void AttachmentList::moveToFirst()
{
    // With no selection, -(-1) = 1 reaches move(), which returns at once.
    move(-selected_);
}

void AttachmentList::moveToLast()
{
    // For the last row the delta is 0, and the move still relinks, marks the catalog modified and
    // refills.
    move(count() - selected_ - 1);
}

} // namespace corvane
