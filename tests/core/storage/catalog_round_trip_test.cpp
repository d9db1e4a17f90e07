// Reading and writing agree: whatever the reader accepts, written again and
// read into a fresh catalog, gives the same catalog, and writing that one
// gives the same bytes again. Checked over hand-made shapes, generated
// catalogs and every stream kept under fuzz/corpus (the fuzzers' seeds and
// the inputs they ever found).
#include "catalog/images.h"
#include "catalog/session.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "storage/catalog_file.h"
#include "storage/catalog_stream.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace corvane;
namespace fixture = corvane::testing;
using corvane::testing::ScriptedHost;
using corvane::testing::StreamBytes;

namespace {

// A catalog as opening a file leaves it: the new root group, selected, with
// the stream grafted onto it. Empty when the reader refused the stream.
struct Opened
{
    // Declared before `session` because members are built in declaration order and the session is
    // constructed with a reference to this host.
    ScriptedHost host;
    Session session{host};
    // Stays empty when the reader accepted the stream; otherwise it holds the message of the
    // `Error` the reader threw. Any other exception type is not caught and fails the test.
    QString refusal;

    explicit Opened(const QByteArray& stream)
    {
        // The stream is read into the catalog this call has just emptied, so every `Opened` starts
        // from the same state whatever the stream holds.
        session.newEmptyCatalog();
        try {
            readCatalogStream(session.catalog(), stream);
        } catch (const Error& error) {
            refusal = error.message();
        }
    }

