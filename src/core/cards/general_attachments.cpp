/*
 * Attaches files and images to the current catalog element, and shows files, images, notes and
 * external links in the attachment window. It also writes copies of file payloads for use outside
 * the program and reads them back. The constructor registers one viewer per kind, so the window
 * calls showFile, showImage, showNote or showExternalLink with a record index. openFileOutside
 * writes a copy and records its Id, path and SHA-256 digest in copies_. updateFileFromCopy reads
 * the copy into the payload and refreshes that digest, and removeTemporaryCopies deletes only the
 * copies whose content still matches their digest.
 */
#include "general_attachments.h"

#include "attachment_list.h"
#include "attachment_window_state.h"
#include "card_editor.h"
#include "catalog/session.h"
#include "platform/error.h"
#include "platform/file_errors.h"
#include "platform/host.h"
#include "platform/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace corvane {

const QString GeneralAttachments::kNoteTitle = QStringLiteral("< Примечание >");
const QString GeneralAttachments::kExternalLinkTitle = QStringLiteral("< Описание ссылки вводится здесь >");
const QString GeneralAttachments::kExternalLinkExample =
    QStringLiteral("< Ссылка вводится здесь (например: https://www.example.ru) >");
const QString GeneralAttachments::kCopyLocked = QStringLiteral("Присоединенный файл открыт и не может быть обновлен!");
const QString GeneralAttachments::kCopyTaken = QStringLiteral("Присоединенный файл обновлен");
const QString GeneralAttachments::kCopyMissing =
    QStringLiteral("Копия вложения не найдена:\r\n%1\r\nВозможно, она переименована, перемещена или удалена. "
                   "Вложение не изменено; откройте его снова кнопкой \"Открыть\".");

namespace {

// The digest is only ever compared with another digest, to tell whether a copy still holds what
// was written or taken back.
QByteArray contentDigest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Turns text into payload bytes through CardEditor's line format; note, link and address saving
// all go through it, so equal texts give equal payloads and the changed-checks compare like with
// like.
QByteArray linesPayload(const QString& text)
{
    return CardEditor::joinLines(CardEditor::textLines(text));
}

// The reverse of linesPayload; a record without a payload reads as empty text.
QString payloadText(const Tos& record)
{
    return CardEditor::linesText(CardEditor::payloadLines(record.payload.value_or(QByteArray())));
}

} // namespace

GeneralAttachments::GeneralAttachments(Session& session, AttachmentList& list, AttachmentWindowState& window,
                                       AttachmentFiles& files, QObject* parent)
    : QObject(parent), session_(session), list_(list), window_(window), files_(files)
{
    // The window calls the viewer for the shown record's kind, passing its table index.
    window_.setViewer(kind::File, [this](int record) { showFile(record); });
    window_.setViewer(kind::Image, [this](int record) { showImage(record); });
    window_.setViewer(kind::Note, [this](int record) { showNote(record); });
    window_.setViewer(kind::ExternalLink, [this](int record) { showExternalLink(record); });
    // copies_ is keyed by record index, which stops meaning anything once the catalog is emptied,
    // so the copies are cleaned up before that happens.
    connect(&session_, &Session::catalogClearing, this, [this] { removeTemporaryCopies(); });
}

GeneralAttachments::~GeneralAttachments()
{
    removeTemporaryCopies();
}

