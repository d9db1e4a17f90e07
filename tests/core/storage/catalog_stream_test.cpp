// The catalog stream: what the writer puts out for each range, and how the
// reader grafts it onto another tree (chains, payloads, relative levels,
// aliases), down to a byte-exact round trip of a varied catalog.
#include "catalog/session.h"
#include "platform/error.h"
#include "platform/regional.h"
#include "storage/catalog_stream.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <gtest/gtest.h>
#include <random>

using namespace corvane;
namespace fixture = corvane::testing;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;
using corvane::testing::streamItems;
using corvane::testing::streamKinds;

namespace {

// Fixture with a source catalog to write from and a target catalog to read into. The target starts
// with one root group, selected, onto which each read grafts the stream's top element.
class CatalogStreamTest : public ::testing::Test
{
protected:
    CatalogStreamTest()
    {
        // Another clock for the target, so its own ids never meet the
        // source's.
        targetHost.clock = QDateTime(QDate(2019, 7, 1), QTime(9, 0));
        // The target's selected node is the anchor the reads replace.
        targetRoot = CatalogBuilder(target).group(nullptr, QStringLiteral("Цель"));
        target.tree().select(targetRoot);
    }

    void readIntoTarget(const QByteArray& stream) { readCatalogStream(target, stream); }
    Tos& targetRecord(const TreeNode* node) { return target.recordOf(node); }

    // Both hosts are declared before the catalogs that take them, and `build` after `source`, to
    // keep member initialisation order valid.
    ScriptedHost sourceHost;
    ScriptedHost targetHost;
    Catalog source{sourceHost};
    Catalog target{targetHost};
    CatalogBuilder build{source};
    TreeNode* targetRoot = nullptr;
};

// A freshly built startup catalog writes its single root as ten element items plus the end marker.
TEST(CatalogStreamWrite, UntouchedRootWritesElevenStrings)
{
    ScriptedHost host;
    Session session(host);
    session.buildStartupCatalog();
    const QByteArray stream = writeCatalogStream(session.catalog(), StreamRange::Tree);

    // The root's id comes from the catalog at run time, so the expected list reads it instead of
    // fixing it.
    const qint64 id = session.catalog().recordOf(session.catalog().tree().firstRoot()).id;
    // In order: kind, name, an empty item, level 0, Id, RefId 0, Limit 0, Value of day zero, Flag
    // 0, payload count -1 for no payload, then "#".
    const std::vector<QByteArray> expected = {"D",          "<Группа>", "",   "0", QByteArray::number(id), "0", "0",
                                              "30.12.1899", "0",        "-1", "#"};
    const auto items = streamItems(stream);
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].bytes, expected[i]) << "item " << i;
    // The marker starts at `at`, has a 4-byte length prefix and 1 byte, and must end exactly at
    // the stream's end.
    EXPECT_EQ(items.back().at + 4 + 1, stream.size()) << "nothing follows the end marker";
}

TEST_F(CatalogStreamTest, ChainReadsBackInOrderWithNextLinks)
{
    TreeNode* root = build.group(nullptr, QStringLiteral("Корень"));
    TreeNode* client = build.client(root, QStringLiteral("Клиент"));
    build.attach(client, kind::Note, QStringLiteral("первое"), QByteArray("a"));
    build.attach(client, kind::File, QStringLiteral("второе"));
    source.tree().select(client);

    // A Node range writes only the selected client and its attachments, and the read puts them
    // onto `targetRoot`.
    readIntoTarget(writeCatalogStream(source, StreamRange::Node));

    const int element = targetRoot->data();
    // The anchor takes the client's kind and image.
    EXPECT_EQ(targetRecord(targetRoot).kind, kind::Client);
    EXPECT_EQ(targetRoot->image(), image::Client);
    // The two attachments come back in written order, the first linking to the second and the
    // second closing the chain with next 0.
    const std::vector<int> chain = target.table().chainOf(element);
    ASSERT_EQ(chain.size(), 2u);
    const Tos& first = target.table()[chain[0]];
    const Tos& second = target.table()[chain[1]];
    EXPECT_EQ(first.name, QStringLiteral("первое"));
    EXPECT_EQ(first.kind, kind::Note);
    EXPECT_EQ(first.next, chain[1]);
    EXPECT_EQ(second.name, QStringLiteral("второе"));
    EXPECT_EQ(second.next, 0);
    // No node is added: the element replaced the anchor's record, and the selection stays on it.
    EXPECT_EQ(target.tree().nodeCount(), 1);
    EXPECT_EQ(target.tree().selected(), targetRoot);
}

