// The container of catalog files: run-length code and cipher over the
// stream with its trailer, written atomically.
#include "catalog_file.h"

#include "cipher.h"
#include "platform/error.h"
#include "run_length.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtEndian>
#include <cstring>
#include <filesystem>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {
namespace {

constexpr qsizetype kTrailerSize = 24;
constexpr qsizetype kBlockSize = CipherKey::kSize;
constexpr char kTemporarySuffix[] = ".corvane-save";

// The new content is on the disk before it replaces the old file; a crash
// after the rename then finds one or the other whole.
void syncToDisk(QFile& file)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        throw Error(QStringLiteral("Не удалось записать файл \"%1\" на диск").arg(file.fileName()));
#else
    Q_UNUSED(file);
#endif
}

// The temporary file is made for the owner alone; the catalog gets the
// permissions of the file it replaces, or those of any new file.
void keepPermissions(QFile& file, const QString& path)
{
    if (QFileInfo::exists(path)) {
        file.setPermissions(QFile::permissions(path));
        return;
    }
#ifdef Q_OS_UNIX
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.handle(), 0666 & ~mask);
#endif
}

// Makes the rename itself durable.
void syncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

QByteArray stampBytes(qint64 stamp)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint64>(stamp, bytes.data());
    return bytes;
}

// Deciphers and decompresses a file fed in order, block by block, so the
// file itself never has to be held in memory next to its content.
class FileDecoder
{
public:
    FileDecoder(const QString& code, qint64 fileSize) : key_(code.toUtf8())
    {
        // The content is about as long as the file; a longer one grows.
        plain_.reserve(qsizetype(fileSize + fileSize / 8 + 64));
    }

    // Deciphers data in place; it lies at the current file offset.
    void feed(char* data, qsizetype size)
    {
        key_.apply(data, size, offset_);
        decoder_.feed(data, size, plain_);
        offset_ += size;
    }

    DecodedCatalogFile finish()
    {
        // A wrong code can decode a real catalog to fewer bytes than the
        // trailer; only a file that is itself that short cannot hold one.
        if (plain_.size() < kTrailerSize && offset_ >= kTrailerSize)
            return DecodedCatalogFile{};
        if (plain_.size() < kTrailerSize)
            throw Error(QStringLiteral("содержимое короче служебной части (%1 байт из %2)")
                            .arg(plain_.size())
                            .arg(kTrailerSize));
        DecodedCatalogFile decoded;
        const char* trailer = plain_.constData() + plain_.size() - kTrailerSize;
        decoded.codeMatches = std::memcmp(trailer + 8, trailer + 16, 8) == 0;
        if (decoded.codeMatches) {
            plain_.truncate(plain_.size() - kTrailerSize);
            decoded.stream = std::move(plain_);
        }
        return decoded;
    }

private:
    CipherKey key_;
    RunLengthDecoder decoder_;
    QByteArray plain_;
    qint64 offset_ = 0;
};

} // namespace

QByteArray encodeCatalogFile(const QByteArray& stream, const QString& code, qint64 stamp)
{
    QByteArray trailer(8, '\0'); // reserved
    const QByteArray stampPart = stampBytes(stamp);
    trailer.append(stampPart);
    trailer.append(stampPart);

    // The stream and its trailer are compressed as one content without
    // copying the stream first. The run-length state runs across the blocks;
    // the blocks only fix where the key starts again.
    QByteArray packed;
    packed.reserve(stream.size() + stream.size() / 2 + 64); // the encoder's worst case: no reallocation
    RunLengthEncoder encoder;
    encoder.feed(stream.constData(), stream.size(), packed);
    encoder.feed(trailer.constData(), trailer.size(), packed);
    encoder.finish(packed);
    const CipherKey key(code.toUtf8());
    for (qsizetype offset = 0; offset < packed.size(); offset += kBlockSize)
        key.apply(packed.data() + offset, std::min(kBlockSize, packed.size() - offset), offset);
    return packed;
}

DecodedCatalogFile decodeCatalogFile(const QByteArray& fileBytes, const QString& code)
{
    FileDecoder decoder(code, fileBytes.size());
    std::vector<char> block(static_cast<std::size_t>(kBlockSize));
    for (qsizetype offset = 0; offset < fileBytes.size(); offset += kBlockSize) {
        const qsizetype size = std::min(kBlockSize, fileBytes.size() - offset);
        std::memcpy(block.data(), fileBytes.constData() + offset, std::size_t(size));
        decoder.feed(block.data(), size);
    }
    return decoder.finish();
}

