// vCard files and duplicates at scale: exporting 100,000 clients with full
// cards, importing the 100,000 cards of that export into a group, and the
// duplicate search over 100,000 clients. All three should grow linearly;
// compare the 10,000 and 100,000 figures.
#include "catalog/session.h"
#include "exchange/duplicate_finder.h"
#include "exchange/vcard_export.h"
#include "exchange/vcard_import.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

struct PreparedCatalog
{
    fixture::ScriptedHost host;
    std::unique_ptr<Session> session;
    QByteArray cards;
};

PreparedCatalog& catalogOf(int clients)
{
    static std::map<int, std::unique_ptr<PreparedCatalog>> cache;
    auto& slot = cache[clients];
    if (!slot) {
        slot = std::make_unique<PreparedCatalog>();
        slot->session = std::make_unique<Session>(slot->host);
        fixture::buildClientCatalog(slot->session->catalog(), clients);
        const Catalog& catalog = slot->session->catalog();
        slot->cards = VcardExport::cards(catalog, {catalog.tree().firstRoot()});
    }
    return *slot;
}

void BM_VcardExport(benchmark::State& state)
{
    PreparedCatalog& prepared = catalogOf(int(state.range(0)));
    const Catalog& catalog = prepared.session->catalog();
    for (auto _ : state) {
        int count = 0;
        const QByteArray bytes =
            VcardExport::cards(catalog, {catalog.tree().firstRoot()}, VcardExport::Version::V4, &count);
        benchmark::DoNotOptimize(bytes.size());
    }
    state.counters["MB"] = double(prepared.cards.size()) / 1e6;
}

// The bytes of a file into a fresh group, as the import command runs them;
// only the import itself is timed.
void timeImport(benchmark::State& state, const QByteArray& cards)
{
    for (auto _ : state) {
        state.PauseTiming();
        fixture::ScriptedHost host;
        auto session = std::make_unique<Session>(host);
        fixture::CatalogBuilder builder(session->catalog());
        TreeNode* group = builder.group(nullptr, QStringLiteral("Импорт"));
        state.ResumeTiming();
        const auto summary =
            VcardImport::importBytes(session->catalog(), group, cards, ClientIntake::MatchKey::None, host.now());
        benchmark::DoNotOptimize(summary.added);
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}

void BM_VcardImport(benchmark::State& state)
{
    timeImport(state, catalogOf(int(state.range(0))).cards);
}

// The same file with bare line feeds, as many programs write it: finding
// the line ends must not depend on which kind the file uses.
void BM_VcardImportLineFeeds(benchmark::State& state)
{
    timeImport(state, QByteArray(catalogOf(int(state.range(0))).cards).replace("\r\n", "\n"));
}

// The same through the cards held whole first (read, then import).
void BM_VcardImportCards(benchmark::State& state)
{
    PreparedCatalog& prepared = catalogOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fixture::ScriptedHost host;
        auto session = std::make_unique<Session>(host);
        fixture::CatalogBuilder builder(session->catalog());
        TreeNode* group = builder.group(nullptr, QStringLiteral("Импорт"));
        state.ResumeTiming();
        const auto cards = VcardReader::read(prepared.cards);
        const auto summary =
            VcardImport::importCards(session->catalog(), group, cards, ClientIntake::MatchKey::None, host.now());
        benchmark::DoNotOptimize(summary.added);
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}

// Matching every card against the catalog's phones: each one is found and
// compared instead of added.
void BM_VcardImportMatched(benchmark::State& state)
{
    PreparedCatalog& prepared = catalogOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fixture::ScriptedHost host;
        auto session = std::make_unique<Session>(host);
        fixture::buildClientCatalog(session->catalog(), int(state.range(0)));
        Catalog& catalog = session->catalog();
        TreeNode* group = catalog.tree().firstRoot();
        state.ResumeTiming();
        const auto summary =
            VcardImport::importBytes(catalog, group, prepared.cards, ClientIntake::MatchKey::Phone, host.now());
        benchmark::DoNotOptimize(summary.updated);
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}

void BM_Duplicates(benchmark::State& state)
{
    PreparedCatalog& prepared = catalogOf(int(state.range(0)));
    for (auto _ : state) {
        const auto groups = DuplicateFinder::find(prepared.session->catalog());
        benchmark::DoNotOptimize(groups.size());
    }
}

} // namespace

BENCHMARK(BM_VcardExport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VcardImport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VcardImportLineFeeds)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VcardImportCards)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VcardImportMatched)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Duplicates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
