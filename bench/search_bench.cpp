// The catalog search over large catalogs: 10,000 and 100,000 clients with
// full cards. Every search reads every card; the needles differ in how many
// nodes they find and so in how much of the tree they mark.
#include "catalog/catalog.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "text/catalog_search.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

struct SearchedCatalog
{
    fixture::ScriptedHost host;
    std::unique_ptr<Catalog> catalog;
    std::unique_ptr<CatalogSearch> search;
    qint64 cardBytes = 0;
};

// Building 100,000 cards takes longer than the searches; once per size.
SearchedCatalog& searched(int clients)
{
    static std::map<int, std::unique_ptr<SearchedCatalog>> cache;
    std::unique_ptr<SearchedCatalog>& slot = cache[clients];
    if (!slot) {
        slot = std::make_unique<SearchedCatalog>();
        slot->catalog = std::make_unique<Catalog>(slot->host);
        fixture::buildClientCatalog(*slot->catalog, clients);
        slot->search = std::make_unique<CatalogSearch>(*slot->catalog);
        for (TreeNode* n = slot->catalog->tree().first(); n; n = CatalogTree::nextInOrder(n)) {
            const Tos& record = slot->catalog->recordOf(n);
            slot->cardBytes += record.payload ? record.payload->size() : 0;
        }
    }
    return *slot;
}

void report(benchmark::State& state, const SearchedCatalog& data, int found)
{
    state.SetBytesProcessed(state.iterations() * data.cardBytes);
    state.counters["found"] = found;
    state.counters["cards_MB"] = double(data.cardBytes) / 1e6;
}

// A text no card holds: every card is read to its end.
void searchNothingFound(benchmark::State& state)
{
    SearchedCatalog& data = searched(int(state.range(0)));
    int found = 0;
    for (auto _ : state)
        found = data.search->searchAllTexts(QStringLiteral("НЕТ ТАКОГО ТЕКСТА"), false);
    report(state, data, found);
}

// Two texts that each find every fifteenth client near the end of its card,
// taken in turns, so that every search moves the marks of thousands of nodes.
void searchMovingMarks(benchmark::State& state)
{
    SearchedCatalog& data = searched(int(state.range(0)));
    const QString needles[] = {QStringLiteral("СКИДКА 7%"), QStringLiteral("скидка 8%")};
    int found = 0;
    int turn = 0;
    for (auto _ : state)
        found = data.search->searchAllTexts(needles[turn++ % 2], false);
    report(state, data, found);
}

// A text in every card: every client is marked (the first time) and every
// group opened.
void searchEveryCard(benchmark::State& state)
{
    SearchedCatalog& data = searched(int(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        data.search->clearSearchMarks();
        found = data.search->searchAllTexts(QStringLiteral("предпочитает"), false);
    }
    report(state, data, found);
}

// Within found: only the marked nodes are read.
void searchWithinFound(benchmark::State& state)
{
    SearchedCatalog& data = searched(int(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        data.search->searchAllTexts(QStringLiteral("скидка 3%"), false);
        found = data.search->searchAllTexts(QStringLiteral("года"), true);
    }
    report(state, data, found);
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(searchNothingFound)->Apply(sizes)->Arg(10'000);
BENCHMARK(searchNothingFound)->Apply(sizes)->Arg(100'000)->Iterations(5);
BENCHMARK(searchMovingMarks)->Apply(sizes)->Arg(10'000);
BENCHMARK(searchMovingMarks)->Apply(sizes)->Arg(100'000)->Iterations(5);
BENCHMARK(searchEveryCard)->Apply(sizes)->Arg(100'000)->Iterations(5);
BENCHMARK(searchWithinFound)->Apply(sizes)->Arg(100'000)->Iterations(5);
