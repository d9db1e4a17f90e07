// The control kinds at scale: "Контроль работ" over 100,000 clients with
// 20,000 works (every fifth client has one, a quarter of them finished)
// decodes the state string of each work only; the attachment list of an
// element with many parameters decides each image from three strings, so
// filling it grows linearly with the number of parameters.
#include "control/payload_strings.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "workspace.h"

#include <benchmark/benchmark.h>

using namespace corvane;
using corvane::testing::ScriptedHost;

namespace {

QByteArray workPayload(int i)
{
    // A long description and journal: the view must not pay for them.
    return PayloadStrings::encode(
        {QString::number(i % 4 == 3 ? 1 : 0), QStringLiteral("01.04.2012"), QStringLiteral("30.04.2012"),
         QStringLiteral("Описание работы ").repeated(40),
         QStringLiteral("05.03.2012 14:07:09  Работа на контроле, статус: Выполняется  \r\n").repeated(20)});
}

struct WorksWorld
{
    ScriptedHost host;
    Workspace workspace{host};
    Catalog& catalog = workspace.session().catalog();

    WorksWorld(int clients, int works)
    {
        corvane::testing::CatalogBuilder build(catalog);
        catalog.table().reserve(std::size_t(clients + works) + 1);
        catalog.tree().beginUpdate();
        TreeNode* root = build.group(nullptr, QStringLiteral("Клиенты"));
        const int every = works > 0 ? std::max(1, clients / works) : clients + 1;
        int made = 0;
        for (int i = 0; i < clients; ++i) {
            TreeNode* client = build.client(root, QStringLiteral("Клиент %1").arg(i));
            if (made < works && i % every == 0) {
                const int index = build.attach(client, kind::Work, QStringLiteral("Работа %1").arg(i), workPayload(i));
                catalog.table()[index].refId = catalog.recordOf(client).id;
                catalog.table()[index].flag = i % 2 == 0;
                ++made;
            }
        }
        catalog.tree().endUpdate();
        catalog.tree().select(root);
    }
};

void BM_WorksViewOpen(benchmark::State& state)
{
    WorksWorld world(int(state.range(0)), int(state.range(1)));
    WorksView& view = world.workspace.worksView();
    for (auto _ : state) {
        view.open();
        benchmark::DoNotOptimize(view.tree().nodeCount());
    }
    state.counters["active"] = double(view.tree().nodeCount() - 1);
}
BENCHMARK(BM_WorksViewOpen)->Args({100000, 20000})->Args({10000, 2000})->Unit(benchmark::kMillisecond);

void BM_WorksRowsForScripts(benchmark::State& state)
{
    WorksWorld world(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(WorksView::rows(world.catalog.table()).size());
}
BENCHMARK(BM_WorksRowsForScripts)->Args({100000, 20000})->Unit(benchmark::kMillisecond);

void BM_ParameterListFill(benchmark::State& state)
{
    ScriptedHost host;
    Workspace workspace{host};
    Catalog& catalog = workspace.session().catalog();
    corvane::testing::CatalogBuilder build(catalog);
    TreeNode* client = build.client(nullptr, QStringLiteral("Клиент"));
    const int parameters = int(state.range(0));
    for (int i = 0; i < parameters; ++i) {
        // Numbers with a decimal comma, text values and empty limits mixed.
        const QString value = i % 3 == 0 ? QStringLiteral("%1,5").arg(i) : QStringLiteral("значение %1").arg(i);
        build.attach(client, kind::Parameter, QStringLiteral("Параметр %1").arg(i),
                     PayloadStrings::encode({value, QStringLiteral("10"), i % 2 ? QStringLiteral("500") : QString(),
                                             QString(), QStringLiteral("Журнал ").repeated(50)}));
    }
    AttachmentList& list = workspace.attachments();
    for (auto _ : state) {
        list.fill(client->data());
        benchmark::DoNotOptimize(list.count());
    }
    state.SetComplexityN(parameters);
}
BENCHMARK(BM_ParameterListFill)->RangeMultiplier(4)->Range(250, 16000)->Complexity(benchmark::oN);

// A parameter from someone else's file whose value is megabytes of digits:
// deciding its image must not cost a conversion per character.
void BM_ParameterListFillHugeValue(benchmark::State& state)
{
    ScriptedHost host;
    Workspace workspace{host};
    Catalog& catalog = workspace.session().catalog();
    corvane::testing::CatalogBuilder build(catalog);
    TreeNode* client = build.client(nullptr, QStringLiteral("Клиент"));
    build.attach(client, kind::Parameter, QStringLiteral("Параметр"),
                 PayloadStrings::encode({QString(qsizetype(state.range(0)) << 20, QLatin1Char('9')),
                                         QStringLiteral("10"), QStringLiteral("500"), QString(), QString()}));
    AttachmentList& list = workspace.attachments();
    for (auto _ : state) {
        list.fill(client->data());
        benchmark::DoNotOptimize(list.itemImage(0));
    }
}
BENCHMARK(BM_ParameterListFillHugeValue)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
