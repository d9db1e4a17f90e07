// AttachmentWindowState: everything the attachment window (TForm2,
// "Просмотр вложений") shows — whether it is open, which panel it shows and
// with what, the number label, the name line, the enabled toolbar buttons —
// and the commands that act on it: OpenAttachment with the dispatch by kind,
// ResetAttachmentWindow, previous/next, the name edit, closing.
//
// API for the panels:
//   - isOpen(); signal openChanged(open). close() is "Отмена" and the frame.
//   - panel(): which panel is visible (AttachmentPanel); panelName() gives its
//     component name. controls(): the enabled and visible buttons.
//   - number() (Label1), name() / setName() (Memo1; user edits go through
//     setName), status() (the window's status bar), caption() (StaticText5),
//     prompt() (StaticText4), panelText() / setPanelText() (Memo3),
//     preview() (Memo2), fileExtensionLabel() (StaticText3), fileSizeLine()
//     (StaticText2), fileExtension() (for the icon Image2), picture() (Im),
//     kUnknownText (StaticText12 of Panel9).
//   - openAttachment(): a click on a list item; previous(), next(); move(delta)
//     (UpDown1).
//   - linkPicking(); signal linkPickingChanged(on): the catalog tree turns
//     kPickingTreeColor meanwhile, kNormalTreeColor afterwards.
//   - signal changed(): anything but the name changed; nameChanged(name).
// The kinds register their viewers (setViewer); a kind without one shows
// Panel9 until its own component arrives.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <functional>
#include <map>

namespace corvane {

class AttachmentList;
class Session;

enum class AttachmentPanel {
    None,            // the neutral window, nothing shown
    File,            // Group1
    Image,           // Im
    NewNote,         // Group2, a note being written
    Note,            // Group2, a listed note
    NewExternalLink, // Group2, an external link being written
    ExternalLink,    // Group2, a listed external link
    LinkPicking,     // Panel3 while the target of a new link is picked
    Link,            // Panel3, a listed link or group inclusion
    Event,           // Group3, an event (new, listed or an alarm)
    Work,            // Panel7, a planned work
    Parameter,       // Panel4, a parameter
    Pass,            // Panel6, an electronic pass
    Attribute,       // Panel8, an associative attribute
    Process,         // Panel5, a process (a Quillon text)
    Unknown,         // Panel9: a kind this version cannot show
};

// The buttons of the window; the toolbar's are enabled flags, the panels'
// are visibility flags.
struct AttachmentControls
{
    bool numberVisible = true; // Label1
    bool previous = false;     // SpeedButton1
    bool next = false;         // SpeedButton2
    bool cut = false;          // SpeedButton6
    bool copy = false;         // SpeedButton7
    bool paste = false;        // SpeedButton8
    bool duplicate = false;    // SpeedButton13
    bool remove = false;       // SpeedButton14
    bool move = false;         // UpDown1
    bool confirm = false;      // SpeedButton4, enabled
    bool confirmVisible = false;
    bool openOutside = false; // SpeedButton28
    bool updateFile = false;  // SpeedButton51
    // Group2
    bool noteOk = false;             // SpeedButton20
    bool createExternalLink = false; // SpeedButton19
    bool browse = false;             // SpeedButton12
    bool followExternalLink = false; // SpeedButton22
    bool insertionTools = false;     // SpeedButton48, 49, 50
    bool linkPicture = false;        // Image4
    bool notePicture = false;        // Image5
    // Panel3
    bool createLink = false; // SpeedButton26
    bool followLink = false; // SpeedButton25
    bool preview = false;    // Memo2
};

class AttachmentWindowState : public QObject
{
    Q_OBJECT
public:
    static const QString kUnknownText;
    static const QColor kPickingTreeColor;
    static const QColor kNormalTreeColor;

    AttachmentWindowState(Session& session, AttachmentList& list, QObject* parent = nullptr);

    // --- the window ------------------------------------------------------------
    bool isOpen() const { return open_; }
    void show();
    // Ends LinkPicking (the owner node is selected again) and closes.
    void close();
    bool showingAttachment() const { return showing_; }
    // The record shown while showingAttachment(), else 0.
    int shownRecord() const { return showing_ ? shownRecord_ : 0; }
    // A record opened from a catalog-wide view (not a list item), else 0.
    int viewedRecord() const { return viewed_; }
    int okOperation() const { return okOperation_; }
    void setOkOperation(int operation) { okOperation_ = operation; }

