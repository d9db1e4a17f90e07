// corvane_make_catalog OUT [CLIENTS]: writes a generated catalog of clients
// with full cards and two notes each (100,000 by default, about 300 MB),
// under the default access code, for the timings of bench/speed_ratios.sh.
#include "catalog/catalog.h"
#include "platform/paths.h"
#include "storage/catalog_file.h"
#include "storage/catalog_stream.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    using namespace corvane;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        std::fputs("usage: corvane_make_catalog OUT [CLIENTS]\n", stderr);
        return 1;
    }
    const int clients = args.size() > 1 ? args[1].toInt() : 100'000;
    testing::ScriptedHost host;
    Catalog catalog(host);
    testing::buildClientCatalog(catalog, clients);
    const QByteArray stream = writeCatalogStream(catalog, StreamRange::Tree);
    writeCatalogFile(args[0], stream, paths::defaultAccessCode(), 1);
    std::printf("%lld\n", static_cast<long long>(stream.size()));
    return 0;
}