TEST_F(CatalogStreamTest, PayloadsKeepEmptyAbsentAndArbitraryBytesApart)
{
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    // Bytes that look like a length prefix and an end marker inside a payload.
    everyByte.append(QByteArray("\x01\x00\x00\x00#", 5));

    TreeNode* client = build.client(nullptr, QStringLiteral("Клиент"));
    build.record(client).payload = QByteArray("\r\nИванов\r\n");
    // Three payload states side by side: absent, present but empty, and arbitrary bytes.
    build.attach(client, kind::Note, QStringLiteral("нет данных"));
    build.attach(client, kind::Note, QStringLiteral("пусто"), QByteArray());
    build.attach(client, kind::File, QStringLiteral("байты"), everyByte);
    source.tree().select(client);

    readIntoTarget(writeCatalogStream(source, StreamRange::Node));

    EXPECT_EQ(targetRecord(targetRoot).payload, QByteArray("\r\nИванов\r\n"));
    const std::vector<int> chain = target.table().chainOf(targetRoot->data());
    ASSERT_EQ(chain.size(), 3u);
    // An absent payload must stay absent and not turn into an empty one, and the reverse.
    EXPECT_FALSE(target.table()[chain[0]].payload.has_value());
    ASSERT_TRUE(target.table()[chain[1]].payload.has_value());
    EXPECT_TRUE(target.table()[chain[1]].payload->isEmpty());
    // Every byte value and the fake prefix and marker survive unchanged, so the payload count
    // governs the raw block and not its contents.
    EXPECT_EQ(target.table()[chain[2]].payload, everyByte);
}

// Payloads read from a stream share its memory. Each must behave as a
// value of its own: it outlives the stream, and changing one (in place,
// by growing it, or through a copy) changes neither the others nor the
// stream.
TEST_F(CatalogStreamTest, PayloadsReadFromAStreamAreIndependentValues)
{
    TreeNode* client = build.client(nullptr, QStringLiteral("Клиент"));
    build.record(client).payload = QByteArray(3000, 'k');
    build.attach(client, kind::Note, QStringLiteral("первая"), QByteArray("first note"));
    build.attach(client, kind::Note, QStringLiteral("вторая"), QByteArray("second note"));
    source.tree().select(client);
    QByteArray stream = writeCatalogStream(source, StreamRange::Node);
    // Kept as a separate value to check later that no change below reaches the stream.
    const QByteArray streamBefore = stream;

    readIntoTarget(stream);
    const std::vector<int> chain = target.table().chainOf(targetRoot->data());
    ASSERT_EQ(chain.size(), 2u);
    // Returns a reference into the record's optional payload; every record used here has one.
    auto payload = [&](int record) -> QByteArray& {
        return *target.table()[record].payload;
    };

    // Trace: `copy` is taken while chain[0] still holds "first note", so the 'F' written later
    // must not reach it, and its "+copy" must not reach the record.
    QByteArray copy = payload(chain[0]);
    copy.append("+copy");
    payload(chain[1]).append(" grown");
    // Writing through operator[] changes the record in place.
    payload(chain[0])[0] = 'F';
    EXPECT_EQ(stream, streamBefore);
    // Drops the stream's bytes before the root payload grows, so that payload must stand without
    // them.
    stream = QByteArray(); // the stream's own reference goes
    payload(targetRoot->data()).append("!");

    EXPECT_EQ(payload(targetRoot->data()), QByteArray(3000, 'k') + "!");
    // Only the in-place write shows: "first note" became "First note".
    EXPECT_EQ(payload(chain[0]), QByteArray("First note"));
    EXPECT_EQ(payload(chain[1]), QByteArray("second note grown"));
    EXPECT_EQ(copy, QByteArray("first note+copy"));
}

