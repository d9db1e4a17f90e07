// The container of catalog files: run-length code and cipher over the
// stream with its trailer, written atomically; or the protected container.
#include "catalog_file.h"

#include "cipher.h"
#include "platform/error.h"
#include "platform/page_warmer.h"
#include "platform/paths.h"
#include "protected_file.h"
#include "run_length.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtEndian>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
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
#if defined(Q_OS_LINUX)
    // The data and the size it needs to be read back; the rename is made
    // durable by syncing the folder.
    if (::fdatasync(file.handle()) != 0)
        throw Error(QStringLiteral("Не удалось записать файл \"%1\" на диск").arg(file.fileName()));
#elif defined(Q_OS_UNIX)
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
        decoder_.setLimit(decodedSizeLimit(fileSize));
        warmer_.emplace(plain_.data(), std::min(plain_.capacity(), qsizetype(fileSize)));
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
        warmer_.reset();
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
    // Declared last: stopped before the buffer it warms is freed.
    std::optional<PageWarmer> warmer_;
};

QByteArray trailerBytes(qint64 stamp)
{
    QByteArray trailer(8, '\0'); // reserved
    const QByteArray stampPart = stampBytes(stamp);
    trailer.append(stampPart);
    trailer.append(stampPart);
    return trailer;
}

// The key a protected file is read with, or none when the access cannot
// open it. A key already held is used without deriving again when the file
// was written with it.
std::shared_ptr<const ProtectedKey> keyFor(const protected_format::Header& header, const CatalogAccess& access)
{
    std::shared_ptr<const ProtectedKey> key = access.key();
    if (!key || !key->derivedWith(header.salt, header.limits)) {
        // Protected catalogs always have a code of the user's.
        if (access.code() == paths::defaultAccessCode())
            return nullptr;
        key = ProtectedKey::derive(access.code(), header.salt, header.limits);
    }
    return protected_format::keyFits(header, *key) ? key : nullptr;
}

// Reads a protected file whose header has been read; more() hands the rest
// of the file piece by piece (an empty piece at the end).
DecodedCatalogFile decodeProtected(const protected_format::Header& header, const CatalogAccess& access, qint64 fileSize,
                                   const QString& path, const std::function<qsizetype(char*, qsizetype)>& more)
{
    DecodedCatalogFile decoded;
    decoded.format = CatalogFormat::Protected;
    decoded.key = keyFor(header, access);
    if (!decoded.key)
        return DecodedCatalogFile{false, {}, CatalogFormat::Protected, {}};
    protected_format::Decoder decoder(header, *decoded.key, decodedSizeLimit(fileSize), path);
    // The content is about as long as the file; a longer one grows.
    decoder.expectContentOf(qsizetype(fileSize));
    // A few chunks per read, but no more than the file holds.
    const qint64 rest = std::max<qint64>(fileSize - protected_format::kHeaderSize, 1);
    std::vector<char> buffer(std::size_t(std::min<qint64>(qint64(header.chunkSize) * 4, rest)));
    for (;;) {
        const qsizetype size = more(buffer.data(), qsizetype(buffer.size()));
        if (size == 0)
            break;
        decoder.feed(buffer.data(), size);
    }
    QByteArray plain = decoder.finish();
    // Authenticated content always carries its trailer.
    if (plain.size() < kTrailerSize ||
        std::memcmp(plain.constData() + plain.size() - 16, plain.constData() + plain.size() - 8, 8) != 0)
        throw Error(protected_format::damagedMessage(path));
    plain.truncate(plain.size() - kTrailerSize);
    decoded.codeMatches = true;
    decoded.stream = std::move(plain);
    return decoded;
}

DecodedCatalogFile decodeClassic(const QByteArray& fileBytes, const QString& code)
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

} // namespace

CatalogAccess::CatalogAccess() : code_(paths::defaultAccessCode()) {}

CatalogAccess CatalogAccess::classic(const QString& code)
{
    CatalogAccess access;
    if (!code.isEmpty())
        access.code_ = code;
    return access;
}

CatalogAccess CatalogAccess::protectedBy(std::shared_ptr<const ProtectedKey> key)
{
    CatalogAccess access;
    access.key_ = std::move(key);
    return access;
}

qint64 decodedSizeLimit(qint64 fileSize)
{
    return 64 * fileSize + 64 * 1024 * 1024;
}

QByteArray encodeCatalogFile(const QByteArray& stream, const CatalogAccess& access, qint64 stamp)
{
    if (!access.isProtected())
        return encodeCatalogFile(stream, access.code(), stamp);
    QByteArray bytes;
    bytes.reserve(stream.size() + stream.size() / 64 + 4096);
    protected_format::encode(stream, trailerBytes(stamp), *access.key(),
                             [&bytes](const char* data, qsizetype size) { bytes.append(data, size); });
    return bytes;
}

