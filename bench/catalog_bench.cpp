// Opening and saving large catalogs: the stream writer and reader, the file
// container (run-length code and cipher) and the session's commands end to
// end, each for 10,000 and 100,000 clients with full cards and two notes.
#include "catalog/images.h"
#include "catalog/session.h"
#include "storage/catalog_file.h"
#include "storage/catalog_stream.h"
#include "storage/protected_file.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

// Every classic file here is encoded and decoded with this code. saveProtectedSession sets it back
// on the shared session once its loop ends.
const QString kCode = QStringLiteral("CRVN");
// The protected key is derived from this code: once per size in protectedCopy, on every round in
// deriveKey, and handed as a code to each fresh session in openProtectedSession.
const QString kProtectedCode = QStringLiteral("Тайна-2026!");

// The protected twin of a prepared catalog: its key is derived once, with
// the default limits.
struct ProtectedCopy
{
    // Holds the derived key. Encoding, decoding and the shared session's protected save all reuse
    // it, so only protectedCopy pays for the derivation.
    CatalogAccess access;
    // The protected file encoded in memory; decodeProtectedFile decodes it.
    QByteArray file;
    // The same content written to disk inside the prepared entry's temporary directory;
    // openProtectedSession opens it.
    QString path;
};

// A generated catalog with its stream and file bytes, made once per size:
// building 100,000 cards takes longer than the measurements themselves.
struct Prepared
{
    // Declared before the session, so it is constructed first and destroyed after the session that
    // is built on it.
    fixture::ScriptedHost host;
    // The generated catalog. saveSession and saveProtectedSession save from it, so changes they
    // make to its selection or access stay for later benchmarks of the same size.
    std::unique_ptr<Session> session;
    // The whole tree as a stream. It is the input of both file encoders and of readStream, and
    // every throughput figure here counts its size per round.
    QByteArray stream;
    QByteArray file;
    // The directory for clients.crvn, the protected copy and the saved files; QTemporaryDir
    // removes it when the cached entry is destroyed at program exit.
    QTemporaryDir dir;
    QString path;
};

// Builds each size on first use and keeps it in a function-local static map for the whole run, so
// every benchmark of one size shares one catalog. cache[clients] inserts an empty pointer for a
// new size, and the null test catches it; for example, writeStream at 10,000 builds the entry and
// readStream at 10,000 finds it ready.
Prepared& prepared(int clients)
{
    static std::map<int, std::unique_ptr<Prepared>> cache;
    std::unique_ptr<Prepared>& slot = cache[clients];
    if (!slot) {
        slot = std::make_unique<Prepared>();
        slot->session = std::make_unique<Session>(slot->host);
        fixture::buildClientCatalog(slot->session->catalog(), clients);
        // The in-memory file and the file on disk are both encoded from this one stream, so their
        // sizes come from the same input.
        slot->stream = writeCatalogStream(slot->session->catalog(), StreamRange::Tree);
        slot->file = encodeCatalogFile(slot->stream, kCode, 1);
        slot->path = slot->dir.filePath(QStringLiteral("clients.crvn"));
        // Written to disk as well as kept in memory: openSession reads from the file, while
        // decodeFile works on the bytes.
        writeCatalogFile(slot->path, slot->stream, kCode, 1);
    }
    return *slot;
}

// Cached like prepared and keyed by the same count. The prepared entry is made first, and the
// protected file is placed in its directory, so the copy depends on that entry living as long as
// it does.
ProtectedCopy& protectedCopy(int clients)
{
    static std::map<int, std::unique_ptr<ProtectedCopy>> cache;
    std::unique_ptr<ProtectedCopy>& slot = cache[clients];
    if (!slot) {
        Prepared& data = prepared(clients);
        slot = std::make_unique<ProtectedCopy>();
        // The expensive derivation runs here once per size, outside every timed loop.
        slot->access = CatalogAccess::protectedBy(ProtectedKey::derive(kProtectedCode, defaultKdfLimits()));
        slot->file = encodeCatalogFile(data.stream, slot->access, 1);
        slot->path = data.dir.filePath(QStringLiteral("clients-protected.crvn"));
        writeCatalogFile(slot->path, data.stream, slot->access, 1);
    }
    return *slot;
}