QString saveTemporaryPattern(const QString& fileName)
{
    return fileName + QStringLiteral(".XXXXXX") + QLatin1String(kTemporarySuffix);
}

void removeSaveLeftovers(const QString& path)
{
    const QFileInfo target(path);
    const QDir dir = target.absoluteDir();
    const QRegularExpression ours(QStringLiteral("^%1\\.[A-Za-z0-9]{6}%2$")
                                      .arg(QRegularExpression::escape(target.fileName()),
                                           QRegularExpression::escape(QLatin1String(kTemporarySuffix))));
    const QString filter = target.fileName() + QStringLiteral(".*") + QLatin1String(kTemporarySuffix);
    for (const QString& name : dir.entryList({filter}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (ours.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}

void writeCatalogFile(const QString& path, const QByteArray& stream, const QString& code, qint64 stamp)
{
    auto failed = [&](const QString& reason) {
        return Error(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, reason));
    };
    // A save killed before its rename leaves its temporary file; the next
    // save of the same file clears such copies away.
    removeSaveLeftovers(path);

    // The content is encoded, enciphered and written piece by piece, so a
    // save holds one piece of the file in memory instead of all of it. The
    // temporary file lies next to the target, so the final rename stays on
    // one file system and replaces the old file in one step. Where the file
    // system allows, it has no name until it is asked for one just before
    // the rename, and a killed save leaves nothing; elsewhere its name is of
    // our own pattern, cleared by the next save.
    QTemporaryFile file(QFileInfo(path).absoluteDir().filePath(saveTemporaryPattern(QFileInfo(path).fileName())));
    file.setAutoRemove(true);
    if (!file.open())
        throw failed(file.errorString());
    keepPermissions(file, path);

    QByteArray trailer(8, '\0'); // reserved
    const QByteArray stampPart = stampBytes(stamp);
    trailer.append(stampPart);
    trailer.append(stampPart);

    const CipherKey key(code.toUtf8());
    RunLengthEncoder encoder;
    QByteArray piece;
    constexpr qsizetype kPiece = qsizetype(kBlockSize) * 100;
    piece.reserve(kPiece + kPiece / 2 + 64);
    qint64 offset = 0;
    auto flush = [&] {
        key.apply(piece.data(), piece.size(), offset);
        if (file.write(piece) != piece.size())
            throw failed(file.errorString());
        offset += piece.size();
        piece.resize(0);
    };
    for (qsizetype at = 0; at < stream.size(); at += kPiece) {
        encoder.feed(stream.constData() + at, std::min(kPiece, stream.size() - at), piece);
        flush();
    }
    encoder.feed(trailer.constData(), trailer.size(), piece);
    encoder.finish(piece);
    flush();
    if (!file.flush())
        throw failed(file.errorString());
    syncToDisk(file);
    file.close();

    const std::filesystem::path from = std::filesystem::path(QFile::encodeName(file.fileName()).toStdString());
    const std::filesystem::path to = std::filesystem::path(QFile::encodeName(path).toStdString());
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error)
        throw failed(QString::fromLocal8Bit(error.message().c_str()));
    file.setAutoRemove(false); // it is the catalog now
    syncFolder(QFileInfo(path).absolutePath());
}

DecodedCatalogFile readCatalogFile(const QString& path, const QString& code)
{
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("Файл \"%1\" не найден").arg(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(path, file.errorString()));
    FileDecoder decoder(code, file.size());
    // A hundred key periods per read: few system calls, and the buffer stays
    // in the cache while it is deciphered and decompressed.
    std::vector<char> buffer(std::size_t(kBlockSize) * 100);
    for (;;) {
        const qint64 size = file.read(buffer.data(), qint64(buffer.size()));
        if (size < 0)
            throw Error(QStringLiteral("Не удалось прочитать файл \"%1\": %2").arg(path, file.errorString()));
        if (size == 0)
            break;
        decoder.feed(buffer.data(), qsizetype(size));
    }
    try {
        return decoder.finish();
    } catch (const Error& error) {
        throw error.withContext(QStringLiteral("Файл \"%1\" не является файлом каталога или поврежден").arg(path));
    }
}

} // namespace corvane