QByteArray encodeCatalogFile(const QByteArray& stream, const QString& code, qint64 stamp)
{
    const QByteArray trailer = trailerBytes(stamp);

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

DecodedCatalogFile decodeCatalogFile(const QByteArray& fileBytes, const CatalogAccess& access, const QString& path)
{
    if (!protected_format::hasMagic(fileBytes.constData(), fileBytes.size()))
        return decodeClassic(fileBytes, access.code());
    const protected_format::Header header =
        protected_format::parseHeader(fileBytes.constData(), fileBytes.size(), path);
    qsizetype offset = protected_format::kHeaderSize;
    return decodeProtected(header, access, fileBytes.size(), path, [&](char* buffer, qsizetype room) {
        const qsizetype size = std::min(room, fileBytes.size() - offset);
        std::memcpy(buffer, fileBytes.constData() + offset, std::size_t(size));
        offset += size;
        return size;
    });
}

DecodedCatalogFile decodeCatalogFile(const QByteArray& fileBytes, const QString& code)
{
    return decodeCatalogFile(fileBytes, CatalogAccess::classic(code));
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
    writeCatalogFile(path, stream, CatalogAccess::classic(code), stamp);
}

namespace {

// Run-length codes, enciphers and writes a classic content fed in order,
// a piece at a time: the encoded file is never held whole.
class ClassicFileWriter
{
public:
    ClassicFileWriter(QFile& file, const QString& code, const std::function<Error(const QString&)>& failed)
        : file_(file), key_(code.toUtf8()), failed_(failed)
    {
        piece_.reserve(kPiece + kPiece / 2 + 64);
    }

    void feed(const char* data, qsizetype size)
    {
        while (size > 0) {
            const qsizetype part = std::min(size, kPiece - pending_);
            encoder_.feed(data, part, piece_);
            pending_ += part;
            data += part;
            size -= part;
            if (pending_ >= kPiece)
                flush();
        }
    }

    void finish(const QByteArray& trailer)
    {
        encoder_.feed(trailer.constData(), trailer.size(), piece_);
        encoder_.finish(piece_);
        flush();
    }

private:
    // A hundred key periods of content per write: few system calls, and
    // the piece stays in the cache while it is enciphered.
    static constexpr qsizetype kPiece = qsizetype(kBlockSize) * 100;

    void flush()
    {
        key_.apply(piece_.data(), piece_.size(), offset_);
        if (file_.write(piece_) != piece_.size())
            throw failed_(file_.errorString());
        offset_ += piece_.size();
        piece_.resize(0);
        pending_ = 0;
        startWriteBack();
    }

    // Hands what is written so far to the disk while the rest is still
    // being encoded, so that the one sync at the end waits only for the
    // last few megabytes rather than for the whole file.
    void startWriteBack()
    {
#ifdef Q_OS_LINUX
        constexpr qint64 kWriteBack = 8 << 20;
        if (offset_ - writtenBack_ < kWriteBack)
            return;
        if (!file_.flush())
            throw failed_(file_.errorString());
        // Only a hint: a failure here shows again at the sync.
        ::sync_file_range(file_.handle(), writtenBack_, offset_ - writtenBack_, SYNC_FILE_RANGE_WRITE);
        writtenBack_ = offset_;
#endif
    }

    QFile& file_;
    const CipherKey key_;
    const std::function<Error(const QString&)>& failed_;
    RunLengthEncoder encoder_;
    QByteArray piece_;
    qsizetype pending_ = 0; // content bytes in piece_
    qint64 offset_ = 0;
    qint64 writtenBack_ = 0;
};

// The atomic replacement around writeContent, which writes the new content
// into the temporary file.
void replaceAtomically(const QString& path,
                       const std::function<void(QFile&, const std::function<Error(const QString&)>&)>& writeContent)
{
    const std::function<Error(const QString&)> failed = [&](const QString& reason) {
        return Error(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, reason));
    };
    // A save killed before its rename leaves its temporary file; the next
    // save of the same file clears such copies away.
    removeSaveLeftovers(path);

    // The temporary file lies next to the target, so the final rename stays
    // on one file system and replaces the old file in one step. Where the
    // file system allows, it has no name until it is asked for one just
    // before the rename, and a killed save leaves nothing; elsewhere its
    // name is of our own pattern, cleared by the next save.
    QTemporaryFile file(QFileInfo(path).absoluteDir().filePath(saveTemporaryPattern(QFileInfo(path).fileName())));
    file.setAutoRemove(true);
    if (!file.open())
        throw failed(file.errorString());
    keepPermissions(file, path);

    writeContent(file, failed);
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

void writeProtected(QFile& file, const QByteArray& stream, const ProtectedKey& key, qint64 stamp,
                    const std::function<Error(const QString&)>& failed)
{
    // Chunk by chunk: the sealed content is never held whole next to the
    // stream.
    protected_format::encode(stream, trailerBytes(stamp), key, [&](const char* data, qsizetype size) {
        if (file.write(data, size) != size)
            throw failed(file.errorString());
    });
}

} // namespace

void writeCatalogFile(const QString& path, const QByteArray& stream, const CatalogAccess& access, qint64 stamp)
{
    replaceAtomically(path, [&](QFile& file, const std::function<Error(const QString&)>& failed) {
        if (access.isProtected()) {
            writeProtected(file, stream, *access.key(), stamp, failed);
            return;
        }
        ClassicFileWriter writer(file, access.code(), failed);
        writer.feed(stream.constData(), stream.size());
        writer.finish(trailerBytes(stamp));
    });
}

void writeCatalogFileFrom(const QString& path, const StreamSource& source, const CatalogAccess& access, qint64 stamp)
{
    replaceAtomically(path, [&](QFile& file, const std::function<Error(const QString&)>& failed) {
        if (access.isProtected()) {
            // The protected container seals the content in one pass over a
            // whole stream.
            QByteArray stream;
            source([&](const char* data, qsizetype size) { stream.append(data, size); });
            writeProtected(file, stream, *access.key(), stamp, failed);
            return;
        }
        ClassicFileWriter writer(file, access.code(), failed);
        source([&](const char* data, qsizetype size) { writer.feed(data, size); });
        writer.finish(trailerBytes(stamp));
    });
}

CatalogFormat catalogFileFormat(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(path, file.errorString()));
    const QByteArray head = file.read(protected_format::kMagicSize);
    return protected_format::hasMagic(head.constData(), head.size()) ? CatalogFormat::Protected
                                                                     : CatalogFormat::Classic;
}