TEST_F(CatalogStreamTest, BranchFromLevelThreeKeepsItsShapeUnderARootNode)
{
    // Source tree A > B > C > D, with D holding D1 (itself holding client D11) and client D2; D
    // sits at level 3.
    TreeNode* a = build.group(nullptr, QStringLiteral("A"));
    TreeNode* b = build.group(a, QStringLiteral("B"));
    TreeNode* c = build.group(b, QStringLiteral("C"));
    TreeNode* d = build.group(c, QStringLiteral("D"));
    TreeNode* d1 = build.group(d, QStringLiteral("D1"));
    build.client(d1, QStringLiteral("D11"));
    build.client(d, QStringLiteral("D2"));
    source.tree().select(d);
    // A Branch range writes D and everything under it with their absolute levels.
    const QByteArray stream = writeCatalogStream(source, StreamRange::Branch);
    EXPECT_EQ(streamKinds(stream), QStringLiteral("D3 D4 S5 S4 #")) << "real levels are written";

    // An existing child and an expanded anchor check that the graft keeps prior children in front
    // and what it does to expansion.
    TreeNode* own = CatalogBuilder(target).client(targetRoot, QStringLiteral("Свой"));
    target.tree().setExpanded(targetRoot, true);
    readIntoTarget(stream);

    EXPECT_EQ(targetRecord(targetRoot).name, QStringLiteral("D"));
    // D's record lands on the anchor, and D1 and D2 follow after the pre-existing child; the
    // stream's levels 3, 4 and 5 map onto the anchor and below.
    ASSERT_EQ(targetRoot->childCount(), 3);
    EXPECT_EQ(targetRoot->child(0), own) << "the anchor keeps its children";
    EXPECT_EQ(targetRoot->child(1)->text(), QStringLiteral("D1"));
    EXPECT_EQ(targetRoot->child(2)->text(), QStringLiteral("D2"));
    ASSERT_EQ(targetRoot->child(1)->childCount(), 1);
    EXPECT_EQ(targetRoot->child(1)->child(0)->text(), QStringLiteral("D11"));
    EXPECT_EQ(targetRoot->child(1)->child(0)->image(), image::Client);
    EXPECT_EQ(target.tree().selected(), targetRoot);
    // Every node is collapsed after the read, including the anchor, which was expanded before it.
    for (TreeNode* n = target.tree().first(); n; n = CatalogTree::nextInOrder(n))
        EXPECT_FALSE(n->isExpanded()) << n->text().toStdString();
}

