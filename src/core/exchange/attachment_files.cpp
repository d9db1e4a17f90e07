/*
 * Writes catalog attachments out as files. writeOne chooses, by record kind, a file name built
 * from the record's name and extension, and the bytes to store: the raw payload, a re-encoded
 * picture, or Windows-1251 text lines from the kind's own report function. saveToFolder runs it
 * over the attachment list or over the selected record, after prepareFolderSave has set mode_,
 * subject_ and folder_. In the full save, a shared link index and a set of written paths keep
 * names from colliding. saveAttachmentAs and allowOverwrite form a two-step save of one payload,
 * and pendingPath_ and pendingRecord_ carry the choice from the first step to the second.
 */
#include "attachment_files.h"

#include "cards/attachment_list.h"
#include "cards/card_editor.h"
#include "cards/event_attachment.h"
#include "cards/link_attachment.h"
#include "control/associative_attribute.h"
#include "control/electronic_pass.h"
#include "control/parameter_attachment.h"
#include "control/planned_work.h"
#include "macro/process_attachment.h"
#include "catalog/session.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/file_errors.h"
#include "platform/host.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>

namespace corvane {

const QString AttachmentFiles::kPlaceholderName = QStringLiteral("Вложение");

namespace {

// File systems allow 255 bytes for a name; the rest of this is left for the
// extension.
constexpr int kNameBytes = 180;
constexpr int kExtensionBytes = 40;

bool isUnsafe(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    // Control characters below 0x20, DEL and the nine characters that Windows forbids in file
    // names are all turned into "_".
    return c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c);
}

QString replaceUnsafe(const QString& text, int maxBytes)
{
    QString safe;
    safe.reserve(text.size());
    int bytes = 0;
    // UTF-8 bytes are counted, and the loop stops before the piece that would pass maxBytes, so a
    // name is cut between characters. Cyrillic letters take two bytes each, so 180 bytes keep 90
    // of them. "a:b" gives "a_b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString piece(text.at(i));
        // A surrogate pair is copied whole, so truncation never splits it.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            piece += text.at(++i);
        else if (isUnsafe(text.at(i)))
            piece = QStringLiteral("_");
        bytes += int(piece.toUtf8().size());
        if (bytes > maxBytes)
            break;
        safe += piece;
    }
    return safe;
}

QString formatOf(const QString& extension)
{
    // ".PNG" and "PNG" both give "png".
    return extension.startsWith(QLatin1Char('.')) ? extension.mid(1).toLower() : extension.toLower();
}

QByteArray textFile(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        // Every line ends in CRLF, the last one included.
        bytes += codepage::toWindows1251(line);
        bytes += "\r\n";
    }
    return bytes;
}

// The picture decoded by the format its extension names and encoded again in
// that format; the stored bytes themselves when either step fails, so that
// nothing is lost for a picture the platform cannot handle.
QByteArray pictureFile(const Tos& record)
{
    // A record without a payload gives empty bytes. The picture then decodes as null, and those
    // empty bytes are returned.
    const QByteArray stored = record.payload.value_or(QByteArray());
    const QString format = formatOf(record.text);
    // With no format given, QImage guesses from the data, but the check below still returns the
    // stored bytes in that case.
    const QImage picture = QImage::fromData(stored, format.isEmpty() ? nullptr : format.toLatin1().constData());
    if (picture.isNull() || format.isEmpty())
        return stored;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format.toLatin1().constData()))
        return stored;
    return encoded;
}

// path, or path with " (2)", " (3)", … before its extension, whichever this
// save has not written yet: two attachments of one name both reach the
// folder instead of one replacing the other.
QString unusedInThisSave(const QString& path, const std::unordered_set<QString>& taken)
{
    // For example, a taken "out/Note.txt" becomes "out/Note (2).txt", or " (3)" if that is taken
    // too; "out/Data" becomes "out/Data (2)". Only the part after the last dot counts as the
    // suffix, so "a.tar.gz" becomes "a.tar (2).gz".
    if (!taken.contains(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = path.left(path.size() - suffix.size());
    // The set is finite, so some number is always free.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
        if (!taken.contains(candidate))
            return candidate;
    }
}

} // namespace

