// Client tables at scale: exporting 100,000 clients with full cards, and
// importing a table of 100,000 rows of all 57 importable fields (about
// 250 MB) into a group, from the file on disk to the finished tree. Both
// should grow linearly; compare the 10,000 and 100,000 figures.
#include "catalog/session.h"
#include "exchange/csv_export.h"
#include "exchange/csv_import.h"
#include "exchange/csv_reader.h"
#include "exchange/import_schema.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

// The host is declared before the session, so it is destroyed after the session that is built on
// it.
struct PreparedCatalog
{
    fixture::ScriptedHost host;
    std::unique_ptr<Session> session;
};

// Each client count is built once and kept for the whole run. BM_CsvExport only reads the catalog,
// so every round exports the same tree.
PreparedCatalog& catalogOf(int clients)
{
    static std::map<int, std::unique_ptr<PreparedCatalog>> cache;
    auto& slot = cache[clients];
    if (!slot) {
        slot = std::make_unique<PreparedCatalog>();
        slot->session = std::make_unique<Session>(slot->host);
        fixture::buildClientCatalog(slot->session->catalog(), clients);
    }
    return *slot;
}

// A table whose header names every importable field, a row per client with
// a value of about 40 bytes in each of them.
struct PreparedTable
{
    QTemporaryDir dir;
    QString path;
    // The size of the finished file, used for the throughput figure and for table_MB.
    qint64 bytes = 0;
};

PreparedTable& tableOf(int rows)
{
    static std::map<int, std::unique_ptr<PreparedTable>> cache;
    auto& slot = cache[rows];
    if (!slot) {
        slot = std::make_unique<PreparedTable>();
        slot->path = slot->dir.filePath(QStringLiteral("table.csv"));
        QFile file(slot->path);
        file.open(QIODevice::WriteOnly);
        // Item 0 is left out of the header, and the row loop starts at 1 to match.
        QStringList header = ImportSchema::fieldItems().mid(1);
        file.write(header.join(QLatin1Char(';')).toUtf8() + "\r\n");
        QByteArray row;
        for (int r = 0; r < rows; ++r) {
            row.clear();
            for (int k = 1; k < ImportSchema::kFieldItemCount; ++k) {
                // A semicolon goes before every value except the first, and each row ends with
                // CRLF, like the header.
                if (k > 1)
                    row += ';';
                row += QStringLiteral("Значение поля %1 строки %2 клиента").arg(k).arg(r).toUtf8();
            }
            row += "\r\n";
            file.write(row);
        }
        slot->bytes = file.size();
    }
    return *slot;
}

void BM_CsvExport(benchmark::State& state)
{
    PreparedCatalog& prepared = catalogOf(int(state.range(0)));
    const Catalog& catalog = prepared.session->catalog();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    // Every round overwrites the same output file; throughput is counted in clients.
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvExport::writeTable(catalog, {catalog.tree().firstRoot()}, path));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CsvExport)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_CsvImport(benchmark::State& state)
{
    PreparedTable& table = tableOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // A new host and an empty session each round, built with timing paused. Opening the
        // reader, deriving the schema from the header and importing are all timed.
        auto host = std::make_unique<fixture::ScriptedHost>();
        auto session = std::make_unique<Session>(*host);
        session->newEmptyCatalog();
        state.ResumeTiming();
        CsvReader reader = CsvReader::fromFile(table.path);
        const ImportSchema schema = ImportSchema::automatic(reader.header());
        benchmark::DoNotOptimize(CsvImport::importTable(session->catalog(), session->catalog().tree().firstRoot(),
                                                        reader, schema, host->clock));
        state.PauseTiming();
        // The session is released before the host, because it was built on *host.
        session.reset();
        host.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * table.bytes);
    state.counters["table_MB"] = double(table.bytes) / 1e6;
}
BENCHMARK(BM_CsvImport)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