TEST_F(CatalogStreamTest, AliasIsWrittenOnceInFullAndOnceAsAliasEntry)
{
    TreeNode* root = build.group(nullptr, QStringLiteral("Корень"));
    TreeNode* first = build.group(root, QStringLiteral("Первая"));
    TreeNode* second = build.group(root, QStringLiteral("Вторая"));
    TreeNode* client = build.client(first, QStringLiteral("Клиент"));
    // The only attachment is on the client, so it shows as the "V" in the kinds below.
    build.attach(client, kind::GroupInclusion, QStringLiteral("Вторая"));
    build.alias(second, client);
    source.tree().select(root);

    const QByteArray stream = writeCatalogStream(source, StreamRange::Tree);
    // The client appears in full under the first group with its attachment, then as a bare S2
    // entry under the second.
    EXPECT_EQ(streamKinds(stream), QStringLiteral("D0 D1 S2 V D1 S2 #"));
    const auto items = streamItems(stream);
    const QByteArray id = QByteArray::number(build.record(client).id);
    // The alias entry: Id twice, then no attachment follows it.
    const std::size_t alias = items.size() - 1 - 10;
    EXPECT_EQ(items[alias].bytes, "S");
    // Items 5 and 6, Id and RefId, both hold the client's id.
    EXPECT_EQ(items[alias + 4].bytes, id);
    EXPECT_EQ(items[alias + 5].bytes, id);

    readIntoTarget(stream);

    TreeNode* full = targetRoot->child(0)->child(0);
    TreeNode* shown = targetRoot->child(1)->child(0);
    EXPECT_EQ(full->image(), image::Client);
    EXPECT_EQ(shown->image(), image::ClientAlias);
    EXPECT_EQ(shown->data(), full->data()) << "one record shown by two nodes";
    // The chain has one attachment, so the alias entry did not add a second copy of it.
    EXPECT_EQ(target.table().chainOf(full->data()).size(), 1u);
    // Written back, the target yields the same bytes: the anchor took the root's record, and the
    // alias is still written as an entry.
    EXPECT_EQ(writeCatalogStream(target, StreamRange::Tree), stream);
}

TEST_F(CatalogStreamTest, AliasesResolveOrDisappear)
{
    TreeNode* root = build.group(nullptr, QStringLiteral("Корень"));
    // Four groups under the root: two ahead of the home group holding aliases, the home group
    // itself, and one whose alias loses its target.
    TreeNode* early1 = build.group(root, QStringLiteral("Ранняя 1"));
    TreeNode* early2 = build.group(root, QStringLiteral("Ранняя 2"));
    TreeNode* home = build.group(root, QStringLiteral("Дом"));
    TreeNode* lonely = build.group(root, QStringLiteral("Одинокая"));
    TreeNode* client = build.client(home, QStringLiteral("Клиент"));
    TreeNode* subgroup = build.group(home, QStringLiteral("Подгруппа"));
    TreeNode* gone = build.client(lonely, QStringLiteral("Исчезнет"));
    build.alias(early1, client);
    build.alias(early2, client);
    build.alias(early2, subgroup);
    build.alias(lonely, gone);
    source.tree().select(root);
    // Without the target of the last alias, only its alias entry is written.
    source.tree().remove(gone);
    const QByteArray stream = writeCatalogStream(source, StreamRange::Tree);

    readIntoTarget(stream);

    TreeNode* full = targetRoot->child(2)->child(0);
    ASSERT_EQ(full->text(), QStringLiteral("Клиент"));
    // The aliases in the two early groups come before their client in the stream and still resolve
    // to its record.
    EXPECT_EQ(targetRoot->child(0)->child(0)->data(), full->data());
    EXPECT_EQ(targetRoot->child(0)->child(0)->image(), image::ClientAlias);
    EXPECT_EQ(targetRoot->child(1)->child(0)->data(), full->data()) << "both aliases before their client";
    EXPECT_EQ(targetRoot->child(1)->child(1)->image(), image::GroupAlias);
    EXPECT_EQ(targetRoot->child(1)->child(1)->data(), targetRoot->child(2)->child(1)->data());
    EXPECT_EQ(targetRoot->child(3)->childCount(), 0) << "an alias without target is dropped";
    // 10 nodes: the anchor, 4 groups, the client and the subgroup, one alias in the first early
    // group and two in the second, with the dangling alias gone.
    EXPECT_EQ(target.tree().nodeCount(), 10);
    EXPECT_EQ(target.tree().selected(), targetRoot);
}

