// Branch commands on large branches: copy, paste, duplicate, delete and
// showing a group with many members. Each should grow linearly with the
// branch (the whole-tree passes of a read grow with the catalog).
#include "platform/paths.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "workspace.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

using namespace corvane;
using corvane::testing::ScriptedHost;

namespace {

// A workspace whose root holds a group of `size` clients with full cards
// and two notes each; that group is selected.
struct BranchWorld
{
    // The host is declared before the workspace because members are initialised in declaration
    // order, so it exists when the workspace is built with it.
    ScriptedHost host;
    Workspace workspace{host};
    TreeNode* branch = nullptr;

    explicit BranchWorld(int size)
    {
        // Test mode is switched on before the work folders are prepared, so any QStandardPaths
        // locations they use are test locations.
        QStandardPaths::setTestModeEnabled(true);
        workspace.checkpoints().prepareWorkFolders();
        workspace.session().buildStartupCatalog();
        Catalog& catalog = workspace.session().catalog();
        corvane::testing::CatalogBuilder build(catalog);
        // The bulk insertion of all clients and their notes is enclosed in beginUpdate and
        // endUpdate. The branch is selected only after the update ends, since the editor commands
        // act on the selection.
        catalog.tree().beginUpdate();
        branch = build.group(catalog.tree().firstRoot(), QStringLiteral("Ветка"));
        for (int i = 0; i < size; ++i) {
            TreeNode* client = build.client(branch, QStringLiteral("Клиент %1").arg(i));
            build.record(client).payload = corvane::testing::cardPayload(i);
            build.attach(client, kind::Note, QStringLiteral("Заметка"), corvane::testing::notePayload(i, 0));
            build.attach(client, kind::Note, QStringLiteral("Заметка"), corvane::testing::notePayload(i, 1));
        }
        catalog.tree().endUpdate();
        catalog.tree().select(branch);
    }
};

void BM_CopyBranch(benchmark::State& state)
{
    BranchWorld world(int(state.range(0)));
    for (auto _ : state)
        world.workspace.editor().copy();
    state.SetComplexityN(state.range(0));
}

// The branch is copied once outside the timed region. In each round it is pasted into a new group,
// and that group is removed untimed, so the tree does not grow from one round to the next.
void BM_PasteBranch(benchmark::State& state)
{
    BranchWorld world(int(state.range(0)));
    world.workspace.editor().copy();
    CatalogTree& tree = world.workspace.session().catalog().tree();
    for (auto _ : state) {
        state.PauseTiming();
        TreeNode* target = tree.addChild(nullptr, QStringLiteral("цель"), image::Group,
                                         world.workspace.session().catalog().newElementRecord());
        tree.select(target);
        state.ResumeTiming();
        world.workspace.editor().paste();
        state.PauseTiming();
        tree.remove(target);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_DuplicateBranch(benchmark::State& state)
{
    BranchWorld world(int(state.range(0)));
    CatalogTree& tree = world.workspace.session().catalog().tree();
    for (auto _ : state) {
        // The branch is selected again at the start of each round, because each round ends by
        // removing whatever is selected after the duplicate.
        tree.select(world.branch);
        world.workspace.editor().duplicate();
        state.PauseTiming();
        tree.remove(tree.selected());
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_DeleteBranch(benchmark::State& state)
{
    // A new world is built untimed in every round, because the remove command deletes the branch.
    // The world is destroyed at the end of each round while the timer is running.
    for (auto _ : state) {
        state.PauseTiming();
        BranchWorld world(int(state.range(0)));
        state.ResumeTiming();
        world.workspace.editor().remove();
    }
    state.SetComplexityN(state.range(0));
}

void BM_ShowGroupWithManyMembers(benchmark::State& state)
{
    BranchWorld world(int(state.range(0)));
    for (auto _ : state)
        world.workspace.session().showElement();
    state.SetComplexityN(state.range(0));
}

} // namespace

// SetComplexityN together with Complexity() lets the library fit a growth curve from the 1,000 and
// 10,000 runs.
BENCHMARK(BM_CopyBranch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_PasteBranch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DuplicateBranch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
// The iteration count is fixed at three because every round builds a whole world.
BENCHMARK(BM_DeleteBranch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();
BENCHMARK(BM_ShowGroupWithManyMembers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