// Reports decimal megabytes: a stream of 25,000,000 bytes shows as 25. Showing the stream and the
// file side by side lets the two sizes be compared.
void reportSize(benchmark::State& state, const Prepared& data)
{
    state.counters["stream_MB"] = double(data.stream.size()) / 1e6;
    state.counters["file_MB"] = double(data.file.size()) / 1e6;
}

// Only the writer is timed. Passing the result to DoNotOptimize keeps the compiler from dropping
// the write.
void writeStream(benchmark::State& state)
{
    Prepared& data = prepared(int(state.range(0)));
    for (auto _ : state) {
        QByteArray stream = writeCatalogStream(data.session->catalog(), StreamRange::Tree);
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(state.iterations() * data.stream.size());
    reportSize(state, data);
}

// The catalog a reader starts from: the start-up root group, selected.
std::unique_ptr<Catalog> startupCatalog(Host& host)
{
    auto catalog = std::make_unique<Catalog>(host);
    fixture::CatalogBuilder(*catalog).group(nullptr, QStringLiteral("<Группа>"));
    catalog->tree().select(catalog->tree().firstRoot());
    return catalog;
}

// Each round reads into a fresh start-up catalog, so every round starts from the same state.
// Building that catalog and destroying the filled one both happen with timing paused, so only
// readCatalogStream is measured.
void readStream(benchmark::State& state)
{
    Prepared& data = prepared(int(state.range(0)));
    // Created once outside the loop; it outlives every catalog made against it.
    fixture::ScriptedHost host;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Catalog> catalog = startupCatalog(host);
        state.ResumeTiming();
        readCatalogStream(*catalog, data.stream);
        state.PauseTiming();
        catalog.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * data.stream.size());
    reportSize(state, data);
}

// Every client shown a second time in a group of favourites, half of them
// in a group before the clients and half in one after: restoring aliases
// must stay linear in the size of the tree.
const QByteArray& aliasStream(int clients)
{
    // An empty QByteArray marks a size that is not built yet, because cache[clients] inserts one.
    static std::map<int, QByteArray> cache;
    QByteArray& stream = cache[clients];
    if (stream.isEmpty()) {
        fixture::ScriptedHost host;
        Catalog catalog(host);
        fixture::buildClientCatalog(catalog, clients);
        fixture::CatalogBuilder build(catalog);
        TreeNode* root = catalog.tree().firstRoot();
        TreeNode* before = build.group(root, QStringLiteral("Избранное"));
        // The first group is added at the end of the root and then moved to position 0, ahead of
        // the clients; the second group stays at the end.
        catalog.tree().move(before, root, 0);
        TreeNode* after = build.group(root, QStringLiteral("Избранное 2"));
        std::vector<TreeNode*> shown;
        // Clients are gathered first and aliased afterwards, so the tree does not change while it
        // is being walked.
        for (TreeNode* n = root; n; n = CatalogTree::nextInOrder(n)) {
            if (n->image() == image::Client)
                shown.push_back(n);
        }
        // Even positions go to the group before and odd positions to the group after: 10,000
        // clients give 5,000 aliases in each group.
        for (std::size_t i = 0; i < shown.size(); ++i)
            build.alias(i % 2 ? after : before, shown[i]);
        // Only the stream is cached; the catalog and its host are local and are destroyed once the
        // stream is written.
        stream = writeCatalogStream(catalog, StreamRange::Tree);
    }
    return stream;
}