AttachmentFiles::AttachmentFiles(Session& session, AttachmentList& list, QObject* parent)
    : QObject(parent), session_(session), list_(list)
{}

QString AttachmentFiles::safeFileName(const QString& name, const QString& placeholder)
{
    QString safe = replaceUnsafe(name, kNameBytes);
    // A name made only of dots, such as "." or "..", would point at a folder, so each dot becomes
    // "_".
    if (!safe.isEmpty() && safe.count(QLatin1Char('.')) == safe.size())
        safe.fill(QLatin1Char('_'));
    // When nothing is left, because the name is empty or its first character alone exceeds the
    // byte limit, the placeholder is used.
    return safe.isEmpty() ? placeholder : safe;
}

QString AttachmentFiles::attachmentFileName(const QString& name, const QString& extension)
{
    // The extension is cleaned separately, with its own 40-byte limit, and appended as it is
    // stored; no dot is added here.
    return safeFileName(name) + replaceUnsafe(extension, kExtensionBytes);
}

bool AttachmentFiles::mayWrite(const QString& path, bool overwrite)
{
    return overwrite || !QFileInfo::exists(path);
}

void AttachmentFiles::writeBytes(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves any earlier file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось записать файл \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path), fileErrorText(file)));
}

std::optional<QStringList> AttachmentFiles::linkFileLines(const Catalog& catalog, qint64 refId)
{
    // The whole tree is walked for each link. The first record in tree order with that id and a
    // payload wins; nullopt makes writeOne skip the link.
    for (TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        const Tos& record = catalog.recordOf(n);
        if (record.id == refId && record.payload)
            return LinkAttachment::cardPreview(record);
    }
    return std::nullopt;
}

AttachmentFiles::TargetIndex AttachmentFiles::linkTargets(const Catalog& catalog)
{
    TargetIndex targets;
    // try_emplace keeps the first node in tree order for each id, which is the same record that
    // linkFileLines finds. The map goes from id to the node's table index.
    for (TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        const Tos& record = catalog.recordOf(n);
        if (record.payload)
            targets.try_emplace(record.id, n->data());
    }
    return targets;
}

QString AttachmentFiles::writeAttachmentFile(int record, const QString& folder, bool overwrite)
{
    // No index and no set of written names: links are found by walking the tree, and names are
    // never renamed.
    return writeOne(record, folder, overwrite, nullptr);
}