TEST_F(CatalogStreamTest, AliasPastedOnTheSelectedNode)
{
    TreeNode* root = build.group(nullptr, QStringLiteral("Корень"));
    TreeNode* client = build.client(root, QStringLiteral("Клиент"));
    TreeNode* alias = build.alias(root, client);
    source.tree().select(alias);
    // Selecting the alias node and writing the Node range gives a stream holding only the alias
    // entry.
    const QByteArray aliasOnly = writeCatalogStream(source, StreamRange::Node);
    source.tree().select(root);
    const QByteArray whole = writeCatalogStream(source, StreamRange::Tree);

    // Where the client is known, the selected node becomes its alias.
    readIntoTarget(whole);
    TreeNode* spare = CatalogBuilder(target).group(targetRoot, QStringLiteral("Место"));
    target.tree().select(spare);
    readIntoTarget(aliasOnly);
    EXPECT_EQ(spare->image(), image::ClientAlias);
    // The selected group is turned into an alias of that client and stays selected.
    EXPECT_EQ(spare->data(), targetRoot->child(0)->data());
    EXPECT_EQ(target.tree().selected(), spare);

    // Where it is not, restoring aliases would drop the selected node with
    // everything under it: the paste is refused and nothing changes.
    ScriptedHost host;
    // A catalog that does not hold the client, with content under the selected node, so dropping
    // that node would lose something.
    Catalog other(host);
    TreeNode* top = CatalogBuilder(other).group(nullptr, QStringLiteral("Верх"));
    TreeNode* place = CatalogBuilder(other).group(top, QStringLiteral("Место"));
    CatalogBuilder(other).client(place, QStringLiteral("Под местом"));
    other.tree().select(place);
    // Snapshot compared after the refused read.
    const QString before = fixture::dumpCatalog(other);
    try {
        readCatalogStream(other, aliasOnly);
        ADD_FAILURE() << "an alias without its element replaced the selected node";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("ни в потоке, ни в каталоге")))
            << error.message().toStdString();
    }
    EXPECT_EQ(fixture::dumpCatalog(other), before);
    EXPECT_EQ(other.tree().selected(), place);
}

TEST_F(CatalogStreamTest, AliasResolvesToTheFirstElementWithItsId)
{
    TreeNode* client = build.client(nullptr, QStringLiteral("Клиент"));
    TreeNode* alias = build.alias(nullptr, client);
    source.tree().select(client);
    const QByteArray full = writeCatalogStream(source, StreamRange::Node);
    source.tree().select(alias);
    const QByteArray aliasOnly = writeCatalogStream(source, StreamRange::Node);

    // The same client pasted twice: two records carry its id.
    CatalogBuilder targetBuild(target);
    TreeNode* x = targetBuild.group(targetRoot, QStringLiteral("X"));
    TreeNode* y = targetBuild.group(targetRoot, QStringLiteral("Y"));
    TreeNode* z = targetBuild.group(targetRoot, QStringLiteral("Z"));
    // Pasting into z before y makes the two client records differ, and the record pasted later
    // sits earlier in the tree.
    for (TreeNode* place : {z, y}) {
        target.tree().select(place);
        readIntoTarget(full);
    }
    // Two distinct records now carry the same id.
    ASSERT_NE(y->data(), z->data());
    target.tree().select(x);
    readIntoTarget(aliasOnly);
    // The alias takes y's record, the one reached first in tree order.
    EXPECT_EQ(x->data(), y->data());
    EXPECT_EQ(x->image(), image::ClientAlias);
}

// A range to write and the kinds string it must produce.
struct RangeCase
{
    StreamRange range;
    const char* kinds;
};

class CatalogStreamRangeTest : public CatalogStreamTest, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(CatalogStreamRangeTest, WritesTheNodesOfTheRangeInAbsoluteOrder)
{
    // The tree: a root whose group holds an external link, client К1 with a note, and client К2;
    // an empty group; and a second root client. The group is selected.
    TreeNode* root = build.group(nullptr, QStringLiteral("Корень"));
    TreeNode* group = build.group(root, QStringLiteral("Группа"));
    build.attach(group, kind::ExternalLink, QStringLiteral("сайт"));
    TreeNode* c1 = build.client(group, QStringLiteral("К1"));
    build.attach(c1, kind::Note, QStringLiteral("заметка"));
    build.client(group, QStringLiteral("К2"));
    build.group(root, QStringLiteral("Пустая"));
    build.client(nullptr, QStringLiteral("Второй корень"));
    source.tree().select(group);

