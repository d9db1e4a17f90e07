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
    if (file_)
        file_->cancelWriting();
}

QString ReportPage::titleOf(const QString& path)
{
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
    if (!file_->open(QIODevice::WriteOnly)) {
        const QString reason = fileErrorText(*file_);
        file_.reset();
        throw Error(
            QStringLiteral("Не удалось записать отчет \"%1\": %2").arg(QDir::toNativeSeparators(path_), reason));
    }
    add(headLine(title_));
    add(QStringLiteral("<BODY>"));
}

void ReportPage::add(const QString& line)
{
    if (!file_)
        return;
    QByteArray bytes = html::pageBytes(line);
    bytes += "\r\n";
    // A failed write is remembered by the file and reported by writeEnd.
    file_->write(bytes);
}

void ReportPage::writeEnd()
{
    if (!file_)
        return;
    add(QStringLiteral("</BODY>"));
    add(QStringLiteral("</HTML>"));
    const bool committed = file_->commit();
    const QString reason = committed ? QString() : fileErrorText(*file_);
    file_.reset();
    if (!committed)
        throw Error(
            QStringLiteral("Не удалось записать отчет \"%1\": %2").arg(QDir::toNativeSeparators(path_), reason));
}

QString ReportPage::reserveName(const QString& name, const QString& extension)
{
    const QString safe = AttachmentFiles::attachmentFileName(name, extension);
    const QString suffix = AttachmentFiles::attachmentFileName(QStringLiteral("x"), extension).mid(1);
    const QString stem = safe.left(safe.size() - suffix.size());
    QString candidate = safe;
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
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Не удалось создать папку \"%1\"").arg(QDir::toNativeSeparators(folder)));
    folderReady_ = true;
}

void ReportPage::writeFile(const QString& name, const QByteArray& bytes)
{
    ensureFolder();
    const QString path = QDir(filesFolder()).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось записать файл \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path), fileErrorText(file)));
}

QString ReportPage::reference(const QString& name) const
{
    return html::pathReference(title_ + QStringLiteral("_files/") + name);
}

} // namespace corvane
