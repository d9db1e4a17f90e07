// Catalog files come in two formats. The classic one, which other programs
// read: encipher(compress(stream + 8 reserved bytes + stamp + stamp)), no
// header and no length field; a right access code is known by the two equal
// stamps at the end of the decoded content. The protected one
// (protected_file.h) starts with a magic header; readers tell them apart by
// it.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace corvane {

class ProtectedKey;

enum class CatalogFormat { Classic, Protected };

// How a catalog is written, and what a reader tries first. A classic access
// holds its code (the classic cipher is built from the code itself); a
// protected one holds only the key derived from it.
class CatalogAccess
{
public:
    CatalogAccess(); // classic, with the default code
    // An empty code means the default code.
    static CatalogAccess classic(const QString& code);
    static CatalogAccess protectedBy(std::shared_ptr<const ProtectedKey> key);

    bool isProtected() const { return key_ != nullptr; }
    // The classic code; for a protected access the default code, which
    // classic files written without a code of the user's are read with.
    const QString& code() const { return code_; }
    const std::shared_ptr<const ProtectedKey>& key() const { return key_; }

private:
    QString code_;
    std::shared_ptr<const ProtectedKey> key_;
};

struct DecodedCatalogFile
{
    bool codeMatches = false;
    QByteArray stream; // the catalog stream, without the trailer; empty when the code is wrong
    CatalogFormat format = CatalogFormat::Classic;
    // The key a protected file was read with: the catalog keeps it to write
    // the file again without asking for the code.
    std::shared_ptr<const ProtectedKey> key;
};

// The most a file of fileSize bytes may decode to: far above any real
// catalog (whose content is mostly text), far below what a crafted run-length
// code could ask for.
qint64 decodedSizeLimit(qint64 fileSize);

QByteArray encodeCatalogFile(const QByteArray& stream, const QString& code, qint64 stamp);
QByteArray encodeCatalogFile(const QByteArray& stream, const CatalogAccess& access, qint64 stamp);
// Throws Error when the content is shorter than its trailer or would grow
// past decodedSizeLimit().
// Both formats (a code alone derives the key of a protected file). A
// protected file is read with the access's key when the
// file was written with it (same salt and limits), else with a key derived
// from the access's code; the default code never opens one.
DecodedCatalogFile decodeCatalogFile(const QByteArray& fileBytes, const QString& code);
DecodedCatalogFile decodeCatalogFile(const QByteArray& fileBytes, const CatalogAccess& access,
                                     const QString& path = QString());

// Writes atomically: the old file stays whole until the new one is complete
// and on the disk. The new content goes into a temporary file next to the
// target, named after it by saveTemporaryPattern, which then replaces the
// target; temporary files of that pattern left by a save that was killed are
// removed first. Throws Error naming the file when it cannot be written.
void writeCatalogFile(const QString& path, const QByteArray& stream, const QString& code, qint64 stamp);
void writeCatalogFile(const QString& path, const QByteArray& stream, const CatalogAccess& access, qint64 stamp);
// Hands the stream to sink piece by piece, in order.
using StreamSource = std::function<void(const std::function<void(const char*, qsizetype)>& sink)>;
// writeCatalogFile for a stream produced while it is written: a classic
// file is encoded and written as the pieces come, so the stream is never
// held whole. The file is the same, byte for byte, as for the whole stream.
void writeCatalogFileFrom(const QString& path, const StreamSource& source, const CatalogAccess& access, qint64 stamp);
// "clients.crvn" -> "clients.crvn.XXXXXX.corvane-save" (six letters or digits).
QString saveTemporaryPattern(const QString& fileName);
// Removes the temporary files of that pattern next to path.
void removeSaveLeftovers(const QString& path);
// Throws Error naming the file when it is missing, unreadable, too short or
// (protected) damaged or altered anywhere.
DecodedCatalogFile readCatalogFile(const QString& path, const QString& code);
DecodedCatalogFile readCatalogFile(const QString& path, const CatalogAccess& access);
// By the file's first bytes; throws Error when it cannot be read.
CatalogFormat catalogFileFormat(const QString& path);

} // namespace corvane