void readStreamWithAliases(benchmark::State& state)
{
    const QByteArray& stream = aliasStream(int(state.range(0)));
    fixture::ScriptedHost host;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Catalog> catalog = startupCatalog(host);
        state.ResumeTiming();
        readCatalogStream(*catalog, stream);
        state.PauseTiming();
        catalog.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
    // Only the stream size is reported, because no file is encoded for this catalog.
    state.counters["stream_MB"] = double(stream.size()) / 1e6;
}

// Throughput counts the input stream, not the smaller output, so the figure compares directly with
// writeStream.
void encodeFile(benchmark::State& state)
{
    Prepared& data = prepared(int(state.range(0)));
    for (auto _ : state) {
        QByteArray file = encodeCatalogFile(data.stream, kCode, 1);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(state.iterations() * data.stream.size());
    reportSize(state, data);
}

void decodeFile(benchmark::State& state)
{
    Prepared& data = prepared(int(state.range(0)));
    for (auto _ : state) {
        DecodedCatalogFile decoded = decodeCatalogFile(data.file, kCode);
        benchmark::DoNotOptimize(decoded.stream.data());
    }
    state.SetBytesProcessed(state.iterations() * data.stream.size());
    reportSize(state, data);
}

// Every round writes to the same path and replaces the last round's file. The first root is
// selected before timing starts, and it stays selected on the shared session afterwards.
void saveSession(benchmark::State& state)
{
    Prepared& data = prepared(int(state.range(0)));
    const QString path = data.dir.filePath(QStringLiteral("saved.crvn"));
    data.session->catalog().tree().select(data.session->catalog().tree().firstRoot());
    for (auto _ : state)
        data.session->saveCatalogFile(path, StreamRange::Tree);
    state.SetBytesProcessed(state.iterations() * data.stream.size());
    reportSize(state, data);
}

void openSession(benchmark::State& state)
{
    Prepared& data = prepared(int(state.range(0)));
    fixture::ScriptedHost host;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>(host);
        session->buildStartupCatalog();
        state.ResumeTiming();
        // A failed open marks the benchmark as errored instead of reporting a time for a catalog
        // that was never read.
        if (!session->openCatalogFile(data.path))
            state.SkipWithError("the access code did not fit");
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * data.stream.size());
    reportSize(state, data);
}

// The protected format against the classic one above. The key is held
// (derived once): these are the costs besides the key derivation, which
// deriveKey measures on its own; openProtectedSession pays for both, as
// opening a file with its code does.
void encodeProtectedFile(benchmark::State& state)
{
    Prepared& data = prepared(int(state.range(0)));
    ProtectedCopy& copy = protectedCopy(int(state.range(0)));
    for (auto _ : state) {
        QByteArray file = encodeCatalogFile(data.stream, copy.access, 1);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(state.iterations() * data.stream.size());
    reportSize(state, data);
}

void decodeProtectedFile(benchmark::State& state)
{
    Prepared& data = prepared(int(state.range(0)));
    ProtectedCopy& copy = protectedCopy(int(state.range(0)));
    for (auto _ : state) {
        DecodedCatalogFile decoded = decodeCatalogFile(copy.file, copy.access);
        benchmark::DoNotOptimize(decoded.stream.data());
    }
    state.SetBytesProcessed(state.iterations() * data.stream.size());
    reportSize(state, data);
}

void saveProtectedSession(benchmark::State& state)
{
    Prepared& data = prepared(int(state.range(0)));
    ProtectedCopy& copy = protectedCopy(int(state.range(0)));
    const QString path = data.dir.filePath(QStringLiteral("saved-protected.crvn"));
    data.session->catalog().tree().select(data.session->catalog().tree().firstRoot());
    // The shared session saves with the held key during the loop. Setting kCode back afterwards
    // returns the session to the classic access for any later use of this size.
    data.session->setAccess(copy.access);
    for (auto _ : state)
        data.session->saveCatalogFile(path, StreamRange::Tree);
    data.session->setAccessCode(kCode);
    state.SetBytesProcessed(state.iterations() * data.stream.size());
    reportSize(state, data);
}

void openProtectedSession(benchmark::State& state)
{
    Prepared& data = prepared(int(state.range(0)));
    ProtectedCopy& copy = protectedCopy(int(state.range(0)));
    fixture::ScriptedHost host;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>(host);
        session->buildStartupCatalog();
        // The session gets the code here with timing paused; the timed part is openCatalogFile
        // alone.
        session->setAccessCode(kProtectedCode);
        state.ResumeTiming();
        if (!session->openCatalogFile(copy.path))
            state.SkipWithError("the access code did not fit");
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * data.stream.size());
    reportSize(state, data);
}

