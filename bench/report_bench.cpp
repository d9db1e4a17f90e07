// Reports at scale: the branch report of 100,000 clients with full cards
// (no attachments), written to a file line by line, and the table of
// contents and merged text of the same branch. All should grow linearly;
// compare the 10,000 and 100,000 figures.
#include "catalog/session.h"
#include "exchange/block_diagram.h"
#include "exchange/html_report.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "text/outline_text.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

// Owns a host and a session built on it. The host is declared first, so it is destroyed after the
// session that was given it.
struct PreparedCatalog
{
    fixture::ScriptedHost host;
    std::unique_ptr<Session> session;
};

// Builds the catalog for a size on its first request and returns that same catalog on every later
// call, so the build stays outside the timed loops. The static map keeps each size alive until the
// process exits.
PreparedCatalog& catalogOf(int clients)
{
    static std::map<int, std::unique_ptr<PreparedCatalog>> cache;
    auto& slot = cache[clients];
    if (!slot) {
        // The struct is allocated before the session so that the session is given the host at the
        // address it keeps.
        slot = std::make_unique<PreparedCatalog>();
        slot->session = std::make_unique<Session>(slot->host);
        fixture::buildClientCatalog(slot->session->catalog(), clients);
    }
    return *slot;
}

void BM_BranchReport(benchmark::State& state)
{
    const Catalog& catalog = catalogOf(int(state.range(0))).session->catalog();
    // The folder and the report in it are deleted when the benchmark returns; every iteration
    // writes to the same path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report_17.htm"));
    for (auto _ : state)
        HtmlReport::write(catalog, catalog.tree().firstRoot(), {true, false}, path);
    // Each client counts as one item, so similar per-item rates at 10,000 and 100,000 clients mean
    // linear growth.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BranchReport)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BlockDiagram(benchmark::State& state)
{
    const Catalog& catalog = catalogOf(int(state.range(0))).session->catalog();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report_27.htm"));
    BlockDiagram::Options options{QStringLiteral("Схема"), false, dir.path()};
    for (auto _ : state)
        BlockDiagram::write(catalog, catalog.tree().firstRoot(), options, path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlockDiagram)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Outline(benchmark::State& state)
{
    const Catalog& catalog = catalogOf(int(state.range(0))).session->catalog();
    // A nonzero second argument selects the merged text and zero selects the table of contents;
    // the four rows below cover both modes at both sizes.
    const auto mode = state.range(1) ? OutlineText::Mode::Merged : OutlineText::Mode::Contents;
    for (auto _ : state)
        benchmark::DoNotOptimize(OutlineText::text(catalog, catalog.tree().firstRoot(), mode));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Outline)
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({10'000, 1})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
