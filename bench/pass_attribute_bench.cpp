// Electronic passes and associative attributes at scale: 100,000 clients,
// every second one with a pass (a 4 KB photo after its strings) and every
// second one with an attribute (60 groups of 25 names, spelt in mixed
// case). The code search scans the table once; the text search decodes
// three strings per pass and never the photo; the check tree and the
// attribute search dedup through hash sets of case-folded keys.
#include "control/payload_strings.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "workspace.h"

#include <benchmark/benchmark.h>

using namespace corvane;
using corvane::testing::ScriptedHost;

namespace {

constexpr int kClients = 100000;

struct PassWorld
{
    ScriptedHost host;
    Workspace workspace{host};
    Catalog& catalog = workspace.session().catalog();
    int passes = 0;

    PassWorld()
    {
        corvane::testing::CatalogBuilder build(catalog);
        catalog.table().reserve(std::size_t(kClients * 2) + 1);
        catalog.tree().beginUpdate();
        TreeNode* root = build.group(nullptr, QStringLiteral("Клиенты"));
        const QByteArray photo(4096, '\x5a');
        for (int i = 0; i < kClients; ++i) {
            TreeNode* client = build.client(root, QStringLiteral("Клиент %1").arg(i));
            const qint64 owner = catalog.recordOf(client).id;
            if (i % 2 == 0) {
                ElectronicPass::Content content;
                content.document = QStringLiteral("паспорт 45 00 %1 выдан ОВД района").arg(i);
                content.journal = QStringLiteral("05.03.2012 14:07:09 - регистрация пропуска \r\n05.03.2012 "
                                                 "15:00:00 доступ ")
                                      .repeated(3);
                content.code = QString::number(1000 + i);
                content.identification = QStringLiteral("Фамилия%1 Имя Отчество").arg(i);
                content.photo = photo;
                const int index = build.attach(client, kind::Pass, QStringLiteral("Пропуск %1").arg(i),
                                               ElectronicPass::payload(content, true));
                Tos& record = catalog.table()[index];
                record.id = 1000 + i;
                record.refId = owner;
                record.text = QStringLiteral(".jpg");
                ++passes;
            } else {
                const int g = i % 60;
                const int n = (i / 60) % 25;
                // Every third spelling of a group in capitals: one node all the same.
                const QString group = QStringLiteral("Группа %1").arg(g);
                const int index = build.attach(
                    client, kind::Attribute, QStringLiteral("Признак"),
                    PayloadStrings::encode({i % 3 == 0 ? group.toUpper() : group, QStringLiteral("Признак %1").arg(n),
                                            QStringLiteral("Описание признака")}));
                catalog.table()[index].refId = owner;
            }
        }
        catalog.tree().endUpdate();
        catalog.tree().select(root);
    }
};

PassWorld& world()
{
    static PassWorld instance;
    return instance;
}

void BM_PassSearchByCode(benchmark::State& state)
{
    PassWorld& w = world();
    // The last pass: the whole table is scanned.
    const qint32 code = 1000 + kClients - 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(ElectronicPass::findByCode(w.catalog, code));
    state.counters["passes"] = w.passes;
}
BENCHMARK(BM_PassSearchByCode)->Unit(benchmark::kMillisecond);

void BM_PassSearchByText(benchmark::State& state)
{
    PassWorld& w = world();
    // Found nowhere: every pass's text is looked at.
    const QString pattern = QStringLiteral("никогонет");
    for (auto _ : state)
        benchmark::DoNotOptimize(ElectronicPass::findByText(w.catalog, pattern, 1));
}
BENCHMARK(BM_PassSearchByText)->Unit(benchmark::kMillisecond);

void BM_AttributeCheckTree(benchmark::State& state)
{
    PassWorld& w = world();
    for (auto _ : state)
        benchmark::DoNotOptimize(AssociativeAttribute::buildCheckTree(w.catalog).size());
}
BENCHMARK(BM_AttributeCheckTree)->Unit(benchmark::kMillisecond);

void BM_AttributeSearch(benchmark::State& state)
{
    PassWorld& w = world();
    AssociativeAttribute& attributes = w.workspace.attributes();
    attributes.openSearch();
    // Three ticks in different groups.
    for (int g = 0; g < 3; ++g)
        attributes.toggle(g * 7, 1);
    int best = 0;
    for (auto _ : state) {
        best = attributes.search();
        benchmark::DoNotOptimize(best);
    }
    state.counters["best"] = best;
}
BENCHMARK(BM_AttributeSearch)->Unit(benchmark::kMillisecond);

} // namespace
