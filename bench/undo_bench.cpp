// Destructive commands on one client of a large catalog, timed as the user
// waits for them: from the command to the moment the window could react
// again, the undo snapshot step included. The snapshot file itself is
// written afterwards on the snapshot thread; "written" variants also wait
// for it, and the "synchronous snapshot" ones take the snapshot the way the
// program did before (a whole catalog file written before the command), for
// the comparison.
#include "catalog/session.h"
#include "catalog/tree_editor.h"
#include "platform/paths.h"
#include "storage/checkpoints.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/test_home.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

struct Editing
{
    fixture::ScriptedHost host;
    Session session{host};
    Checkpoints checkpoints{session};
    TreeEditor editor{session, checkpoints};

    // The n-th client of the first group: the commands act on a different
    // client each time, as a user working down a list would.
    void selectClient(int n)
    {
        TreeNode* group = session.catalog().tree().firstRoot()->child(0);
        session.catalog().tree().select(group->child(n % group->childCount()));
    }
};

Editing& editing(int clients)
{
    static QTemporaryDir home;
    static std::map<int, std::unique_ptr<Editing>> cache;
    std::unique_ptr<Editing>& slot = cache[clients];
    if (!slot) {
        // Snapshot files go to a folder of the benchmark's own.
        fixture::useOwnHome(home);
        slot = std::make_unique<Editing>();
        fixture::buildClientCatalog(slot->session.catalog(), clients);
        slot->checkpoints.prepareWorkFolders();
        // A client to paste, as after "Копировать".
        slot->selectClient(0);
        slot->editor.copy();
    }
    return *slot;
}

enum class Snapshot {
    Background,  // the command alone; its snapshot file is waited for untimed
    Written,     // the command, then the wait for its snapshot file
    Synchronous, // the whole catalog file written first, as before
};

using Step = std::function<void(Editing&)>;

const std::map<int, Step>& steps()
{
    static const std::map<int, Step> all = {
        {0,
         [](Editing& e) {
             e.editor.remove();
         }},
        {1,
         [](Editing& e) {
             e.editor.cut();
         }},
        {2,
         [](Editing& e) {
             e.editor.paste();
         }},
        {3,
         [](Editing& e) {
             e.editor.duplicate();
         }},
    };
    return all;
}

void destructiveCommand(benchmark::State& state, Snapshot snapshot)
{
    Editing& e = editing(int(state.range(0)));
    const Step& step = steps().at(int(state.range(1)));
    SnapshotWriter& writer = e.checkpoints.snapshotWriter();
    const QString previousWay = Checkpoints::snapshotPath(paths::workFolder(), 0);
    int n = 1;
    for (auto _ : state) {
        state.PauseTiming();
        e.selectClient(n++);
        // Before, the command waited for the whole file and then went on.
        // The copy the snapshot step makes now still runs in this variant
        // (detachedCopy gives its share); its write is dropped untimed.
        writer.hold(snapshot == Snapshot::Synchronous);
        state.ResumeTiming();

        if (snapshot == Snapshot::Synchronous)
            e.session.saveCatalogFile(previousWay, StreamRange::Tree);
        step(e);
        if (snapshot == Snapshot::Written)
            e.checkpoints.waitForSnapshots();

        state.PauseTiming();
        if (snapshot == Snapshot::Synchronous)
            writer.forgetFrom(1);
        writer.hold(false);
        // Each round starts with the snapshot thread idle.
        e.checkpoints.waitForSnapshots();
        state.ResumeTiming();
    }
    state.SetLabel(std::vector<const char*>{"delete", "cut", "paste", "duplicate"}.at(std::size_t(state.range(1))));
}

// A copy of the whole catalog as the snapshot step takes it.
void detachedCopy(benchmark::State& state)
{
    Editing& e = editing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(e.session.catalog().detachedCopy());
}

// "Отмена" after a delete, its snapshot file written: the user waits for
// the file to be read and the catalog to be replaced.
void undoDelete(benchmark::State& state)
{
    Editing& e = editing(int(state.range(0)));
    int n = 1;
    for (auto _ : state) {
        state.PauseTiming();
        e.selectClient(n++);
        e.editor.remove();
        e.checkpoints.waitForSnapshots();
        state.ResumeTiming();
        e.checkpoints.undo();
    }
}

void commands(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"clients", "command"})->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int command = 0; command < 4; ++command)
        b->Args({100'000, command});
}

} // namespace

BENCHMARK(detachedCopy)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(undoDelete)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(destructiveCommand, background, Snapshot::Background)->Apply(commands)->Iterations(10);
BENCHMARK_CAPTURE(destructiveCommand, written, Snapshot::Written)->Apply(commands)->Iterations(3);
BENCHMARK_CAPTURE(destructiveCommand, synchronous, Snapshot::Synchronous)->Apply(commands)->Iterations(3);
