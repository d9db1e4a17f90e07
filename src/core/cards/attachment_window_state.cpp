/*
 * Holds what the attachment window shows and runs the commands that change it. It follows the
 * attachment list's signals and the session's signals. openAttachment() first settles unsaved
 * edits, then resets the window, sets the number and name, and hands the record to the viewer
 * registered for its kind. The viewer fills the panel through the setters and publish(). close()
 * and a change of element end link picking and drop the unsaved-edit flag. Name edits are written
 * straight into the shown or viewed record and its list item.
 */
#include "attachment_window_state.h"

#include "attachment_list.h"
#include "catalog/session.h"
#include "platform/host.h"

namespace corvane {

const QString AttachmentWindowState::kSaveChangesText = QStringLiteral("Сохранить изменения?");
const QString AttachmentWindowState::kUnknownText =
    QStringLiteral("Вложение создано \r\nдругой версией комплекса\r\nи не может быть показано");
// The tree's colours while a link target is picked and otherwise.
const QColor AttachmentWindowState::kPickingTreeColor = QColor(0xFF, 0xFF, 0x00);
const QColor AttachmentWindowState::kNormalTreeColor = QColor(0xEC, 0xFB, 0xFF);

AttachmentWindowState::AttachmentWindowState(Session& session, AttachmentList& list, QObject* parent)
    : QObject(parent), session_(session), list_(list)
{
    // Cut and delete close the window. A clipboard change refreshes the paste button only while an
    // attachment is shown.
    connect(&list_, &AttachmentList::attachmentRemoved, this, &AttachmentWindowState::close);
    connect(&list_, &AttachmentList::clipboardChanged, this, [this] {
        if (showing_) {
            updateNavigation();
            emit changed();
        }
    });
    connect(&list_, &AttachmentList::moved, this, [this](int row) {
        // A move always renumbers the label, for example to "3. " for row 2, but the buttons are
        // refreshed only while an attachment is shown.
        number_ = QString::number(row + 1) + QStringLiteral(". ");
        if (showing_)
            updateNavigation();
        emit changed();
    });
    connect(&session_, &Session::elementShown, this, &AttachmentWindowState::elementShown);
    // A catalog read anew numbers its records anew: the record the window
    // shows may then be another one, even when the element shown keeps its
    // number. Its edits were settled before the command began.
    connect(&session_, &Session::catalogClearing, this, [this] {
        close();
        // Forgetting the element makes the next elementShown() count as a new element, whatever
        // its number.
        lastElement_ = 0;
    });
}

QString AttachmentWindowState::panelName(AttachmentPanel panel)
{
    // Several panels share one component: both note and both external-link panels map to Group2.
    // None gives an empty string.
    switch (panel) {
    case AttachmentPanel::File:
        return QStringLiteral("Group1");
    case AttachmentPanel::Image:
        return QStringLiteral("Im");
    case AttachmentPanel::NewNote:
    case AttachmentPanel::Note:
    case AttachmentPanel::NewExternalLink:
    case AttachmentPanel::ExternalLink:
        return QStringLiteral("Group2");
    case AttachmentPanel::LinkPicking:
    case AttachmentPanel::Link:
        return QStringLiteral("Panel3");
    case AttachmentPanel::Event:
        return QStringLiteral("Group3");
    case AttachmentPanel::Work:
        return QStringLiteral("Panel7");
    case AttachmentPanel::Parameter:
        return QStringLiteral("Panel4");
    case AttachmentPanel::Pass:
        return QStringLiteral("Panel6");
    case AttachmentPanel::Attribute:
        return QStringLiteral("Panel8");
    case AttachmentPanel::Process:
        return QStringLiteral("Panel5");
    case AttachmentPanel::Unknown:
        return QStringLiteral("Panel9");
    case AttachmentPanel::None:
        break;
    }
    return QString();
}

void AttachmentWindowState::elementShown(int record)
{
    // The window belongs to the element it was opened for.
    if (record != lastElement_)
        close();
    lastElement_ = record;
}

void AttachmentWindowState::show()
{
    if (open_)
        return;
    // Opening an open window emits nothing.
    open_ = true;
    emit openChanged(true);
}

void AttachmentWindowState::close()
{
    // Link picking ends first, so the owner node is selected again. The edit flag is dropped even
    // when the window was already closed.
    if (picking_)
        endLinkPicking();
    edited_ = false;
    if (!open_)
        return;
    open_ = false;
    emit openChanged(false);
}

void AttachmentWindowState::setName(const QString& name)
{
    if (name == name_)
        return;
    name_ = name;
    // While an attachment is shown, its record is renamed; otherwise only a viewed record is. With
    // neither, just name_ changes, and nameChanged() is still emitted.
    const int renamed = showing_ ? shownRecord_ : viewed_;
    if (renamed) {
        ElementTable& table = session_.catalog().table();
        // An invalid record, or one already carrying this name, is left alone and the catalog is
        // not marked.
        if (table.isValidIndex(renamed) && table[renamed].name != name) {
            table[renamed].name = name;
            list_.recordRenamed(renamed);
            // A new title is stored data: closing must ask before losing it.
            session_.catalog().markModified();
        }
    }
    emit nameChanged(name_);
}

void AttachmentWindowState::editName(const QString& name)
{
    // The comparison must come before setName(), which makes name_ equal to name.
    if (name != name_)
        edited_ = true;
    setName(name);
}

bool AttachmentWindowState::settleEdits()
{
    if (!hasUnsavedEdits())
        return true;
    switch (panel_) {
    case AttachmentPanel::None:
    case AttachmentPanel::File:
    case AttachmentPanel::Image:
    case AttachmentPanel::Link:
    case AttachmentPanel::LinkPicking:
    case AttachmentPanel::Unknown:
        // Only a title can be typed here: a shown attachment's is stored as
        // it is typed, and a new link takes its target's name.
        edited_ = false;
        return true;
    default:
        break;
    }
    Question question;
    question.panel = QStringLiteral("SaveChangesPanel");
    question.text = kSaveChangesText;
    question.items = {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")};
    // Answer 0 returns true only if the saver cleared the edit flag; without a saver, or when the
    // save is refused, the edits remain and the result is false. Answer 1 drops them. Any other
    // answer keeps them.
    switch (session_.host().ask(question)) {
    case 0:
        if (saver_)
            saver_();
        return !hasUnsavedEdits();
    case 1:
        edited_ = false;
        return true;
    default:
        return false;
    }
}

void AttachmentWindowState::setPanelText(const QString& text)
{
    // Only a real difference counts as an edit; the text is stored either way.
    if (text != panelText_)
        edited_ = true;
    panelText_ = text;
}

void AttachmentWindowState::setFile(const QString& extensionLabel, const QString& sizeLine, const QString& extension)
{
    extensionLabel_ = extensionLabel;
    sizeLine_ = sizeLine;
    extension_ = extension;
}

void AttachmentWindowState::reset()
{
    // The confirm button, once shown by a kind, stays in sight.
    const bool confirmVisible = controls_.confirmVisible;
    // Everything else returns to its defaults, including the showing and viewed records, so a
    // later setName() renames nothing until a new record is shown.
    controls_ = AttachmentControls();
    controls_.confirmVisible = confirmVisible;
    panel_ = AttachmentPanel::None;
    edited_ = false;
    showing_ = false;
    shownRecord_ = 0;
    viewed_ = 0;
    preview_.clear();
    picture_ = QImage();
    emit changed();
}

void AttachmentWindowState::updateNavigation()
{
    if (!showing_)
        return;
    // With three rows, row 0 enables only next and row 2 only previous. The other list commands
    // are always on while an attachment is shown.
    const int row = list_.selectedRow();
    controls_.previous = row > 0;
    controls_.next = row >= 0 && row + 1 < list_.count();
    controls_.paste = list_.canPaste();
    controls_.cut = controls_.copy = controls_.duplicate = controls_.remove = controls_.move = true;
}

void AttachmentWindowState::setViewer(char kind, Viewer viewer)
{
    viewers_[kind] = std::move(viewer);
}

int AttachmentWindowState::rowOf(int record) const
{
    // This is a linear search of the list, giving the first matching row.
    for (int row = 0; row < list_.count(); ++row) {
        if (list_.recordAt(row) == record)
            return row;
    }
    return -1;
}

void AttachmentWindowState::openAttachment()
{
    if (list_.selectedRow() < 0)
        return;
    // The record is taken before settleEdits(), because a save may append and select another item.
    const int record = list_.selectedRecord();
    if (!settleEdits()) {
        // The edits stay, and so does the item they belong to.
        if (showing_ && rowOf(shownRecord_) >= 0)
            list_.select(rowOf(shownRecord_));
        return;
    }
    // A new attachment saved just now was appended and selected; the item
    // the user asked for is opened all the same.
    const int row = rowOf(record);
    if (row < 0)
        return;
    if (row != list_.selectedRow())
        list_.select(row);
    // reset() must come before setName(): otherwise the name of the newly opened record would be
    // written into the previously shown record.
    reset();
    number_ = QString::number(row + 1) + QStringLiteral(". ");
    setName(session_.catalog().table()[record].name);
    showing_ = true;
    shownRecord_ = record;
    updateNavigation();
    show();
    // The viewer is looked up by the record's kind; a kind without a viewer gets the Unknown panel
    // and okOperation 0.
    const auto viewer = viewers_.find(session_.catalog().table()[record].kind);
    if (viewer != viewers_.end()) {
        viewer->second(record);
    } else {
        panel_ = AttachmentPanel::Unknown;
        okOperation_ = 0;
    }
    emit changed();
}

void AttachmentWindowState::previous()
{
    // A selected row of 0 or -1 has no previous item.
    if (list_.selectedRow() <= 0)
        return;
    list_.select(list_.selectedRow() - 1);
    openAttachment();
}

void AttachmentWindowState::next()
{
    const int row = list_.selectedRow();
    if (row < 0 || row + 1 >= list_.count())
        return;
    list_.select(row + 1);
    openAttachment();
}

void AttachmentWindowState::move(int delta)
{
    // The list's moved() signal then renumbers the label.
    list_.move(delta);
}

void AttachmentWindowState::startLinkPicking()
{
    const CatalogTree& tree = session_.catalog().tree();
    // The owner's position is taken again even during picking, so the latest selected node is the
    // one restored.
    ownerPosition_ = tree.absoluteIndex(tree.selected());
    if (!picking_) {
        picking_ = true;
        emit linkPickingChanged(true);
    }
}

void AttachmentWindowState::endLinkPicking()
{
    if (!picking_)
        return;
    picking_ = false;
    CatalogTree& tree = session_.catalog().tree();
    // If no node is at the stored position any more, the tree selection stays as it is.
    if (TreeNode* owner = tree.nodeAtAbsoluteIndex(ownerPosition_))
        tree.select(owner);
    emit linkPickingChanged(false);
}

} // namespace corvane