    // --- what it shows ----------------------------------------------------------
    AttachmentPanel panel() const { return panel_; }
    static QString panelName(AttachmentPanel panel);
    const AttachmentControls& controls() const { return controls_; }
    const QString& number() const { return number_; }
    const QString& name() const { return name_; }
    // On entry into the name line a placeholder ("<…") is selected whole.
    static bool selectsWholeName(const QString& name) { return name.startsWith(QLatin1Char('<')); }
    const QString& status() const { return status_; }
    const QString& caption() const { return caption_; }
    const QString& prompt() const { return prompt_; }
    const QString& panelText() const { return panelText_; }
    const QStringList& preview() const { return preview_; }
    const QString& fileExtensionLabel() const { return extensionLabel_; }
    const QString& fileSizeLine() const { return sizeLine_; }
    const QString& fileExtension() const { return extension_; }
    const QImage& picture() const { return picture_; }

    // --- edits from the panels ----------------------------------------------------
    // Memo1: the name captions follow; a shown attachment and its list item
    // are renamed, which marks the catalog modified.
    void setName(const QString& name);
    // The same typed by the user: the window then holds unsaved edits.
    void editName(const QString& name);
    // Memo3 as the user typed it, kept for the command that stores it.
    void setPanelText(const QString& text);
    // The user typed into the window since it was last filled; what was
    // typed is lost if the window shows something else before it is saved.
    bool hasUnsavedEdits() const { return open_ && edited_; }
    // A panel of a kind reports an edit of its own controls.
    void markEdited() { edited_ = true; }
    // What "Да" of the save question does: the shown panel's own save.
    void setSaver(std::function<void()> saver) { saver_ = std::move(saver); }
    // Every command that fills the window with something else calls this
    // first. With unsaved edits it asks kSaveChangesText: "Да" saves them
    // through the saver, "Нет" drops them, "Отмена" keeps them. True when
    // the caller may go on; false leaves the window as it is (also when the
    // panel refused to save, e.g. a value it cannot take).
    bool settleEdits();
    static const QString kSaveChangesText;

    // --- commands ----------------------------------------------------------------
    // ResetAttachmentWindow.
    void reset();
    // OpenAttachment of the selected list item: shows the window.
    void openAttachment();
    void previous();
    void next();
    void move(int delta);

    // --- for the kinds ------------------------------------------------------------
    using Viewer = std::function<void(int record)>;
    void setViewer(char kind, Viewer viewer);
    // Filling a panel: each setter changes the state; changed() follows
    // with the next publish().
    void setPanel(AttachmentPanel panel) { panel_ = panel; }
    AttachmentControls& editControls() { return controls_; }
    void setNumber(const QString& number) { number_ = number; }
    void setStatus(const QString& status) { status_ = status; }
    void setCaption(const QString& caption) { caption_ = caption; }
    void setPrompt(const QString& prompt) { prompt_ = prompt; }
    void setPanelContent(const QString& text) { panelText_ = text; }
    void setPreview(const QStringList& lines) { preview_ = lines; }
    void setFile(const QString& extensionLabel, const QString& sizeLine, const QString& extension);
    void setPicture(const QImage& picture) { picture_ = picture; }
    void publish() { emit changed(); }
    // After reset(): the window shows record from a catalog-wide view. The
    // name line renames that record alone, and the list commands stay off:
    // the list's selection has nothing to do with it.
    void showViewed(int record) { viewed_ = record; }

    bool linkPicking() const { return picking_; }
    // Remembers the owner node (the selected one) by its absolute index.
    void startLinkPicking();
    // Normal tree colour, owner node selected again.
    void endLinkPicking();

signals:
    void openChanged(bool open);
    void changed();
    void nameChanged(const QString& name);
    void linkPickingChanged(bool on);

private:
    void updateNavigation();
    // The list row of record, -1 when it is not listed.
    int rowOf(int record) const;
    void elementShown(int record);

    Session& session_;
    AttachmentList& list_;
    std::map<char, Viewer> viewers_;
    std::function<void()> saver_;
    bool open_ = false;
    bool showing_ = false;
    int shownRecord_ = 0;
    int viewed_ = 0;
    bool picking_ = false;
    bool edited_ = false;
    int ownerPosition_ = -1;
    int okOperation_ = 0;
    int lastElement_ = 0;
    AttachmentPanel panel_ = AttachmentPanel::None;
    AttachmentControls controls_;
    QString number_;
    QString name_;
    QString status_;
    QString caption_;
    QString prompt_;
    QString panelText_;
    QStringList preview_;
    QString extensionLabel_;
    QString sizeLine_;
    QString extension_;
    QImage picture_;
};

} // namespace corvane