int GeneralAttachments::removeTemporaryCopies()
{
    int removed = 0;
    // A copy that cannot be opened, reads with an error, or no longer matches its digest is
    // skipped and stays on disk. For example, a copy edited outside after openFileOutside has a
    // different digest. A failed remove is also skipped and not counted.
    for (const auto& [record, copy] : copies_) {
        QFile file(copy.path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        const bool unchanged = file.error() == QFileDevice::NoError && contentDigest(content) == copy.digest;
        file.close();
        if (!unchanged || !file.remove())
            continue;
        ++removed;
        // Only an empty folder goes.
        QDir().rmdir(QFileInfo(copy.path).absolutePath());
    }
    // Skipped copies are dropped from tracking as well; they are no longer removed later.
    copies_.clear();
    return removed;
}

// --- files and images ---------------------------------------------------------

void GeneralAttachments::attachFiles(char kind)
{
    Catalog& catalog = session_.catalog();
    // list_.element() is the element attachments go to; without a valid one no dialog is shown.
    if (!catalog.table().isValidIndex(list_.element()))
        return;
    FileDialogOptions options;
    if (kind == kind::Image) {
        options.title = QStringLiteral("Присоединение изображений");
        options.filter = QStringLiteral("Изображения (*.bmp *.png *.jpg *.jpeg *.gif *.xpm *.ico *.tif *.tiff "
                                        "*.webp);;Все файлы (*)");
    } else {
        options.title = QStringLiteral("Присоединение файла");
        options.filter = QStringLiteral("Все файлы (*)");
    }
    QStringList paths = session_.host().chooseFilesToOpen(options);
    // Only images may be attached several at a time; for other kinds every path after the first is
    // dropped.
    if (kind != kind::Image && paths.size() > 1)
        paths = paths.mid(0, 1);
    bool added = false;
    for (const QString& path : paths) {
        // Read before anything is created: a file that cannot be read leaves
        // no empty attachment behind.
        QFile file(path);
        QByteArray content;
        bool read = file.open(QIODevice::ReadOnly);
        if (read) {
            content = file.readAll();
            read = file.error() == QFileDevice::NoError;
        }
        if (!read) {
            session_.host().showWarning(QStringLiteral("Файл \"%1\" не удалось прочитать. Файл не присоединен.")
                                            .arg(QDir::toNativeSeparators(path)));
            continue;
        }
        const QString fileName = QFileInfo(path).fileName();
        // The name is split at the last dot. "report.v2.pdf" gives name "report.v2" and text
        // ".pdf". A name without a dot keeps the whole name and an empty text, and ".bashrc" gives
        // an empty name and text ".bashrc".
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        const int index = catalog.newElementRecord();
        Tos& record = catalog.table()[index];
        record.kind = kind;
        record.text = dot >= 0 ? fileName.mid(dot) : QString();
        record.name = dot >= 0 ? fileName.left(dot) : fileName;
        record.payload = content;
        list_.addItem(index);
        catalog.markModified();
        added = true;
    }
    // The list area is updated once after the loop, and only if at least one file was added.
    if (added)
        list_.updateArea();
}

QString GeneralAttachments::sizeLine(const Tos& record)
{
    // A record without a payload counts as 0 bytes.
    const qsizetype size = record.payload ? record.payload->size() : 0;
    return QStringLiteral("Вложенный файл (") + QString::number(size) + QStringLiteral(" байт)");
}

QString GeneralAttachments::extensionLabel(const QString& extension)
{
    // ".jpeg" becomes "jpeg" and then "[jpe]"; an empty extension gives "[]".
    const QString bare = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    return QLatin1Char('[') + bare.left(3) + QLatin1Char(']');
}

QString GeneralAttachments::temporaryCopyPath(const Tos& record)
{
    return paths::workFolder() + QStringLiteral("copies/") + QString::number(record.id) + QLatin1Char('/') +
           AttachmentFiles::attachmentFileName(record.name, record.text);
}

QString GeneralAttachments::openedCopyPath(int record) const
{
    const auto found = copies_.find(record);
    // Empty when no copy is tracked, when the index is no longer valid, or when the record now at
    // that index has another Id.
    if (found == copies_.end() || !session_.catalog().table().isValidIndex(record) ||
        session_.catalog().table()[record].id != found->second.id)
        return QString();
    return found->second.path;
}

void GeneralAttachments::showFile(int record)
{
    const Tos& attachment = session_.catalog().table()[record];
    window_.setPanel(AttachmentPanel::File);
    AttachmentControls& controls = window_.editControls();
    controls.confirm = true;
    controls.openOutside = true;
    window_.setFile(extensionLabel(attachment.text), sizeLine(attachment), attachment.text);
    window_.setStatus(QStringLiteral("Приложение-файл произвольной структуры"));
    const int row = list_.selectedRow();
    // "Update file" is offered only when the selected row shows the open-copy image, which
    // openFileOutside sets and updateFileFromCopy clears.
    controls.updateFile = row >= 0 && list_.itemImage(row) == AttachmentList::kOpenCopyImage;
}

void GeneralAttachments::showImage(int record)
{
    const Tos& attachment = session_.catalog().table()[record];
    AttachmentControls& controls = window_.editControls();
    controls.confirm = true;
    controls.openOutside = true;
    window_.setStatus(QStringLiteral("Приложение-изображение"));
    // The extension, lowercased and without its dot, is the format hint; with no extension a null
    // format lets QImage detect the format from the data.
    QString format = attachment.text.startsWith(QLatin1Char('.')) ? attachment.text.mid(1) : attachment.text;
    const QByteArray formatName = format.toLower().toLatin1();
    const QImage picture = QImage::fromData(attachment.payload.value_or(QByteArray()),
                                            formatName.isEmpty() ? nullptr : formatName.constData());
    // A payload that does not decode falls back to the file panel, so it can still be opened
    // outside or saved.
    if (picture.isNull()) {
        showFile(record);
        return;
    }
    window_.setPanel(AttachmentPanel::Image);
    window_.setPicture(picture);
}

void GeneralAttachments::openFileOutside()
{
    const int index = window_.shownRecord();
    // A shown record of 0 means nothing is shown.
    if (!index)
        return;
    const Tos& record = session_.catalog().table()[index];
    if (record.kind != kind::File && record.kind != kind::Image)
        return;
    // A copy changed outside and not taken back yet is the user's work: it
    // is opened again as it is, never written over with the stored content.
    if (const auto previous = copies_.find(index); previous != copies_.end() && previous->second.id == record.id) {
        QFile copy(previous->second.path);
        if (copy.open(QIODevice::ReadOnly)) {
            const QByteArray content = copy.readAll();
            if (copy.error() == QFileDevice::NoError && contentDigest(content) != previous->second.digest) {
                session_.host().openWithShell(QUrl::fromLocalFile(previous->second.path));
                if (list_.selectedRecord() == index)
                    list_.setItemImage(list_.selectedRow(), AttachmentList::kOpenCopyImage);
                window_.editControls().updateFile = true;
                window_.publish();
                return;
            }
        }
    }
    QString path = temporaryCopyPath(record);
    // Another record with the same Id may have its copy open there already.
    for (const auto& [other, copy] : copies_) {
        if (other != index && copy.path == path) {
            const QFileInfo info(path);
            // For example, if index 3 already uses copies/42/a.txt, index 5 with Id 42 gets
            // copies/42-5/a.txt.
            path = info.dir().path() + QLatin1Char('-') + QString::number(index) + QLatin1Char('/') + info.fileName();
            break;
        }
    }
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw Error(
            QStringLiteral("Не удалось создать папку для копии вложения \"%1\"").arg(QDir::toNativeSeparators(folder)));
    QSaveFile file(path);
    const QByteArray bytes = record.payload.value_or(QByteArray());
    // QSaveFile replaces the target only on commit, so a failed or short write (count below size)
    // leaves any earlier copy in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось записать копию вложения в файл \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path), fileErrorText(file)));
    // The digest of the bytes just written is what removeTemporaryCopies and the next
    // openFileOutside compare against.
    copies_[index] = OpenedCopy{record.id, path, contentDigest(bytes)};
    session_.host().openWithShell(QUrl::fromLocalFile(path));
    if (list_.selectedRecord() == index)
        list_.setItemImage(list_.selectedRow(), AttachmentList::kOpenCopyImage);
    window_.editControls().updateFile = true;
    window_.publish();
}

void GeneralAttachments::updateFileFromCopy()
{
    const int index = window_.shownRecord();
    if (!index)
        return;
    Tos& record = session_.catalog().table()[index];
    // With no tracked copy, for example after copies_ was cleared, the default path is tried, so a
    // copy kept on disk can still be taken back.
    QString path = openedCopyPath(index);
    if (path.isEmpty())
        path = temporaryCopyPath(record);
    // A missing copy leaves the payload untouched and only warns with the path.
    if (!QFileInfo(path).isFile()) {
        session_.host().showWarning(kCopyMissing.arg(QDir::toNativeSeparators(path)));
        return;
    }
    QFile file(path);
    QByteArray content;
    bool read = file.open(QIODevice::ReadOnly);
    if (read) {
        content = file.readAll();
        read = file.error() == QFileDevice::NoError;
    }
    // Any read failure is reported as a copy held open elsewhere, and the payload stays as it was.
    if (!read) {
        session_.host().showWarning(kCopyLocked);
        return;
    }
    record.payload = content;
    // The copy now holds nothing the catalog lacks.
    if (const auto copy = copies_.find(index); copy != copies_.end() && copy->second.path == path)
        copy->second.digest = contentDigest(content);
    // The new content must reach the file: without the mark it would be lost
    // silently on closing.
    session_.catalog().markModified();
    if (list_.selectedRecord() == index)
        list_.setItemImage(list_.selectedRow(), AttachmentList::kindImage(record.kind));
    window_.editControls().updateFile = false;
    window_.setFile(extensionLabel(record.text), sizeLine(record), record.text);
    window_.publish();
    session_.host().showInformation(kCopyTaken);
}

// --- notes --------------------------------------------------------------------

QString GeneralAttachments::titleFrom(const QString& title) const
{
    // Any title starting with '<' counts as a placeholder; the panel text's lines, joined with
    // CRLF, become the name instead.
    if (!title.startsWith(QLatin1Char('<')))
        return title;
    return CardEditor::textLines(window_.panelText()).join(QStringLiteral("\r\n"));
}

int GeneralAttachments::newAttachment(char kind, const QString& name, const QByteArray& payload)
{
    Catalog& catalog = session_.catalog();
    const int index = catalog.newElementRecord();
    Tos& record = catalog.table()[index];
    record.kind = kind;
    record.name = name;
    record.payload = payload;
    list_.addItem(index);
    // The window closes before the list repaints; markModified makes the new record part of the
    // unsaved changes.
    window_.close();
    list_.updateArea();
    catalog.markModified();
    return index;
}

void GeneralAttachments::showNotePanel(AttachmentPanel panel, const QString& text, const QString& status)
{
    window_.setPanel(panel);
    AttachmentControls& controls = window_.editControls();
    controls.confirm = true;
    controls.noteOk = true;
    controls.insertionTools = true;
    controls.notePicture = true;
    window_.setCaption(QStringLiteral("Примечание:"));
    window_.setPanelContent(text);
    window_.setStatus(status);
}

void GeneralAttachments::newNote()
{
    // When settleEdits returns false, the window keeps what it shows and no new note starts.
    if (!window_.settleEdits())
        return;
    window_.reset();
    showNotePanel(AttachmentPanel::NewNote, QString(), QStringLiteral("Просмотр-корректировка примечания"));
    window_.setNumber(QString());
    window_.setName(kNoteTitle);
    window_.show();
    window_.publish();
}

void GeneralAttachments::showNote(int record)
{
    showNotePanel(AttachmentPanel::Note, payloadText(session_.catalog().table()[record]),
                  QStringLiteral("Приложение-примечание"));
}

void GeneralAttachments::saveNote()
{
    // A listed note is rewritten in place, and the window closes even when nothing changed. A new
    // note becomes a fresh attachment of the current element, and only when that element is valid.
    if (window_.panel() == AttachmentPanel::Note && window_.shownRecord()) {
        Tos& record = session_.catalog().table()[window_.shownRecord()];
        const QByteArray payload = linesPayload(window_.panelText());
        // An edited note is a change like any other: it must not be lost on
        // closing without the save question.
        if (record.payload != payload) {
            record.payload = payload;
            session_.catalog().markModified();
        }
        window_.close();
        return;
    }
    if (window_.panel() != AttachmentPanel::NewNote || !session_.catalog().table().isValidIndex(list_.element()))
        return;
    newAttachment(kind::Note, titleFrom(window_.name()), linesPayload(window_.panelText()));
}

// --- external links -------------------------------------------------------------

void GeneralAttachments::newExternalLink()
{
    if (!window_.settleEdits())
        return;
    window_.reset();
    window_.setPanel(AttachmentPanel::NewExternalLink);
    AttachmentControls& controls = window_.editControls();
    controls.createExternalLink = true;
    controls.browse = true;
    controls.linkPicture = true;
    window_.setNumber(QString());
    window_.setName(kExternalLinkTitle);
    window_.setCaption(QStringLiteral("Внешняя ссылка"));
    window_.setPanelContent(kExternalLinkExample);
    window_.setStatus(QStringLiteral("Приложение-ссылка на внешний элемент"));
    window_.show();
    window_.publish();
}

void GeneralAttachments::browseForAddress()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Выбор файла");
    const QStringList chosen = session_.host().chooseFilesToOpen(options);
    if (chosen.isEmpty())
        return;
    // The first chosen path becomes the address text; the user can still edit it before "Связать".
    window_.setPanelContent(chosen.first());
    window_.publish();
}

