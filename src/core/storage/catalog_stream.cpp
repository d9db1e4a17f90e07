#include "catalog_stream.h"

#include "catalog/catalog.h"
#include "platform/error.h"

namespace corvane {

QByteArray writeCatalogStream(const Catalog&, StreamRange)
{
    throw Error(QStringLiteral("not built yet"));
}

void readCatalogStream(Catalog&, const QByteArray&)
{
    throw Error(QStringLiteral("not built yet"));
}

} // namespace corvane
