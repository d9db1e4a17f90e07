/*
 * Normalises payload line ends, trims command texts, and reads and writes external files with size
 * and file-type checks. textOf turns "a\rb\n\r\nc" into "a\r\nb\r\n\r\nc\r\n" and leaves an empty
 * payload empty.
 */
#include "macro_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane::macro {

QByteArray textOf(const QByteArray& payload)
{
    QByteArray text;
    text.reserve(payload.size() + 2);
    const qsizetype size = payload.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = payload[i];
        if (c == '\r') {
            if (i + 1 < size && payload[i + 1] == '\n')
                ++i;
            text.append("\r\n", 2);
        } else if (c == '\n') {
            text.append("\r\n", 2);
        } else {
            text.append(c);
        }
    }
    if (!text.isEmpty() && !text.endsWith("\r\n"))
        text.append("\r\n", 2);
    return text;
}

QByteArray trimmedText(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Spaces and all control bytes count as blank; an all-blank text yields an empty result.
    while (begin < end && uchar(text[begin]) <= 32)
        ++begin;
    while (end > begin && uchar(text[end - 1]) <= 32)
        --end;
    return text.mid(begin, end - begin);
}

FileRead readExternalFile(const QString& path, qint64 maxBytes, QByteArray& content)
{
    if (path.isEmpty())
        return FileRead::Unreadable;
    QFile file;
#ifdef Q_OS_UNIX
    // Opened without blocking and checked on the open descriptor, so a pipe
    // put in place of a checked file cannot stall the run.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileRead::Unreadable;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return FileRead::Unreadable;
    }
    if (status.st_size > maxBytes) {
        ::close(fd);
        return FileRead::TooLarge;
    }
    // With AutoCloseHandle, the QFile closes fd when it is destroyed; only a failed open needs the
    // manual close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileRead::Unreadable;
    }
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return FileRead::Unreadable;
    if (info.size() > maxBytes)
        return FileRead::TooLarge;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileRead::Unreadable;
#endif
    // The file may have grown since it was measured.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return FileRead::TooLarge;
    if (file.error() != QFileDevice::NoError)
        return FileRead::Unreadable;
    content = std::move(bytes);
    return FileRead::Read;
}

bool writeExternalFile(const QString& path, const QByteArray& content)
{
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit; after
    // cancelWriting the target is left untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool externalFileExists(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link is false there and is caught by isSymLink.
    return info.exists() || info.isSymLink();
}

} // namespace corvane::macro
