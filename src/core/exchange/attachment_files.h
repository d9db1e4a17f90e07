// AttachmentFiles: attachments written out as ordinary files — into a folder
// ("Сохранить" and "Сохранить все" through the folder panel Panel25), or one
// file to a path the user chooses (SaveAttachmentAs with its overwrite menu).
// Every file name made from catalog text goes through safeFileName, so a
// name can never lead outside the chosen folder.
//
// API for the panels:
//   - prepareFolderSave(mode): "Сохранить" (FolderSave::Selected) or
//     "Сохранить все" (FolderSave::All); then folderSaveText() (StaticText28),
//     folder() / setFolder() (DirectoryEdit2), overwrite() / setOverwrite()
//     (CheckBox7), and saveToFolder(progress) for "Ok" (ProgressBar2 follows
//     the callback).
//   - saveAttachmentAs(record): the save dialog through the host; returns
//     SaveAsStatus::FileExists when the chosen file exists: the window then
//     shows its overwrite menu with pendingPath() and calls allowOverwrite()
//     ("Файл существует. Разрешить перезапись.") or dropPending().
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

class QDir;

namespace corvane {

class AttachmentList;
class Catalog;
class Session;
struct Tos;

class AttachmentFiles : public QObject
{
    Q_OBJECT
public:
    enum class FolderSave { Selected, All };
    enum class SaveAsStatus { Written, Cancelled, FileExists };
    // Position and maximum of the progress bar.
    using Progress = std::function<void(int position, int maximum)>;

    static const QString kPlaceholderName; // "Вложение"

    AttachmentFiles(Session& session, AttachmentList& list, QObject* parent = nullptr);

    // --- file names -------------------------------------------------------------
    // name as one file name inside a folder: "/", "\", ":", "*", "?", "\"",
    // "<", ">", "|" and control characters become "_", a name of dots only
    // ("." or "..") has its dots replaced, a very long name is shortened, and
    // an empty result becomes placeholder.
    static QString safeFileName(const QString& name, const QString& placeholder = kPlaceholderName);
    // The file name of an attachment: its safe Name followed by extension
    // (made safe the same way).
    static QString attachmentFileName(const QString& name, const QString& extension);
    // MayWrite.
    static bool mayWrite(const QString& path, bool overwrite);

    // --- writing ----------------------------------------------------------------
    // WriteAttachmentFile for the general kinds (file, image, note, external
    // link, link, group inclusion), events, parameters and planned works into
    // folder; other kinds write nothing.
    // Returns the path written, empty when nothing was written. Throws Error
    // when a file cannot be written.
    QString writeAttachmentFile(int record, const QString& folder, bool overwrite);
    // The lines of a link's file: the card preview of the first element in
    // tree order with the id that has a card; nothing without one.
    static std::optional<QStringList> linkFileLines(const Catalog& catalog, qint64 refId);

    // --- the folder panel -----------------------------------------------------------
    void prepareFolderSave(FolderSave mode);
    FolderSave folderSaveMode() const { return mode_; }
    QString folderSaveText() const;
    const QString& folder() const { return folder_; }
    void setFolder(const QString& folder) { folder_ = folder; }
    bool overwrite() const { return overwrite_; }
    void setOverwrite(bool overwrite) { overwrite_ = overwrite; }
    // "Ok": writes the selected or all attachments; returns the files written.
    int saveToFolder(const Progress& progress = {});

    // --- SaveAttachmentAs ------------------------------------------------------------
    // The proposed file name: Name without "<" and ">", made safe.
    static QString proposedFileName(const Tos& record);
    // The folder the save dialogs start in: the Desktop when it exists, else
    // the home folder.
    static QString proposedFolder();
    SaveAsStatus saveAttachmentAs(int record);
    const QString& pendingPath() const { return pendingPath_; }
    void allowOverwrite();
    void dropPending();

private:
    // Link targets by id, built once for a whole save.
    using TargetIndex = std::unordered_map<qint64, int>;
    static TargetIndex linkTargets(const Catalog& catalog);
    static void writeBytes(const QString& path, const QByteArray& bytes);
    // taken: the paths this save has already used, for "Сохранить все".
    QString writeOne(int record, const QString& folder, bool overwrite, const TargetIndex* targets,
                     std::unordered_set<QString>* taken = nullptr);
    void writePassPhoto(const Tos& record, const QDir& dir, bool overwrite, std::unordered_set<QString>* taken);

    Session& session_;
    AttachmentList& list_;
    FolderSave mode_ = FolderSave::Selected;
    QString subject_;
    QString folder_;
    bool overwrite_ = true;
    QString pendingPath_;
    int pendingRecord_ = 0;
};

} // namespace corvane
