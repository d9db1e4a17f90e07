// corvane-cli dump against opening the same catalog: the JSON is written node
// by node from the decoded stream, so its time should stay within a small
// factor of reading the catalog. Memory is measured on the real program by
// dump_memory.sh beside this file, which asks this benchmark to keep its
// generated catalog (CORVANE_BENCH_KEEP_CATALOG=<file>).
#include "catalog/session.h"
#include "storage/catalog_file.h"
#include "storage/catalog_json.h"
#include "storage/catalog_stream.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

const QString kCode = QStringLiteral("CRVN");

struct DumpData
{
    QTemporaryDir dir;
    QString path;
    qint64 streamSize = 0;
    qint64 fileSize = 0;
};

DumpData& prepared(int clients)
{
    static std::map<int, std::unique_ptr<DumpData>> cache;
    std::unique_ptr<DumpData>& slot = cache[clients];
    if (!slot) {
        slot = std::make_unique<DumpData>();
        fixture::ScriptedHost host;
        Catalog catalog(host);
        fixture::buildClientCatalog(catalog, clients);
        const QByteArray stream = writeCatalogStream(catalog, StreamRange::Tree);
        slot->streamSize = stream.size();
        slot->path = slot->dir.filePath(QStringLiteral("clients.crvn"));
        writeCatalogFile(slot->path, stream, kCode, 1);
        slot->fileSize = QFileInfo(slot->path).size();
        const QString keep = qEnvironmentVariable("CORVANE_BENCH_KEEP_CATALOG");
        if (!keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(slot->path, keep);
        }
    }
    return *slot;
}

void report(benchmark::State& state, const DumpData& data)
{
    state.counters["stream_MB"] = double(data.streamSize) / 1e6;
    state.counters["file_MB"] = double(data.fileSize) / 1e6;
}

// What opening costs: the file decoded and the stream read into a catalog.
void readCatalog(benchmark::State& state)
{
    DumpData& data = prepared(int(state.range(0)));
    for (auto _ : state) {
        fixture::ScriptedHost host;
        Session session(host);
        session.newEmptyCatalog();
        session.setAccessCode(kCode);
        benchmark::DoNotOptimize(session.openCatalogFile(data.path));
    }
    report(state, data);
}

// The dump: the file decoded and the JSON written into a sink that only
// counts, as stdout would take it.
void dumpJson(benchmark::State& state)
{
    DumpData& data = prepared(int(state.range(0)));
    qint64 written = 0;
    for (auto _ : state) {
        written = 0;
        const DecodedCatalogFile decoded = readCatalogFile(data.path, kCode);
        writeCatalogJson(decoded.stream, [&](const QByteArray& piece) { written += piece.size(); });
    }
    report(state, data);
    state.counters["json_MB"] = double(written) / 1e6;
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(readCatalog)->Apply(sizes)->Arg(10'000);
BENCHMARK(readCatalog)->Apply(sizes)->Arg(100'000)->Iterations(3);
BENCHMARK(dumpJson)->Apply(sizes)->Arg(10'000);
BENCHMARK(dumpJson)->Apply(sizes)->Arg(100'000)->Iterations(3);