void GeneralAttachments::createExternalLink()
{
    if (window_.panel() != AttachmentPanel::NewExternalLink ||
        !session_.catalog().table().isValidIndex(list_.element()))
        return;
    newAttachment(kind::ExternalLink, titleFrom(window_.name()), linesPayload(window_.panelText()));
}

void GeneralAttachments::showExternalLink(int record)
{
    window_.setPanel(AttachmentPanel::ExternalLink);
    AttachmentControls& controls = window_.editControls();
    controls.followExternalLink = true;
    controls.linkPicture = true;
    window_.setCaption(QStringLiteral("Внешняя ссылка"));
    window_.setPanelContent(payloadText(session_.catalog().table()[record]));
    window_.setStatus(QStringLiteral("Приложение-внешняя ссылка"));
}

bool GeneralAttachments::storeAddress()
{
    const int index = window_.shownRecord();
    if (!index || window_.panel() != AttachmentPanel::ExternalLink)
        return false;
    Tos& record = session_.catalog().table()[index];
    const QByteArray payload = linesPayload(window_.panelText());
    // An unchanged address returns false and marks nothing, so only viewing a link leaves the
    // catalog unmodified.
    if (record.payload == payload)
        return false;
    record.payload = payload;
    // An edited address is kept in the file too.
    session_.catalog().markModified();
    return true;
}