QString AttachmentFiles::writeOne(int index, const QString& folder, bool overwrite, const TargetIndex* targets,
                                  std::unordered_set<QString>* taken)
{
    const Catalog& catalog = session_.catalog();
    const Tos& record = catalog.table()[index];
    const QDir dir(folder);
    QString path;
    QByteArray bytes;
    switch (record.kind) {
    case kind::File:
        path = dir.filePath(attachmentFileName(record.name, record.text));
        bytes = record.payload.value_or(QByteArray());
        break;
    // Images claim their name here, before the decoding, so a picture that will not be written is
    // never re-encoded.
    case kind::Image:
        path = dir.filePath(attachmentFileName(record.name, record.text));
        if (taken) {
            path = unusedInThisSave(path, *taken);
            taken->insert(path);
        }
        if (!mayWrite(path, overwrite))
            return QString();
        bytes = pictureFile(record);
        break;
    case kind::Note:
    case kind::ExternalLink:
        path = dir.filePath(attachmentFileName(record.name, QStringLiteral(".txt")));
        bytes = textFile(CardEditor::payloadLines(record.payload.value_or(QByteArray())));
        break;
    // The event's text, then a blank line, then one line with the date and time taken from
    // record.value.
    case kind::Event: {
        QStringList lines = CardEditor::payloadLines(record.payload.value_or(QByteArray()));
        lines << QString()
              << QStringLiteral("Дата события: ") + EventAttachment::dateText(record.value) +
                     QStringLiteral("  Время:") + EventAttachment::timeText(record.value);
        path = dir.filePath(attachmentFileName(record.name, QStringLiteral(".txt")));
        bytes = textFile(lines);
        break;
    }
    case kind::Link:
    case kind::GroupInclusion: {
        std::optional<QStringList> lines;
        // With the index, each link costs one hash lookup instead of a walk over the tree.
        if (targets) {
            const auto found = targets->find(record.refId);
            if (found != targets->end())
                lines = LinkAttachment::cardPreview(catalog.table()[found->second]);
        } else {
            lines = linkFileLines(catalog, record.refId);
        }
        // A link whose target is missing or has no payload writes nothing and returns an empty
        // string.
        if (!lines)
            return QString();
        path = dir.filePath(attachmentFileName(record.name, QStringLiteral(".txt")));
        bytes = textFile(*lines);
        break;
    }
    case kind::Parameter:
    case kind::Work:
        path = dir.filePath(attachmentFileName(record.name, QStringLiteral(".txt")));
        // The report is built only when the name may be written. A read error is rethrown with the
        // attachment's name added.
        if (!mayWrite(path, overwrite))
            return QString();
        try {
            bytes = textFile(record.kind == kind::Work ? PlannedWork::reportLines(record)
                                                       : QStringList{ParameterAttachment::fileText(record)});
        } catch (const Error& error) {
            throw error.withContext(QStringLiteral("Вложение \"%1\" не записано").arg(record.name));
        }
        break;
    case kind::Pass:
    case kind::Attribute:
        path = dir.filePath(attachmentFileName(record.name, QStringLiteral(".txt")));
        try {
            bytes = textFile(record.kind == kind::Pass ? ElectronicPass::reportLines(record)
                                                       : AssociativeAttribute::reportLines(record));
        } catch (const Error& error) {
            throw error.withContext(QStringLiteral("Вложение \"%1\" не записано").arg(record.name));
        }
        break;
    case kind::Process:
        path = dir.filePath(attachmentFileName(record.name, QStringLiteral(".txt")));
        bytes = textFile(ProcessAttachment::reportLines(record));
        break;
    default:
        // The other kinds bring their own lines with their components.
        return QString();
    }
    // Images have already claimed their name in their own case.
    if (taken && record.kind != kind::Image) {
        path = unusedInThisSave(path, *taken);
        taken->insert(path);
    }
    // Without overwrite, an existing file is left alone and an empty string is returned, which
    // callers count as not written.
    if (!mayWrite(path, overwrite))
        return QString();
    writeBytes(path, bytes);
    // A pass with an extension in its text also gets its photo written beside its text file.
    if (record.kind == kind::Pass && !record.text.isEmpty())
        writePassPhoto(record, dir, overwrite, taken);
    return path;
}

void AttachmentFiles::writePassPhoto(const Tos& record, const QDir& dir, bool overwrite,
                                     std::unordered_set<QString>* taken)
{
    // The photo beside the pass's text file, as the stored bytes.
    QString path = dir.filePath(attachmentFileName(record.name, record.text));
    // The photo takes part in the same renaming as the other files of the save.
    if (taken) {
        path = unusedInThisSave(path, *taken);
        taken->insert(path);
    }
    if (!mayWrite(path, overwrite))
        return;
    writeBytes(path, ElectronicPass::read(record).photo);
}

void AttachmentFiles::prepareFolderSave(FolderSave mode)
{
    mode_ = mode;
    // subject_ is what folderSaveText names as the thing to be unloaded.
    if (mode == FolderSave::All) {
        subject_ = QStringLiteral("всех вложений");
    } else {
        const int record = list_.selectedRecord();
        // Record 0 means nothing is selected, which leaves the subject empty.
        subject_ = record ? session_.catalog().table()[record].name : QString();
    }
    // The folder chosen earlier is kept while it still exists as a folder.
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir())
        folder_ = proposedFolder();
}

