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

// The most a file of fileSize bytes may decode to: far above any real
// catalog (whose content is mostly text), far below what a crafted run-length
// code could ask for.
qint64 decodedSizeLimit(qint64 fileSize);

QByteArray encodeCatalogFile(const QByteArray& stream, const QString& code, qint64 stamp);
// Throws Error when the content is shorter than its trailer or would grow
// past decodedSizeLimit().
DecodedCatalogFile decodeCatalogFile(const QByteArray& fileBytes, const QString& code);

// Writes atomically: the old file stays whole until the new one is complete.
// Throws Error naming the file when it cannot be written.
void writeCatalogFile(const QString& path, const QByteArray& stream, const QString& code, qint64 stamp);
// Throws Error naming the file when it is missing, unreadable or too short.
DecodedCatalogFile readCatalogFile(const QString& path, const QString& code);

} // namespace corvane