QUrl GeneralAttachments::addressUrl(const QString& text)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return QUrl();
    // An absolute path with no "://" becomes a file URL, for example /home/u/a.pdf. Anything else
    // goes to fromUserInput, which adds a scheme to a bare host name.
    if (QDir::isAbsolutePath(address) && !address.contains(QStringLiteral("://")))
        return QUrl::fromLocalFile(address);
    return QUrl::fromUserInput(address);
}

void GeneralAttachments::followExternalLink()
{
    if (window_.panel() != AttachmentPanel::ExternalLink)
        return;
    // Any edited address is stored first, so the address followed is also the one kept.
    storeAddress();
    // Opening the address is what the user asked for; the shell decides.
    const QUrl url = addressUrl(window_.panelText());
    // An empty or invalid address opens nothing, but the window still closes.
    if (url.isValid() && !url.isEmpty())
        session_.host().openWithShell(url);
    window_.close();
}

AttachmentFiles::SaveAsStatus GeneralAttachments::confirm()
{
    switch (window_.panel()) {
    case AttachmentPanel::NewNote:
    case AttachmentPanel::Note:
        saveNote();
        break;
    case AttachmentPanel::NewExternalLink:
        createExternalLink();
        break;
    case AttachmentPanel::ExternalLink:
        storeAddress();
        window_.close();
        break;
    case AttachmentPanel::File:
    case AttachmentPanel::Image:
        // Only the file and image panels can return a status other than Written; every other panel
        // acts, or does nothing, and reports Written.
        return files_.saveAttachmentAs(window_.shownRecord());
    default:
        break;
    }
    return AttachmentFiles::SaveAsStatus::Written;
}

} // namespace corvane
