// Stream shapes that once made reading quadratic: many alias entries, alias
// entries whose element is missing, very deep nesting, and a large catalog
// with a group inclusion for every client against the same catalog without.
// Each must read in time linear in the stream.
#include "catalog/catalog.h"
#include "catalog/images.h"
#include "storage/catalog_stream.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QCoreApplication>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace corvane;
namespace fixture = corvane::testing;

namespace {

// Writes raw stream entries, so a shape of any size is made in moments.
class RawStream
{
public:
    void string(const QByteArray& bytes)
    {
        char prefix[4];
        qToLittleEndian<qint32>(qint32(bytes.size()), prefix);
        out_.append(prefix, 4);
        out_.append(bytes);
    }
    void element(char kind, const QByteArray& name, qint64 level, qint64 id, qint64 refId)
    {
        string(QByteArray(1, kind));
        string(name);
        string({});
        string(QByteArray::number(level));
        string(QByteArray::number(id));
        string(QByteArray::number(refId));
        string("0");
        string("30.12.1899");
        string("0");
        string("-1");
    }
    QByteArray finish()
    {
        string("#");
        return out_;
    }

private:
    QByteArray out_;
};

enum class Shape { Aliases, MissingTargets, Nested };

// Aliases: a root group, n clients, then an alias entry of each client.
// MissingTargets: a root group and n alias entries of ids nowhere in the
// stream, all dropped on reading. Nested: n groups, each inside the one
// before.
const QByteArray& shapeStream(Shape shape, int n)
{
    static std::map<std::pair<Shape, int>, QByteArray> cache;
    QByteArray& stream = cache[{shape, n}];
    if (!stream.isEmpty())
        return stream;
    RawStream raw;
    constexpr qint64 kFirstId = 1'000'000'000'000;
    switch (shape) {
    case Shape::Aliases:
        raw.element('D', "Клиенты", 0, 1, 0);
        for (int i = 0; i < n; ++i)
            raw.element('S', "Клиент " + QByteArray::number(i), 1, kFirstId + i, 0);
        for (int i = 0; i < n; ++i)
            raw.element('S', "Клиент " + QByteArray::number(i), 1, kFirstId + i, kFirstId + i);
        break;
    case Shape::MissingTargets:
        raw.element('D', "Клиенты", 0, 1, 0);
        for (int i = 0; i < n; ++i)
            raw.element('S', "Нет", 1, kFirstId + i, kFirstId + i);
        break;
    case Shape::Nested:
        for (int i = 0; i < n; ++i)
            raw.element('D', "Группа", i, kFirstId + i, 0);
        break;
    }
    stream = raw.finish();
    return stream;
}

void readInto(benchmark::State& state, const QByteArray& stream)
{
    fixture::ScriptedHost host;
    for (auto _ : state) {
        state.PauseTiming();
        auto catalog = std::make_unique<Catalog>(host);
        fixture::CatalogBuilder(*catalog).group(nullptr, QStringLiteral("<Группа>"));
        catalog->tree().select(catalog->tree().firstRoot());
        state.ResumeTiming();
        readCatalogStream(*catalog, stream);
        state.PauseTiming();
        catalog.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.counters["stream_MB"] = double(stream.size()) / 1e6;
}

void readAliases(benchmark::State& state)
{
    readInto(state, shapeStream(Shape::Aliases, int(state.range(0))));
}

void readMissingTargets(benchmark::State& state)
{
    readInto(state, shapeStream(Shape::MissingTargets, int(state.range(0))));
}

void readNested(benchmark::State& state)
{
    readInto(state, shapeStream(Shape::Nested, int(state.range(0))));
}

// Writing walks the tree with levels carried down, never asking a node for
// its depth.
void writeNested(benchmark::State& state)
{
    fixture::ScriptedHost host;
    Catalog catalog(host);
    catalog.tree().select(nullptr);
    readCatalogStream(catalog, shapeStream(Shape::Nested, int(state.range(0))));
    catalog.tree().select(catalog.tree().firstRoot());
    for (auto _ : state) {
        QByteArray stream = writeCatalogStream(catalog, StreamRange::Tree);
        benchmark::DoNotOptimize(stream.data());
    }
}

// 100,000 clients with full cards, each also shown once more in a group of
// favourites (argument 1), against the same catalog without (argument 0).
const QByteArray& clientStream(int clients, bool inclusions)
{
    static std::map<std::pair<int, bool>, QByteArray> cache;
    QByteArray& stream = cache[{clients, inclusions}];
    if (!stream.isEmpty())
        return stream;
    fixture::ScriptedHost host;
    Catalog catalog(host);
    fixture::buildClientCatalog(catalog, clients);
    if (inclusions) {
        fixture::CatalogBuilder build(catalog);
        TreeNode* root = catalog.tree().firstRoot();
        TreeNode* favourites = build.group(root, QStringLiteral("Избранное"));
        std::vector<TreeNode*> shown;
        for (TreeNode* n = root; n; n = CatalogTree::nextInOrder(n)) {
            if (n->image() == image::Client)
                shown.push_back(n);
        }
        for (TreeNode* n : shown) {
            build.attach(n, kind::GroupInclusion, favourites->text());
            build.alias(favourites, n);
        }
    }
    stream = writeCatalogStream(catalog, StreamRange::Tree);
    return stream;
}

void readClients(benchmark::State& state)
{
    readInto(state, clientStream(100'000, state.range(0) != 0));
}

void shapes(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

} // namespace

BENCHMARK(readAliases)->Apply(shapes)->Arg(10'000)->Arg(40'000);
BENCHMARK(readMissingTargets)->Apply(shapes)->Arg(20'000)->Arg(80'000);
BENCHMARK(readNested)->Apply(shapes)->Arg(10'000)->Arg(40'000);
BENCHMARK(writeNested)->Apply(shapes)->Arg(10'000)->Arg(40'000);
BENCHMARK(readClients)->Apply(shapes)->Arg(0)->Arg(1);
