// The attachment list of an element with very many attachments: listing,
// relinking, moving the first to the end, deleting. Each should grow
// linearly with the number of attachments.
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "workspace.h"

#include <benchmark/benchmark.h>

using namespace corvane;
using corvane::testing::ScriptedHost;

namespace {

// A client with `size` notes, shown, so the list holds them all.
struct AttachmentWorld
{
    ScriptedHost host;
    Workspace workspace{host};
    TreeNode* client = nullptr;

    explicit AttachmentWorld(int size)
    {
        Catalog& catalog = workspace.session().catalog();
        corvane::testing::CatalogBuilder build(catalog);
        TreeNode* root = build.group(nullptr, QStringLiteral("Корень"));
        client = build.client(root, QStringLiteral("Клиент"));
        // Chained directly: the builder walks the chain for every append.
        int previous = client->data();
        for (int i = 0; i < size; ++i) {
            const int index = catalog.newElementRecord();
            Tos& record = catalog.table()[index];
            record.kind = kind::Note;
            record.name = QStringLiteral("Заметка %1").arg(i);
            record.payload = corvane::testing::notePayload(0, i);
            catalog.table()[previous].next = index;
            previous = index;
        }
        catalog.tree().select(client);
        workspace.session().showElement();
    }
    AttachmentList& list() { return workspace.attachments(); }
};

void BM_FillAttachmentList(benchmark::State& state)
{
    AttachmentWorld world(int(state.range(0)));
    for (auto _ : state)
        world.list().fill(world.client->data());
    state.SetComplexityN(state.range(0));
}

void BM_RelinkChain(benchmark::State& state)
{
    AttachmentWorld world(int(state.range(0)));
    for (auto _ : state)
        world.list().relinkChain();
    state.SetComplexityN(state.range(0));
}

void BM_MoveFirstToLast(benchmark::State& state)
{
    AttachmentWorld world(int(state.range(0)));
    for (auto _ : state) {
        world.list().select(0);
        world.list().moveToLast();
    }
    state.SetComplexityN(state.range(0));
}

void BM_DeleteAttachment(benchmark::State& state)
{
    const int size = int(state.range(0));
    AttachmentWorld world(size);
    for (auto _ : state) {
        state.PauseTiming();
        // Keep the list at its size: a duplicate of the middle item replaces
        // what the last round deleted.
        world.list().select(size / 2);
        world.list().duplicate();
        world.list().select(size / 2);
        state.ResumeTiming();
        world.list().remove();
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_FillAttachmentList)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_RelinkChain)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_MoveFirstToLast)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_DeleteAttachment)->Arg(1000)->Arg(10000)->Complexity();