void deriveKey(benchmark::State& state)
{
    for (auto _ : state) {
        auto key = ProtectedKey::derive(kProtectedCode, defaultKdfLimits());
        benchmark::DoNotOptimize(key.get());
    }
    // Reports the limits the derivation used. memLimit >> 20 turns bytes into MiB: 67,108,864
    // becomes 64.
    state.counters["ops"] = double(defaultKdfLimits().opsLimit);
    state.counters["MiB"] = double(defaultKdfLimits().memLimit >> 20);
}

// 10,000 clients are measured as often as the library likes; 100,000 a few
// times, so a run of the whole program stays within a minute or two.
void sizes(benchmark::internal::Benchmark* bench)
{
    // Every registration it is applied to reports wall-clock time in milliseconds; iteration caps
    // are set on each registration separately.
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(writeStream)->Apply(sizes)->Arg(10'000);
BENCHMARK(writeStream)->Apply(sizes)->Arg(100'000)->Iterations(3);
BENCHMARK(readStream)->Apply(sizes)->Arg(10'000);
BENCHMARK(readStream)->Apply(sizes)->Arg(100'000)->Iterations(3);
BENCHMARK(readStreamWithAliases)->Apply(sizes)->Arg(10'000);
BENCHMARK(readStreamWithAliases)->Apply(sizes)->Arg(100'000)->Iterations(3);
BENCHMARK(encodeFile)->Apply(sizes)->Arg(10'000);
BENCHMARK(encodeFile)->Apply(sizes)->Arg(100'000)->Iterations(3);
BENCHMARK(decodeFile)->Apply(sizes)->Arg(10'000);
BENCHMARK(decodeFile)->Apply(sizes)->Arg(100'000)->Iterations(3);
BENCHMARK(saveSession)->Apply(sizes)->Arg(10'000);
BENCHMARK(saveSession)->Apply(sizes)->Arg(100'000)->Iterations(3);
BENCHMARK(openSession)->Apply(sizes)->Arg(10'000);
BENCHMARK(openSession)->Apply(sizes)->Arg(100'000)->Iterations(3);
BENCHMARK(encodeProtectedFile)->Apply(sizes)->Arg(10'000);
BENCHMARK(encodeProtectedFile)->Apply(sizes)->Arg(100'000)->Iterations(3);
BENCHMARK(decodeProtectedFile)->Apply(sizes)->Arg(10'000);
BENCHMARK(decodeProtectedFile)->Apply(sizes)->Arg(100'000)->Iterations(3);
BENCHMARK(saveProtectedSession)->Apply(sizes)->Arg(10'000);
BENCHMARK(saveProtectedSession)->Apply(sizes)->Arg(100'000)->Iterations(3);
// Even the 10,000 size is held to three rounds here, because each open also derives the key.
BENCHMARK(openProtectedSession)->Apply(sizes)->Arg(10'000)->Iterations(3);
BENCHMARK(openProtectedSession)->Apply(sizes)->Arg(100'000)->Iterations(3);
BENCHMARK(deriveKey)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // Created before any benchmark runs and kept for the whole run, so the Qt classes the
    // benchmarks use have an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown options make the program exit with status 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
