// Catalog files: encipher(compress(stream + 8 reserved bytes + stamp +
// stamp)). No header and no length field; a right access code is known by
// the two equal stamps at the end of the decoded content.
#pragma once

#include <QByteArray>
#include <QString>

namespace corvane {

struct DecodedCatalogFile
{
    bool codeMatches = false;
    QByteArray stream; // the catalog stream, without the trailer; empty when the code is wrong
};

QByteArray encodeCatalogFile(const QByteArray& stream, const QString& code, qint64 stamp);
// Throws Error when the content is shorter than its trailer.
DecodedCatalogFile decodeCatalogFile(const QByteArray& fileBytes, const QString& code);

// Writes atomically: the old file stays whole until the new one is complete
// and on the disk. The new content goes into a temporary file next to the
// target, named after it by saveTemporaryPattern, which then replaces the
// target; temporary files of that pattern left by a save that was killed are
// removed first. Throws Error naming the file when it cannot be written.
void writeCatalogFile(const QString& path, const QByteArray& stream, const QString& code, qint64 stamp);
// "clients.crvn" -> "clients.crvn.XXXXXX.corvane-save" (six letters or digits).
QString saveTemporaryPattern(const QString& fileName);
// Removes the temporary files of that pattern next to path.
void removeSaveLeftovers(const QString& path);
// Throws Error naming the file when it is missing, unreadable or too short.
DecodedCatalogFile readCatalogFile(const QString& path, const QString& code);

} // namespace corvane