    // Node writes the group and its attachment, Branch adds its subtree, and Tree writes both
    // roots; the group is at level 1 each time.
    EXPECT_EQ(streamKinds(writeCatalogStream(source, GetParam().range)), QString::fromLatin1(GetParam().kinds));
}

INSTANTIATE_TEST_SUITE_P(Ranges, CatalogStreamRangeTest,
                         ::testing::Values(RangeCase{StreamRange::Node, "D1 H #"},
                                           RangeCase{StreamRange::Branch, "D1 H S2 R S2 #"},
                                           RangeCase{StreamRange::Tree, "D0 D1 H S2 R S2 D1 S0 #"}));

TEST_F(CatalogStreamTest, ReadWithoutSelectionAddsARootNode)
{
    TreeNode* client = build.client(nullptr, QStringLiteral("Клиент"));
    source.tree().select(client);
    const QByteArray stream = writeCatalogStream(source, StreamRange::Node);

    ScriptedHost host;
    Catalog empty(host);
    // With nothing selected there is no anchor, so the element is added as a new root node.
    readCatalogStream(empty, stream);
    ASSERT_EQ(empty.tree().nodeCount(), 1);
    EXPECT_EQ(empty.recordOf(empty.tree().firstRoot()).name, QStringLiteral("Клиент"));
    // The new root is not selected.
    EXPECT_EQ(empty.tree().selected(), nullptr);
}

// A catalog with a bit of everything the stream must carry unchanged.
void buildVariedCatalog(Catalog& catalog, unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&](int n) {
        return int(random() % unsigned(n));
    };
    // Names meant to trip a text format: line breaks, an empty name, a lone "#" like the end
    // marker, quotes and slashes, and characters outside the Basic Multilingual Plane.
    const QStringList names = {
        QStringLiteral("Иванов Иван"), QStringLiteral("Ωμέγα ünïcödé"),
        QStringLiteral("汉字 и 😀"),    QStringLiteral("две\r\nстроки"),
        QStringLiteral("<Клиент...>"), QStringLiteral(""),
        QStringLiteral("#"),           QStringLiteral("с \"кавычками\" и \\ / :"),
    };
    const QString kinds = QStringLiteral("FICVHRT9WJAGx");
    // Values include 0, a time before day zero of the stream format and a leap day.
    const std::vector<double> values = {0, Regional::toValue(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9))),
                                        Regional::toValue(QDateTime(QDate(2031, 12, 31), QTime(0, 0))),
                                        Regional::toValue(QDateTime(QDate(1899, 12, 29), QTime(6, 0))),
                                        Regional::toValue(QDateTime(QDate(2000, 2, 29), QTime(23, 59, 59)))};
    // Payloads are absent one time in four, empty one in four, otherwise random bytes.
    auto payload = [&]() -> std::optional<QByteArray> {
        switch (pick(4)) {
        case 0:
            return std::nullopt;
        case 1:
            return QByteArray();
        default: {
            QByteArray bytes;
            // The loop stops once `size` is reached, but the last append can overshoot, by a run
            // of up to 699 copies of one byte.
            const int size = pick(400);
            while (bytes.size() < size)
                bytes.append(pick(3) == 0 ? QByteArray(pick(700), char(pick(256))) : QByteArray(1, char(pick(256))));
            return bytes;
        }
        }
    };
    auto fill = [&](Tos& record) {
        record.text = pick(3) == 0 ? QStringLiteral("txt") : QString();
        // Negative multiples of 1000 give RefId large signed values.
        record.refId = pick(3) == 0 ? -qint64(random()) * 1000 : 0;
        record.value = values[std::size_t(pick(int(values.size())))];
        record.flag = pick(2) == 0;
        record.payload = payload();
    };

    CatalogBuilder build(catalog);
    TreeNode* root = build.group(nullptr, QStringLiteral("Корень"));
    std::vector<TreeNode*> elements{root};
    for (int i = 0; i < 80; ++i) {
        TreeNode* parent = elements[std::size_t(pick(int(elements.size())))];
        // Nodes past level 4 and clients get no new children, so new elements go to the root
        // instead; this caps the depth and keeps elements out of clients.
        if (CatalogTree::level(parent) >= 4 || catalog.recordOf(parent).kind == kind::Client)
            parent = root;
        const bool client = pick(3) != 0;
        TreeNode* node = build.element(parent, client ? kind::Client : kind::Group,
                                       names[pick(int(names.size()))] + QString::number(i));
        Tos& record = build.record(node);
        fill(record);
        // Elements have RefId 0 and clients have Limit 0; only attachments keep the random RefId
        // and any Limit.
        record.refId = 0;
        record.limit = client ? 0 : pick(4);
        for (int a = pick(4); a > 0; --a) {
            const int index =
                build.attach(node, kinds[pick(int(kinds.size()))].toLatin1(), names[pick(int(names.size()))]);
            fill(catalog.table()[index]);
            catalog.table()[index].limit = pick(3);
        }
        elements.push_back(node);
    }
    for (int i = 0; i < 10; ++i) {
        // Starting at 1 keeps the root from ever being an alias target.
        TreeNode* target = elements[std::size_t(1 + pick(int(elements.size()) - 1))];
        TreeNode* parent = elements[std::size_t(pick(int(elements.size())))];
        // An alias goes only into a group and never into its target or the target's subtree.
        if (catalog.recordOf(parent).kind == kind::Group && !parent->isSameOrDescendantOf(target))
            build.alias(parent, target);
    }
    catalog.updateAllGroupImages();
    catalog.tree().select(root);
}