DecodedCatalogFile readCatalogFile(const QString& path, const QString& code)
{
    return readCatalogFile(path, CatalogAccess::classic(code));
}

DecodedCatalogFile readCatalogFile(const QString& path, const CatalogAccess& access)
{
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("Файл \"%1\" не найден").arg(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(path, file.errorString()));
    auto readSome = [&](char* buffer, qsizetype room) {
        const qint64 size = file.read(buffer, room);
        if (size < 0)
            throw Error(QStringLiteral("Не удалось прочитать файл \"%1\": %2").arg(path, file.errorString()));
        return qsizetype(size);
    };
    try {
        char head[protected_format::kHeaderSize];
        qsizetype got = 0;
        while (got < protected_format::kHeaderSize) {
            const qsizetype size = readSome(head + got, protected_format::kHeaderSize - got);
            if (size == 0)
                break;
            got += size;
        }
        if (protected_format::hasMagic(head, got)) {
            const protected_format::Header header = protected_format::parseHeader(head, got, path);
            return decodeProtected(header, access, file.size(), path, readSome);
        }
        if (!file.seek(0))
            throw Error(QStringLiteral("Не удалось прочитать файл \"%1\": %2").arg(path, file.errorString()));
        const QString& code = access.code();
        FileDecoder decoder(code, file.size());
        // A hundred key periods per read: few system calls, and the buffer
        // stays in the cache while it is deciphered and decompressed.
        std::vector<char> buffer(std::size_t(kBlockSize) * 100);
        for (;;) {
            const qint64 size = file.read(buffer.data(), qint64(buffer.size()));
            if (size < 0)
                throw Error(QStringLiteral("Не удалось прочитать файл \"%1\": %2").arg(path, file.errorString()));
            if (size == 0)
                break;
            try {
                decoder.feed(buffer.data(), qsizetype(size));
            } catch (const Error& error) {
                throw error.withContext(
                    QStringLiteral("Файл \"%1\" не является файлом каталога или поврежден").arg(path));
            }
        }
        try {
            return decoder.finish();
        } catch (const Error& error) {
            throw error.withContext(QStringLiteral("Файл \"%1\" не является файлом каталога или поврежден").arg(path));
        }
    } catch (const std::bad_alloc&) {
        throw Error(QStringLiteral("Недостаточно памяти, чтобы прочитать файл \"%1\"").arg(path));
    }
}

} // namespace corvane
