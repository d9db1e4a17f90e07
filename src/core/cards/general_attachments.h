// GeneralAttachments: files ('F'), images ('I'), notes ('R') and external
// links ('H') — attaching, viewing, opening a copy outside the program and
// taking it back, writing notes and links, handing addresses to the shell.
// Links and group inclusions are LinkAttachment's.
//
// API for the panels:
//   - attachFiles(kind): MenuItem1 (kind::File, one file) and MenuItem2
//     (kind::Image, several at once).
//   - openFileOutside(): SpeedButton16, Image2, SpeedButton28;
//     updateFileFromCopy(): SpeedButton51 "Обновить файл".
//   - newNote(): MenuItem8; saveNote(): "Ok" (SpeedButton20).
//   - newExternalLink(): MenuItem5; createExternalLink(): "Связать"
//     (SpeedButton19); browseForAddress(): "Поиск" (SpeedButton12);
//     followExternalLink(): "Перейти" (SpeedButton22).
//   - confirm(): SpeedButton4 on whatever panel is visible; for a file or
//     image it runs SaveAttachmentAs and returns its status (FileExists: show
//     the overwrite menu, see AttachmentFiles).
// What the window shows is in AttachmentWindowState.
#pragma once

#include "exchange/attachment_files.h"

#include <QObject>
#include <QUrl>
#include <unordered_map>

namespace corvane {

class AttachmentList;
class AttachmentWindowState;
enum class AttachmentPanel;
class Session;

class GeneralAttachments : public QObject
{
    Q_OBJECT
public:
    static const QString kNoteTitle;           // "< Примечание >"
    static const QString kExternalLinkTitle;   // "< Описание ссылки вводится здесь >"
    static const QString kExternalLinkExample; // the placeholder of Memo3
    static const QString kCopyLocked; // "Присоединенный файл открыт и не может быть обновлен!"
    static const QString kCopyTaken; // "Присоединенный файл обновлен"
    // The copy is not where it was written; %1 is its path.
    static const QString kCopyMissing;

    GeneralAttachments(Session& session, AttachmentList& list, AttachmentWindowState& window, AttachmentFiles& files,
                       QObject* parent = nullptr);
    // The program ends: the copies it wrote go (see removeTemporaryCopies).
    ~GeneralAttachments() override;

    // --- files and images ---------------------------------------------------------
    void attachFiles(char kind);
    // "Вложенный файл (N байт)".
    static QString sizeLine(const Tos& record);
    // "[" + up to three characters of the extension after its dot + "]".
    static QString extensionLabel(const QString& extension);
    // Where the copy of a file attachment opened outside lies: a folder of
    // its own per record Id under the work folder, so that two attachments
    // of one name never share a copy, and the file's own name inside it, so
    // that the program that opens it shows that name.
    static QString temporaryCopyPath(const Tos& record);
    // The copy written for record by the last openFileOutside, empty when
    // none.
    QString openedCopyPath(int record) const;
    void openFileOutside();
    void updateFileFromCopy();
    // Deletes the copies openFileOutside wrote, with their folders when
    // nothing else is left in them; also when the catalog is emptied. Only
    // those paths are touched, and a copy that was changed outside and not
    // taken back with "Обновить файл" stays where it is: it may hold the
    // user's only version of that work. Returns how many were deleted.
    int removeTemporaryCopies();

    // --- notes ----------------------------------------------------------------------
    void newNote();
    void saveNote();

    // --- external links ---------------------------------------------------------------
    void newExternalLink();
    void createExternalLink();
    void browseForAddress();
    void followExternalLink();
    // What the shell gets for the text of an address field.
    static QUrl addressUrl(const QString& text);

    AttachmentFiles::SaveAsStatus confirm();

private:
    void showFile(int record);
    void showImage(int record);
    void showNote(int record);
    // The note panel as both a new and a listed note show it.
    void showNotePanel(AttachmentPanel panel, const QString& text, const QString& status);
    void showExternalLink(int record);
    // The title a new note or link takes when its title line still holds a
    // placeholder: the text itself, its lines joined as a name joins them.
    QString titleFrom(const QString& title) const;
    int newAttachment(char kind, const QString& name, const QByteArray& payload);
    // Stores the address field of a listed external link; true when it changed.
    bool storeAddress();

    Session& session_;
    AttachmentList& list_;
    AttachmentWindowState& window_;
    AttachmentFiles& files_;
    struct OpenedCopy
    {
        qint64 id; // the record's Id when it was written
        QString path;
        QByteArray digest; // of the content the copy holds as far as we know
    };
    // By record index: two records may share an Id (a duplicated branch
    // keeps its ids), and each must read back its own copy.
    std::unordered_map<int, OpenedCopy> copies_;
};

} // namespace corvane
