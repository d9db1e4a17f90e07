// Quillon over large catalogs: one construction that references every client
// of a group of 10,000 or 100,000 clients with full cards, so the run reads
// and writes every card once and resolves one address per client.
#include "catalog/session.h"
#include "macro/quillon_interpreter.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

// The host comes before the session so it outlives it. macro holds the program text, and cardBytes
// is the sum of every card payload, used for throughput.
struct MacroCatalog
{
    fixture::ScriptedHost host;
    std::unique_ptr<Session> session;
    QByteArray macro;
    qint64 cardBytes = 0;
};

// Клиенты / Группа / Клиент 1 … Клиент N; MY is Клиенты.
MacroCatalog& macroCatalog(int clients)
{
    static std::map<int, std::unique_ptr<MacroCatalog>> cache;
    std::unique_ptr<MacroCatalog>& slot = cache[clients];
    if (!slot) {
        slot = std::make_unique<MacroCatalog>();
        slot->session = std::make_unique<Session>(slot->host);
        Catalog& catalog = slot->session->catalog();
        fixture::CatalogBuilder builder(catalog);
        // All insertions are bracketed by beginUpdate and endUpdate; the root is selected before
        // the update ends.
        catalog.tree().beginUpdate();
        TreeNode* root = builder.group(nullptr, QStringLiteral("Клиенты"));
        TreeNode* group = builder.group(root, QStringLiteral("Группа"));
        // With two clients the finished text is "(MY:ИТОГ [UP:Клиенты:Группа:Клиент 1]
        // [UP:Клиенты:Группа:Клиент 2])", one reference per client.
        slot->macro = "(MY:ИТОГ";
        for (int c = 1; c <= clients; ++c) {
            const QString name = QStringLiteral("Клиент %1").arg(c);
            TreeNode* node = builder.client(group, name);
            builder.record(node).payload = fixture::cardPayload(c);
            slot->cardBytes += builder.record(node).payload->size();
            slot->macro += " [UP:Клиенты:Группа:" + name.toUtf8() + "]";
        }
        slot->macro += ")";
        catalog.tree().select(root);
        catalog.tree().endUpdate();
    }
    return *slot;
}

void macroReferencesEveryClient(benchmark::State& state)
{
    MacroCatalog& data = macroCatalog(int(state.range(0)));
    QuillonInterpreter quillon(*data.session);
    bool failed = false;
    for (auto _ : state)
        failed = quillon.runText(data.macro).failed || failed;
    // Checked after the loop, so a failure marks the whole benchmark as errored and not just one
    // round.
    if (failed)
        state.SkipWithError("the run failed");
    state.SetBytesProcessed(state.iterations() * data.cardBytes);
    state.SetComplexityN(state.range(0));
    state.counters["cards_MB"] = double(data.cardBytes) / 1e6;
}

} // namespace

BENCHMARK(macroReferencesEveryClient)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
