// Shared ground of the fuzz targets: a Qt application for the core's date
// and text functions, and the check that reading and writing agree.
#pragma once

#include "catalog/session.h"
#include "platform/error.h"
#include "storage/catalog_stream.h"
#include "support/scripted_host.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace corvane::fuzz {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "corvane-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Stops the fuzzer on a failed check of support/reader_checks.h.
inline void require(const QString& fault)
{
    if (fault.isEmpty())
        return;
    std::fprintf(stderr, "%s\n", fault.toUtf8().constData());
    std::abort();
}

inline QByteArray wholeTree(Catalog& catalog)
{
    catalog.tree().select(catalog.tree().firstRoot());
    return writeCatalogStream(catalog, StreamRange::Tree);
}

// Reads the stream as opening a file does. When the reader accepts it, what
// it read, written and read again, must write the same bytes: otherwise the
// writer and the reader disagree, and the input is a finding.
inline void readAndRoundTrip(const QByteArray& stream)
{
    testing::ScriptedHost host;
    Session first(host);
    first.newEmptyCatalog();
    try {
        readCatalogStream(first.catalog(), stream);
    } catch (const Error&) {
        return; // refused as a whole: the ordinary answer to a damaged stream
    }
    if (first.catalog().tree().isEmpty()) {
        std::fputs("a read left the catalog without any node\n", stderr);
        std::abort();
    }
    const QByteArray written = wholeTree(first.catalog());
    Session second(host);
    second.newEmptyCatalog();
    try {
        readCatalogStream(second.catalog(), written);
    } catch (const Error& error) {
        std::fprintf(stderr, "the written stream was refused: %s\n", error.message().toUtf8().constData());
        std::abort();
    }
    if (wholeTree(second.catalog()) != written) {
        std::fputs("read, write, read and write gave another stream\n", stderr);
        std::abort();
    }
}

} // namespace corvane::fuzz