TEST_F(CatalogStreamTest, VariedCatalogRoundTripsByteForByte)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        ScriptedHost host;
        Catalog from(host);
        buildVariedCatalog(from, seed);
        const QByteArray stream = writeCatalogStream(from, StreamRange::Tree);

        ScriptedHost otherHost;
        otherHost.clock = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
        Catalog into(otherHost);
        // The anchor gets the source root's name, so writing the target back can match the source
        // stream byte for byte.
        TreeNode* anchor = CatalogBuilder(into).group(nullptr, from.tree().firstRoot()->text());
        into.tree().select(anchor);
        readCatalogStream(into, stream);

        // Checks both the bytes and the tree shape, so an error that the writer hides cannot pass.
        EXPECT_EQ(writeCatalogStream(into, StreamRange::Tree), stream) << "seed " << seed;
        EXPECT_EQ(fixture::dumpTree(into), fixture::dumpTree(from)) << "seed " << seed;
    }
}

} // namespace

// Records read from a stream take their ids from the stream: reading never
// asks the desktop for the mouse position (a round trip to the display
// server each time), so a large catalog opens in a moment.
TEST(CatalogStreamRead, ReadingMakesNoIdsOfItsOwn)
{
    ScriptedHost writerHost;
    Catalog source(writerHost);
    corvane::testing::buildClientCatalog(source, 2000);
    const QByteArray stream = writeCatalogStream(source, StreamRange::Tree);

    ScriptedHost host;
    Catalog target(host);
    // The anchor is made before the counter is reset, so any query made while creating its record
    // is not counted.
    target.tree().select(target.tree().addChild(nullptr, QString(), image::Group, target.newElementRecord()));
    host.cursorQueries = 0;
    readCatalogStream(target, stream);
    EXPECT_EQ(host.cursorQueries, 0);
    EXPECT_EQ(target.tree().nodeCount(), source.tree().nodeCount());
    // The last node in order keeps the source's id, so read records take their ids from the
    // stream.
    EXPECT_EQ(target.recordOf(target.tree().lastInOrder()).id, source.recordOf(source.tree().lastInOrder()).id);
}
