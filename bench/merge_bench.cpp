// Merging a pair of duplicates in a large catalog: the merge itself walks
// the tree and the table once; the undo snapshot written first is the whole
// catalog, so the command grows with the catalog, linearly.
#include "exchange/duplicate_merge.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "workspace.h"

#include <QStandardPaths>
#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

struct MergeWorld
{
    corvane::testing::ScriptedHost host;
    Workspace workspace{host};

    explicit MergeWorld(int clients)
    {
        QStandardPaths::setTestModeEnabled(true);
        workspace.checkpoints().prepareWorkFolders();
        corvane::testing::buildClientCatalog(workspace.session().catalog(), clients);
    }
    // The first two clients of the first group still in the tree.
    std::vector<qint64> pair()
    {
        const Catalog& catalog = workspace.session().catalog();
        const TreeNode* group = catalog.tree().firstRoot()->child(0);
        return {catalog.recordOf(group->child(0)).id, catalog.recordOf(group->child(1)).id};
    }
};

void BM_MergePair(benchmark::State& state, bool withSnapshot)
{
    MergeWorld world(int(state.range(0)));
    Catalog& catalog = world.workspace.session().catalog();
    for (auto _ : state) {
        const std::vector<qint64> ids = world.pair();
        const auto cards = DuplicateMerge::cardsOf(catalog, ids);
        const auto choice = DuplicateMerge::defaultChoice(cards, 0);
        if (withSnapshot) {
            DuplicateMerge::merge(world.workspace.session(), world.workspace.checkpoints(), ids, 0, choice);
        } else {
            benchmark::DoNotOptimize(DuplicateMerge::mergedLines(cards, 0, choice, QStringLiteral("now")));
            benchmark::DoNotOptimize(DuplicateMerge::nodeOfId(catalog, ids[1]));
        }
    }
    state.SetComplexityN(state.range(0));
}

void BM_MergePairWithSnapshot(benchmark::State& state)
{
    BM_MergePair(state, true);
}

// The lookups and the card work alone, without the snapshot.
void BM_MergePairLookups(benchmark::State& state)
{
    BM_MergePair(state, false);
}

} // namespace

BENCHMARK(BM_MergePairWithSnapshot)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergePairLookups)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
