// The container of catalog files: run-length code and cipher over the
// stream with its trailer, written atomically.
#include "catalog_file.h"

#include "cipher.h"
#include "platform/error.h"
#include "run_length.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <new>
#include <vector>

namespace corvane {
namespace {

constexpr qsizetype kTrailerSize = 24;
constexpr qsizetype kBlockSize = CipherKey::kSize;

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

qint64 decodedSizeLimit(qint64 fileSize)
{
    return 64 * fileSize + 64 * 1024 * 1024;
}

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

void writeCatalogFile(const QString& path, const QByteArray& stream, const QString& code, qint64 stamp)
{
    const QByteArray bytes = encodeCatalogFile(stream, code, stamp);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Error(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, reason));
    }
    if (!file.commit())
        throw Error(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, file.errorString()));
}

DecodedCatalogFile readCatalogFile(const QString& path, const QString& code)
{
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("Файл \"%1\" не найден").arg(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(path, file.errorString()));
    try {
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
