// AttachmentList (TreeView2): the attachments of the shown element in chain
// order, with the selection, the attachment clipboard and the commands of the
// list: copy, cut, paste, duplicate, delete, the four moves. Every change of
// the list is written back into the chain at once (relinkChain), so the
// element table always holds the order the list shows.
//
// API for the panels:
//   - count(), recordAt(row), itemText(row) "N. Name", itemImage(row);
//     selectedRow() (-1 for none), selectedRecord() (0 for none), select(row).
//   - listVisible() / singleButtonVisible(): Splitter2, TreeView2 and Panel6
//     versus the single "Вложение" button SpeedButton43.
//   - canPaste(): the add menu's separator MenuItem20 and paste entry
//     MenuItem26; operationsEnabled(): every entry of PopupMenu2 but
//     "Сохранить все" (which is always enabled).
//   - copy(), cut(), paste(), duplicate(), remove(), moveToFirst(), moveUp(),
//     moveDown(), moveToLast(), move(delta).
//   - signals: aboutToReset()/reset() around a refill, aboutToAppend(row)/
//     appended(row) around a new item, itemChanged(row) for a new text or
//     image, selectionChanged(row), clipboardChanged(filled), areaChanged(),
//     attachmentRemoved() (cut and delete: the attachment window closes),
//     moved(row).
// The list fills itself from Session::elementShown.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace corvane {

class Session;
struct Tos;

class AttachmentList : public QObject
{
    Q_OBJECT
public:
    // List image of a file whose copy is open outside the program.
    static constexpr int kOpenCopyImage = 6;

    explicit AttachmentList(Session& session, QObject* parent = nullptr);

    // The list image of an attachment kind; 101 for a letter it does not know.
    static int kindImage(char kind);

    // --- what the list shows ------------------------------------------------
    // The record of the element whose chain is listed; 0 for none.
    int element() const { return element_; }
    int count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    int recordAt(int row) const { return items_.at(std::size_t(row)); }
    QString itemText(int row) const;
    int itemImage(int row) const { return images_.at(std::size_t(row)); }
    // A file whose copy is open outside shows image 6 until the next refill.
    void setItemImage(int row, int image);
    // The name of a listed record changed: its item's text follows.
    void recordRenamed(int record);

    // A kind whose list image depends on its content (a parameter out of
    // range) gives the rule here; the list asks it whenever it lists such a
    // record, so cards/ needs to know nothing of the kind.
    using ImageRule = std::function<int(const Tos& record)>;
    void setImageRule(char kind, ImageRule rule);
    // The item of record, when listed, takes its image anew.
    void refreshImage(int record);

    int selectedRow() const { return selected_; }
    int selectedRecord() const { return selected_ >= 0 ? items_[std::size_t(selected_)] : 0; }
    // -1 (or any row outside the list) selects nothing.
    void select(int row);

    // UpdateAttachmentArea: the list with its buttons, or the single button.
    bool listVisible() const { return !items_.empty(); }
    bool singleButtonVisible() const { return items_.empty(); }

    // --- the attachment clipboard ---------------------------------------------
    int clipboard() const { return clipboard_; }
    bool canPaste() const { return clipboard_ != 0; }
    bool operationsEnabled() const { return selected_ >= 0; }

    // --- building blocks of the kinds' commands -----------------------------------
    // FillAttachmentList: the chain of element, nothing selected.
    void fill(int element);
    // AddAttachmentItem: a new item for record at the end, selected. The chain
    // follows with the next updateArea().
    void addItem(int record);
    // UpdateAttachmentArea: announces the area and rewrites the chain.
    void updateArea();
    // RelinkChain: the element's chain in the order of the list.
    void relinkChain();

    // --- commands ------------------------------------------------------------
    void copy();
    // The attachment leaves the chain (it stays in the table for a paste);
    // the catalog is not marked modified.
    void cut();
    // A copy of the clipboard's attachment at the end of the list. Nothing
    // when the clipboard is empty or its attachment was deleted since.
    void paste();
    // A copy of the selected attachment; the clipboard stays as it was.
    void duplicate();
    // Deletes the selected attachment; the selection stays in place.
    void remove();
    // Moves within the list; a move beyond either end does nothing.
    void move(int delta);
    void moveToFirst();
    void moveUp() { move(-1); }
    void moveDown() { move(1); }
    void moveToLast();

signals:
    void aboutToReset();
    void reset();
    void aboutToAppend(int row);
    void appended(int row);
    void itemChanged(int row);
    void selectionChanged(int row);
    void clipboardChanged(bool filled);
    void areaChanged();
    // Cut and delete: the attachment window closes.
    void attachmentRemoved();
    // A move put the selected item at row.
    void moved(int row);

private:
    void setClipboard(int record);
    bool clipboardUsable() const;
    // Takes the item at row out of the list and the chain, then lists the
    // chain anew.
    void takeOut(int row);
    // RemoveAlias for a group inclusion leaving the list.
    void removeAliasOf(int record);
    int imageOf(int record) const;

    Session& session_;
    std::map<char, ImageRule> imageRules_;
    int element_ = 0;
    std::vector<int> items_;
    std::vector<int> images_;
    int selected_ = -1;
    int clipboard_ = 0;
    // The clipboard's record is recognised by its id too: after the table is
    // reset its index may name another record.
    qint64 clipboardId_ = 0;
};

} // namespace corvane