    // Writes the tree from its first root. The selection is moved to that root only for the write
    // and then restored, so the bytes do not depend on what the read left selected and the catalog
    // is left as it was.
    QByteArray written()
    {
        Catalog& catalog = session.catalog();
        TreeNode* selected = catalog.tree().selected();
        catalog.tree().select(catalog.tree().firstRoot());
        const QByteArray stream = writeCatalogStream(catalog, StreamRange::Tree);
        catalog.tree().select(selected);
        return stream;
    }
};

// Read, write, read, write: the two catalogs and the two written streams
// must agree. A refused stream must leave the catalog as it was.
void expectRoundTrip(const QByteArray& stream, const std::string& label)
{
    // Every failure reported inside this call carries the label, so a failing shape or corpus file
    // can be identified.
    SCOPED_TRACE(label);
    Opened first(stream);
    // On refusal, the catalog is compared with one read from a stream holding only the end marker.
    // Nothing the refused stream got through before failing may remain.
    if (!first.refusal.isEmpty()) {
        Opened untouched(StreamBytes().end().bytes());
        EXPECT_EQ(fixture::dumpTree(first.session.catalog()), fixture::dumpTree(untouched.session.catalog()))
            << "a refused stream changed the catalog";
        return;
    }
    // `ASSERT` stops here, because writing an empty tree would make the rest of the round trip
    // meaningless.
    ASSERT_FALSE(first.session.catalog().tree().isEmpty()) << "a read left the catalog without any node";
    // The first write is not compared with the input stream, because the reader may change it, for
    // example by dropping aliases. Only the second pass must reproduce the first.
    const QByteArray written = first.written();
    Opened second(written);
    ASSERT_TRUE(second.refusal.isEmpty()) << "the written stream was refused: " << second.refusal.toStdString();
    // Catalogs are compared by their dumped text, so a mismatch shows as a readable diff.
    EXPECT_EQ(fixture::dumpTree(second.session.catalog()), fixture::dumpTree(first.session.catalog()));
    // Writing the re-read catalog must give the first written bytes exactly, so one read and write
    // reaches a fixed point.
    EXPECT_EQ(second.written(), written);
}

// The name serves as the trace label and also as the key `ElementUnderADroppedAliasStaysShown`
// uses to find its stream, so renaming a shape breaks that test.
struct Shape
{
    const char* name;
    QByteArray stream;
};

std::vector<Shape> shapes()
{
    // The three ids are distinct. Shapes that pass `b` to several entries are the ones where
    // entries share an id.
    constexpr qint64 a = 1001, b = 1002, c = 1003;
    // Each stream is closed with `end()`. The shapes cover level jumps both ways, alias entries
    // placed before, after or without their element, shared ids and id zero.
    return {
        {"one group", StreamBytes().element('D', "g", 0, a).end().bytes()},
        {"levels up and down", StreamBytes()
                                   .element('D', "g", 0, a)
                                   .element('S', "c", 1, b)
                                   .element('D', "h", 1, c)
                                   .element('S', "d", 2, 1004)
                                   .element('S', "e", 0, 1005)
                                   .end()
                                   .bytes()},
        {"first element deeper than the next",
         StreamBytes().element('D', "g", 5, a).element('S', "c", 2, b).element('S', "d", 7, c).end().bytes()},
        {"alias entry first, its element below it",
         StreamBytes().element('D', "g", 0, b, b).element('S', "c", 1, b).end().bytes()},
        {"alias entry first, its element after it",
         StreamBytes().element('S', "c", 0, b, b).element('S', "c", 0, b).end().bytes()},
        {"alias entry first without its element, deeper elements after it",
         StreamBytes().element('D', "g", 0, a, a).element('S', "c", 1, b).element('S', "d", 2, c).end().bytes()},
        {"alias entry without its element among others",
         StreamBytes().element('D', "g", 0, a).element('S', "x", 1, b, b).element('S', "c", 1, c).end().bytes()},
        {"alias entry named unlike its element",
         StreamBytes().element('D', "g", 0, a).element('S', "c", 1, b).element('S', "другое", 1, b, b).end().bytes()},
        {"alias entry with attachments", StreamBytes()
                                             .element('D', "g", 0, a)
                                             .element('S', "c", 1, b)
                                             .element('S', "c", 1, b, b)
                                             .attachment('R', "note", "text")
                                             .end()
                                             .bytes()},
        {"alias entry with children of its own", StreamBytes()
                                                     .element('D', "g", 0, a)
                                                     .element('D', "h", 1, b)
                                                     .element('D', "h", 1, b, b)
                                                     .element('S', "c", 2, c)
                                                     .end()
                                                     .bytes()},
        {"alias of an alias entry",
         StreamBytes().element('D', "g", 0, a).element('S', "x", 1, b, b).element('S', "y", 1, b, b).end().bytes()},
        {"two elements with one id", StreamBytes()
                                         .element('D', "g", 0, a)
                                         .element('S', "c", 1, b)
                                         .element('S', "c2", 1, b)
                                         .element('S', "c", 1, b, b)
                                         .end()
                                         .bytes()},
        {"alias whose element lies under a dropped alias", StreamBytes()
                                                               .element('D', "g", 0, a)
                                                               .element('S', "c", 1, b, b)
                                                               .element('S', "x", 1, 1009, 1009)
                                                               .element('S', "c", 2, b)
                                                               .attachment('R', "note", "text")
                                                               .end()
                                                               .bytes()},
        {"element that refers to another",
         StreamBytes().element('D', "g", 0, a, b).element('S', "c", 1, b).end().bytes()},
        {"id zero", StreamBytes().element('D', "g", 0, 0, 0).element('S', "c", 1, 0, 0).end().bytes()},
    };
}

TEST(CatalogRoundTrip, HandMadeShapes)
{
    // Each shape runs the full read, write, read, write check under its own name.
    for (const Shape& shape : shapes())
        expectRoundTrip(shape.stream, shape.name);
}

// The element under the dropped alias goes with it; the alias that showed
// it becomes its node, with its attachments, instead of a dangling alias the
// next save would write without them.
TEST(CatalogRoundTrip, ElementUnderADroppedAliasStaysShown)
{
    QByteArray stream;
    // An exact name match is needed. If nothing matches, `stream` stays empty and the assertions
    // below fail instead of silently passing.
    for (const Shape& shape : shapes()) {
        if (std::string(shape.name) == "alias whose element lies under a dropped alias")
            stream = shape.stream;
    }
    Opened opened(stream);
    ASSERT_TRUE(opened.refusal.isEmpty()) << opened.refusal.toStdString();
    const Catalog& catalog = opened.session.catalog();
    // Worked count: `g` stays a node, and the alias `c` takes the place of element `c`, which was
    // under the dropped alias `x`. That gives 2 nodes, with neither `x` nor a second `c`.
    ASSERT_EQ(catalog.tree().nodeCount(), 2);
    const TreeNode* client = catalog.tree().firstRoot()->child(0);
    EXPECT_EQ(client->image(), image::Client);
    EXPECT_EQ(catalog.recordOf(client).name, QStringLiteral("c"));
    // The single attachment in the stream must end up in the client's chain.
    EXPECT_EQ(catalog.table().chainOf(client->data()).size(), 1u) << "the note stays with its client";
}

TEST(CatalogRoundTrip, GeneratedCatalogs)
{
    ScriptedHost host;
    Catalog catalog(host);
    fixture::buildClientCatalog(catalog, 300, 5);
    fixture::CatalogBuilder build(catalog);
    TreeNode* root = catalog.tree().firstRoot();
    // Aliases go to rows 0, 3, 6 and so on of the root's first child, so the stream mixes elements
    // with alias entries that point back at them.
    TreeNode* favourites = build.group(root, QStringLiteral("Избранное"));
    for (int row = 0; row < root->child(0)->childCount(); row += 3)
        build.alias(favourites, root->child(0)->child(row));
    // Selects the root so that writing with `StreamRange::Tree` starts there, as `Opened::written`
    // does.
    catalog.tree().select(root);
    // The generated stream enters the check as input, so the catalog built in memory is itself
    // read back and compared.
    expectRoundTrip(writeCatalogStream(catalog, StreamRange::Tree), "clients with aliases");
}

// Every stream the fuzzers start from or ever found, and the plain content
// of every catalog file among them.
TEST(CatalogRoundTrip, CorpusInputs)
{
    // `CORVANE_SOURCE_DIR` is joined to the literal at compile time, so the corpus is read from
    // the source tree and not from the build folder.
    const QDir corpus(QStringLiteral(CORVANE_SOURCE_DIR "/fuzz/corpus"));
    int inputs = 0;
    for (const QString& folder : {QStringLiteral("stream"), QStringLiteral("catalog_file")}) {
        const QDir dir(corpus.filePath(folder));
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
            QFile file(info.filePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << info.filePath().toStdString();
            QByteArray stream = file.readAll();
            // Catalog files are first decoded with the default access code, and only their plain
            // stream is round-tripped.
            if (folder == QStringLiteral("catalog_file")) {
                try {
                    const DecodedCatalogFile decoded = decodeCatalogFile(stream, paths::defaultAccessCode());
                    // Files whose code does not match, or that fail to decode, are skipped and not
                    // counted.
                    if (!decoded.codeMatches)
                        continue;
                    stream = decoded.stream;
                } catch (const Error&) {
                    continue;
                }
            }
            expectRoundTrip(stream, (folder + QLatin1Char('/') + info.fileName()).toStdString());
            // Counts only inputs that actually went through `expectRoundTrip`.
            ++inputs;
        }
    }
    // Without this check, a wrong corpus path would make the test pass with nothing checked.
    EXPECT_GT(inputs, 0) << "no corpus found under " << corpus.path().toStdString();
}

} // namespace
