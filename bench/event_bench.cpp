// The alarm tick runs every second over the whole table: with the pending
// events indexed, a quiet tick should cost next to nothing however large the
// catalog is; rebuilding the index (after a shown element or a read catalog)
// and the plain table scan it replaces are measured beside it, and so are
// one alarm and the events calendar.
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "workspace.h"

#include <benchmark/benchmark.h>

using namespace corvane;
using corvane::testing::ScriptedHost;

namespace {

// `clients` clients under one group, each with one event; the events lie
// one minute apart from a day ahead of the clock on, so none is due.
struct EventWorld
{
    ScriptedHost host;
    Workspace workspace{host};
    Catalog& catalog = workspace.session().catalog();

    explicit EventWorld(int clients)
    {
        host.clock = QDateTime(QDate(2012, 3, 5), QTime(12, 0));
        const double start = Regional::toValue(host.clock) + 1;
        corvane::testing::CatalogBuilder build(catalog);
        catalog.table().reserve(std::size_t(clients) * 2 + 1);
        catalog.tree().beginUpdate();
        TreeNode* root = build.group(nullptr, QStringLiteral("Клиенты"));
        for (int i = 0; i < clients; ++i) {
            TreeNode* client = build.client(root, QStringLiteral("Клиент %1").arg(i));
            const int index = build.attach(client, kind::Event, QStringLiteral("Событие %1").arg(i));
            Tos& event = catalog.table()[index];
            event.value = start + i / 1440.0;
            event.flag = true;
            event.refId = catalog.recordOf(client).id;
        }
        catalog.tree().endUpdate();
        catalog.tree().select(root);
    }
};

void BM_AlarmTickQuiet(benchmark::State& state)
{
    EventWorld world(int(state.range(0)));
    EventAlarms& alarms = world.workspace.alarms();
    alarms.tick();
    for (auto _ : state)
        benchmark::DoNotOptimize(alarms.tick());
    state.counters["armed"] = double(alarms.armedCount());
    state.SetComplexityN(state.range(0));
}

void BM_AlarmTickAfterChange(benchmark::State& state)
{
    EventWorld world(int(state.range(0)));
    EventAlarms& alarms = world.workspace.alarms();
    for (auto _ : state) {
        alarms.invalidate();
        benchmark::DoNotOptimize(alarms.tick());
    }
    state.SetComplexityN(state.range(0));
}

// What every tick would cost without the index: the scan over all records.
void BM_TableScanPerTick(benchmark::State& state)
{
    EventWorld world(int(state.range(0)));
    const ElementTable& table = world.catalog.table();
    const double now = Regional::toValue(world.host.clock);
    for (auto _ : state) {
        int due = 0;
        for (int i = 1; i <= table.count() && !due; ++i) {
            const Tos& record = table[i];
            if (record.kind == kind::Event && record.flag && record.value < now)
                due = i;
        }
        benchmark::DoNotOptimize(due);
    }
    state.SetComplexityN(state.range(0));
}

// One alarm: the owner is looked up in the tree, the panel filled. The
// event of the last client has its owner at the end of the tree.
void BM_RaiseAlarm(benchmark::State& state)
{
    EventWorld world(int(state.range(0)));
    const int last = world.catalog.table().count();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.workspace.alarms().raiseAlarm(last));
    state.SetComplexityN(state.range(0));
}

void BM_EventsCalendarOpen(benchmark::State& state)
{
    EventWorld world(int(state.range(0)));
    EventsCalendar& calendar = world.workspace.eventsCalendar();
    for (auto _ : state)
        calendar.open();
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_AlarmTickQuiet)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_AlarmTickAfterChange)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_TableScanPerTick)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_RaiseAlarm)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_EventsCalendarOpen)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
