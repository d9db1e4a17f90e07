/*
 * Writes one report page through a QSaveFile. The calls go in order: writeHead, then add (or bytes
 * with endLine and flushIfFull), then writeEnd. Text gathers in buffer_ and reaches the file in
 * writes of about 1 MiB; the old page is replaced only on commit. Files beside the page get names
 * from reserveName, are written by writeFile and linked through reference. The destructor undoes
 * them unless writeEnd succeeded.
 */
#include "report_page.h"

#include "exchange/attachment_files.h"
#include "exchange/html_text.h"
#include "platform/error.h"
#include "platform/file_errors.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

ReportPage::ReportPage(const QString& path) : path_(path), title_(titleOf(path)) {}

ReportPage::~ReportPage()
{
    // cancelWriting makes the QSaveFile drop its temporary file, so the previous page stays.
    if (file_)
        file_->cancelWriting();
    if (!finished_)
        removeWritten();
}

void ReportPage::removeWritten()
{
    const QString folder = filesFolder();
    // Only names in made_ are removed, so a file that writeFile replaced is kept.
    for (const QString& name : std::as_const(made_))
        QFile::remove(QDir(folder).filePath(name));
    made_.clear();
    // Only an empty folder: a file someone put there meanwhile stays.
    if (folderMade_)
        QDir().rmdir(folder);
}

QString ReportPage::titleOf(const QString& path)
{
    // "report_5.htm" gives "report_5_htm". Every dot is replaced, so "a.b.htm" gives "a_b_htm".
    return QFileInfo(path).fileName().replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString ReportPage::filesFolder() const
{
    return QFileInfo(path_).absoluteDir().filePath(title_ + QStringLiteral("_files"));
}

QString ReportPage::headLine(const QString& title)
{
    return QStringLiteral("<HTML><HEAD><TITLE> ") + html::escape(title) +
           QStringLiteral(" </TITLE></HEAD> <META content=\"text/html; charset=windows-1251\" "
                          "http-equiv=Content-Type>");
}

void ReportPage::writeHead()
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Не удалось создать папку \"%1\"").arg(QDir::toNativeSeparators(folder)));
    file_ = std::make_unique<QSaveFile>(path_);
    // Lines gather in our own buffer and go out in large writes.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString reason = fileErrorText(*file_);
        file_.reset();
        throw Error(
            QStringLiteral("Не удалось записать отчет \"%1\": %2").arg(QDir::toNativeSeparators(path_), reason));
    }
    buffer_.clear();
    // The room is 1 MiB plus a quarter, so a line added just below the flush threshold does not
    // make the buffer grow.
    buffer_.reserve(kFlushSize + kFlushSize / 4);
    add(headLine(title_));
    add(QStringLiteral("<BODY>"));
}

void ReportPage::add(const QString& line)
{
    html::appendPageBytes(buffer_, line);
    endLine();
    flushIfFull();
}

void ReportPage::flush()
{
    // A failed write is remembered by the file and reported by writeEnd.
    if (file_ && !buffer_.isEmpty())
        file_->write(buffer_);
    // Keeps the buffer's room for the next lines.
    buffer_.resize(0);
}

void ReportPage::writeEnd()
{
    if (!file_)
        return;
    add(QStringLiteral("</BODY>"));
    add(QStringLiteral("</HTML>"));
    flush();
    const bool committed = file_->commit();
    const QString reason = committed ? QString() : fileErrorText(*file_);
    file_.reset();
    if (!committed)
        throw Error(
            QStringLiteral("Не удалось записать отчет \"%1\": %2").arg(QDir::toNativeSeparators(path_), reason));
    // This is set only after a successful commit, so a failed end still lets the destructor remove
    // the folder's files.
    finished_ = true;
}

QString ReportPage::reserveName(const QString& name, const QString& extension)
{
    const QString safe = AttachmentFiles::attachmentFileName(name, extension);
    const QString suffix = AttachmentFiles::attachmentFileName(QStringLiteral("x"), extension).mid(1);
    const QString stem = safe.left(safe.size() - suffix.size());
    QString candidate = safe;
    // Names are compared lower-cased, so names differing only in case also get numbers. The number
    // goes between the stem and the suffix, where the suffix is what attachmentFileName adds after
    // a one-letter name. It tries (2), (3) and so on until one is free.
    for (int n = 2; used_.contains(candidate.toLower()); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
    used_.insert(candidate.toLower());
    return candidate;
}

void ReportPage::ensureFolder()
{
    if (folderReady_)
        return;
    const QString folder = filesFolder();
    // This is recorded before mkpath, so removeWritten deletes the folder only when this page
    // created it.
    folderMade_ = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Не удалось создать папку \"%1\"").arg(QDir::toNativeSeparators(folder)));
    folderReady_ = true;
}

void ReportPage::writeFile(const QString& name, const QByteArray& bytes)
{
    ensureFolder();
    const QString path = QDir(filesFolder()).filePath(name);
    // A file that already existed is replaced but never listed in made_, so cancelling the page
    // does not delete it.
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось записать файл \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path), fileErrorText(file)));
    if (!existed)
        made_.append(name);
}

QString ReportPage::reference(const QString& name) const
{
    return html::pathReference(title_ + QStringLiteral("_files/") + name);
}

} // namespace corvane