QString AttachmentFiles::folderSaveText() const
{
    return QStringLiteral("Будет выполнена выгрузка\r\n") + subject_;
}

int AttachmentFiles::saveToFolder(const Progress& progress)
{
    // The progress callback may be empty, and then nothing is reported.
    auto report = [&](int position, int maximum) {
        if (progress)
            progress(position, maximum);
    };
    int written = 0;
    report(0, 100);
    // A single record reports fixed steps 0, 50 and 100, and it gets no set of taken names.
    if (mode_ == FolderSave::Selected) {
        const int record = list_.selectedRecord();
        report(50, 100);
        if (record && !writeAttachmentFile(record, folder_, overwrite_).isEmpty())
            ++written;
        report(100, 100);
        return written;
    }
    // The index is built once for the whole save and shared by every link.
    const TargetIndex targets = linkTargets(session_.catalog());
    std::unordered_set<QString> taken;
    // The maximum is count minus one, so the last row reports it: four rows report 0 to 3 of 3,
    // and one row reports 0 of 0.
    const int maximum = list_.count() - 1;
    for (int row = 0; row < list_.count(); ++row) {
        if (!writeOne(list_.recordAt(row), folder_, overwrite_, &targets, &taken).isEmpty())
            ++written;
        report(row, maximum);
    }
    return written;
}

QString AttachmentFiles::proposedFileName(const Tos& record)
{
    QString name = record.name;
    // Angle brackets are removed outright, while other unsafe characters become "_" in
    // safeFileName.
    name.remove(QLatin1Char('<'));
    name.remove(QLatin1Char('>'));
    return safeFileName(name);
}

QString AttachmentFiles::proposedFolder()
{
    // The desktop is used when it exists as a folder; otherwise the home folder.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

AttachmentFiles::SaveAsStatus AttachmentFiles::saveAttachmentAs(int index)
{
    // Each call forgets any overwrite still waiting from an earlier call.
    pendingPath_.clear();
    pendingRecord_ = 0;
    // An invalid index returns Cancelled with nothing pending.
    if (!session_.catalog().table().isValidIndex(index))
        return SaveAsStatus::Cancelled;
    const Tos& record = session_.catalog().table()[index];
    FileDialogOptions options;
    options.title = QStringLiteral("Сохранение файла");
    // The dialog takes the suffix without its leading dot.
    options.defaultSuffix = record.text.startsWith(QLatin1Char('.')) ? record.text.mid(1) : record.text;
    // A bare name would start the dialog in whatever folder the program
    // happens to run in.
    options.directory = QDir(proposedFolder()).filePath(proposedFileName(record));
    const QString path = session_.host().chooseFileToSave(options);
    if (path.isEmpty())
        return SaveAsStatus::Cancelled;
    // An existing file is not touched here. The path and index wait for allowOverwrite once the
    // user agrees.
    if (QFileInfo::exists(path)) {
        pendingPath_ = path;
        pendingRecord_ = index;
        return SaveAsStatus::FileExists;
    }
    // The payload is written as stored, whatever the record's kind.
    writeBytes(path, record.payload.value_or(QByteArray()));
    return SaveAsStatus::Written;
}

void AttachmentFiles::allowOverwrite()
{
    if (pendingPath_.isEmpty())
        return;
    const QString path = pendingPath_;
    const int index = pendingRecord_;
    // The pending save is cleared before writing, so one confirmation writes at most once, even
    // when writeBytes throws.
    dropPending();
    // The payload is read by index at the moment of writing.
    writeBytes(path, session_.catalog().table()[index].payload.value_or(QByteArray()));
}

void AttachmentFiles::dropPending()
{
    pendingPath_.clear();
    pendingRecord_ = 0;
}

} // namespace corvane
