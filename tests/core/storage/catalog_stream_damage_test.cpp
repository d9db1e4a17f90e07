// Damaged catalog streams: every one is refused as a whole with the byte
// where it went wrong, and the catalog it was read into stays exactly as it
// was — no half-read branch, no records appended to the table.
#include "platform/error.h"
#include "storage/catalog_stream.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <gtest/gtest.h>

using namespace corvane;
namespace fixture = corvane::testing;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;
using corvane::testing::StreamBytes;

namespace {

// Fixture whose catalog is the reading target for every damaged stream. Its root, client, payload,
// note attachment, alias, expanded root and selection are all set before the snapshot in `before`
// is taken, so a refused read meets non-trivial state of each kind.
class DamagedStreamTest : public ::testing::Test
{
protected:
    DamagedStreamTest()
    {
        // The builder fills this fixture's own catalog, which is already constructed because
        // members initialise before the constructor body runs.
        CatalogBuilder build(catalog);
        TreeNode* root = build.group(nullptr, QStringLiteral("Корень"));
        TreeNode* client = build.client(root, QStringLiteral("Клиент"));
        build.record(client).payload = QByteArray("\r\nкарта\r\n");
        build.attach(client, kind::Note, QStringLiteral("заметка"), QByteArray("текст"));
        build.alias(build.group(root, QStringLiteral("Вторая")), client);
        catalog.tree().setExpanded(root, true);
        catalog.tree().select(client);
        // The snapshot is taken last, after expansion and selection are set.
        before = fixture::dumpCatalog(catalog);
    }

    // Reads the stream, expects it refused at the given byte, and the
    // catalog untouched.
    void expectRefused(const QByteArray& stream, qsizetype offset, const QString& phrase, const QString& label)
    {
        // Labels each failure, so a failing case inside a loop can be told from the others.
        SCOPED_TRACE(label.toStdString());
        // Both outcomes fall through to the final comparison: a read that wrongly succeeds is
        // reported and still has its effect on the catalog checked.
        try {
            readCatalogStream(catalog, stream);
            ADD_FAILURE() << "the damaged stream was read";
        } catch (const Error& error) {
            // The offset must appear in the form "байт N:", so a message with the same number
            // elsewhere does not match.
            EXPECT_TRUE(error.message().contains(QStringLiteral("байт %1:").arg(offset)))
                << error.message().toStdString();
            // A null phrase, as the truncation test passes, is contained in any message, so there
            // only the offset is checked.
            EXPECT_TRUE(error.message().contains(phrase)) << error.message().toStdString();
        }
        // Runs after both the success and the refusal path, which is what proves a refusal left
        // nothing half-read behind.
        EXPECT_EQ(fixture::dumpCatalog(catalog), before);
    }

    // Declared before `catalog`, which takes it in its initialiser; members initialise in
    // declaration order, so swapping the two would hand the catalog an unconstructed host.
    ScriptedHost host;
    Catalog catalog{host};
    QString before;
};

// A source catalog whose stream has every kind of item: elements at
// several levels, attachments, payload blocks of 0 and more bytes, an alias.
QByteArray sampleStream()
{
    // The clock is pinned so nothing the host clock feeds into the written stream varies from run
    // to run.
    ScriptedHost host;
    host.clock = QDateTime(QDate(2015, 5, 5), QTime(5, 5, 5));
    Catalog source(host);
    CatalogBuilder build(source);
    TreeNode* root = build.group(nullptr, QStringLiteral("Источник"));
    TreeNode* group = build.group(root, QStringLiteral("Группа"));
    TreeNode* client = build.client(group, QStringLiteral("Клиент\r\nдве строки"));
    build.record(client).payload = QByteArray("\r\nПетров\r\n");
    build.record(client).value = 41000.5;
    // An empty payload and a 30-byte one give both a zero-length raw block and a non-empty one, so
    // cuts land on both.
    build.attach(client, kind::Note, QStringLiteral("пусто"), QByteArray());
    build.attach(client, kind::File, QStringLiteral("файл"), QByteArray(30, 'z'));
    // The alias sits at the root while its client is two levels down, so the stream carries both
    // the full client and an alias entry.
    build.alias(root, client);
    source.tree().select(root);
    return writeCatalogStream(source, StreamRange::Tree);
}

TEST_F(DamagedStreamTest, EveryTruncationIsRefusedAtTheItemItCuts)
{
    // Every proper prefix of this stream is read below, and each must be refused.
    const QByteArray stream = sampleStream();
    const std::vector<fixture::StreamItem> items = fixture::streamItems(stream);
    // The stream must end in the end marker, so that no proper prefix can contain a complete
    // stream.
    ASSERT_EQ(items.back().bytes, "#");

    // Runs from the empty stream up to one byte short; the whole stream is never read.
    for (qsizetype size = 0; size < stream.size(); ++size) {
        // The item that cannot be read whole: a payload count owns the raw
        // block after it.
        qsizetype offset = -1;
        // Finds the first item that does not fit in `size` bytes. A plain item spans a 4-byte
        // length prefix plus its bytes, starting at `at`.
        for (std::size_t i = 0; i < items.size() && offset < 0; ++i) {
            // Raw blocks have no span of their own here; the count item before them owns them.
            if (items[i].raw)
                continue;
            // Example: a count item "30" at p followed by 30 raw bytes at p+6 gives end p+36, so
            // every cut from p to p+35 must name p.
            qsizetype end = items[i].at + 4 + items[i].bytes.size();
            if (i + 1 < items.size() && items[i + 1].raw)
                end = items[i + 1].at + items[i + 1].bytes.size();
            // Items ending at or before the cut were read whole and are passed over; the first one
            // the cut reaches is where the reader must stop.
            if (size < end)
                offset = items[i].at;
        }
        expectRefused(stream.left(size), offset, QString(), QStringLiteral("cut to %1 bytes").arg(size));
    }
}

// One hand-built damage: `label` names it in the trace, `phrase` must occur in the refusal
// message, and `build` writes the bytes.
struct Damage
{
    const char* label;
    const char* phrase;
    // Builds the damaged stream; returns the offset of the damaged item.
    std::function<qsizetype(StreamBytes&)> build;
};

TEST_F(DamagedStreamTest, DamagedItemsAreRefusedWithTheirOffset)
{
    // A well-formed level-0 element that every case below builds on.
    auto head = [](StreamBytes& s) {
        s.element('D', "Корень", 0, 101);
    };
    // Builds the head, then a second element of ten items with item number `item` replaced. By the
    // cases, item 1 is the kind, 4 the level, 5 Id, 6 RefId, 7 Limit, 8 Value, 9 Flag and 10 the
    // payload count.
    auto badItem = [](int item, QByteArray value) {
        // An element whose item number `item` (from 1) holds `value`.
        return [item, value](StreamBytes& s) {
            // The undamaged ten items: an 'S' element at level 1 with payload count -1.
            const std::vector<QByteArray> good = {"S", "Имя", "", "1", "5", "0", "0", "30.12.1899", "0", "-1"};
            s.element('D', "Корень", 0, 101);
            qsizetype at = 0;
            for (int i = 1; i <= 10; ++i) {
                // Offset taken before the string is written, so it points at the damaged item's
                // length prefix.
                if (i == item)
                    at = s.size();
                s.string(i == item ? value : good[std::size_t(i - 1)]);
            }
            // Closes the stream with the end marker, so the replaced item is its only fault.
            s.end();
            return at;
        };
    };
    const std::vector<Damage> cases = {
        {"empty stream", "оборвались",
         [](StreamBytes&) {
             // With no bytes at all the reader fails at offset 0.
             return qsizetype(0);
         }},
        {"no end marker", "оборвались",
         [&](StreamBytes& s) {
             head(s);
             // Without an end marker the reader runs off the end, which is `s.size()` bytes in.
             return s.size();
         }},
        {"empty kind", "пустой вид", badItem(1, "")},
        {"kind of two letters", "длиннее одного", badItem(1, "SD")},
        {"level not a number", "уровень", badItem(4, "1a")},
        {"level beyond 32 bits", "уровень", badItem(4, "4294967296")},
        {"id with a plus sign", "Id", badItem(5, "+5")},
        {"ref id beyond 64 bits", "RefId", badItem(6, "99999999999999999999")},
        {"empty limit", "Limit", badItem(7, "")},
        {"value in another format", "Value", badItem(8, "2012-03-05 14:07:09")},
        {"value not a day", "Value", badItem(8, "31.02.2012")},
        {"flag with spaces", "Flag", badItem(9, " 0")},
        {"payload count below -1", "размер данных", badItem(10, "-2")},
        {"payload beyond the input", "размер данных 500",
         [&](StreamBytes& s) {
             // Nine good items; the tenth is the payload count.
             head(s);
             s.string("S").string("Имя").string("").string("1").string("5").string("0").string("0");
             s.string("30.12.1899").string("0");
             // The expected offset is that of the count, not of the short raw block, matching the
             // truncation rule.
             const qsizetype count = s.size();
             // The count claims 500 bytes while only 10 follow.
             s.string("500").raw(QByteArray(10, 'x'));
             return count;
         }},
        {"string length beyond the input", "длина строки 1000",
         [&](StreamBytes& s) {
             head(s);
             // The damaged item is a bare length prefix written straight after the head.
             const qsizetype at = s.size();
             // The prefix claims 1000 bytes while only 3 follow.
             s.length(1000).raw("abc");
             return at;
         }},
        {"huge string length", "длина строки 2147483647",
         [&](StreamBytes& s) {
             head(s);
             const qsizetype at = s.size();
             // 0x7fffffff is the largest 32-bit signed value; the message must show it in full.
             s.length(0x7fffffff).raw(QByteArray(64, 'x'));
             return at;
         }},
        {"negative string length", "отрицательная длина",
         [&](StreamBytes& s) {
             head(s);
             const qsizetype at = s.size();
             // A negative length prefix with enough bytes after it, so only the sign is at fault.
             s.length(-4).raw(QByteArray(64, 'x'));
             return at;
         }},
        {"attachment before any element", "раньше первого элемента",
         [](StreamBytes& s) {
             // An attachment opening the stream has no element to join, so the offset is 0.
             s.attachment('R', "заметка", "текст").end();
             return qsizetype(0);
         }},
        {"bytes after the end marker", "лишние данные",
         [&](StreamBytes& s) {
             head(s);
             s.end();
             // Offset of the first byte past the end marker.
             const qsizetype at = s.size();
             s.raw("xyz");
             return at;
         }},
    };
    // All cases run against one fixture catalog; since each check compares it to the same
    // snapshot, damage left by one case would also fail every later one.
    for (const Damage& damage : cases) {
        StreamBytes stream;
        // `build` must run first: it both fills `stream` and reports the offset.
        const qsizetype offset = damage.build(stream);
        expectRefused(stream.bytes(), offset, QString::fromUtf8(damage.phrase), QString::fromUtf8(damage.label));
    }
}

// Reading this stream replaces the selected client's record with the level-0 element and hangs the
// level-1 element under it.
TEST_F(DamagedStreamTest, HandMadeStreamWithoutDamageIsRead)
{
    // The same builder as the damaged cases, whole: the cases above fail for
    // their damage and nothing else.
    StreamBytes stream;
    stream.element('D', "Корень", 0, 101).element('S', "Имя", 1, 5).attachment('R', "заметка", "текст").end();
    readCatalogStream(catalog, stream.bytes());
    // The fixture selected the client, and after the read the selected node carries the stream's
    // level-0 name.
    EXPECT_EQ(catalog.recordOf(catalog.tree().selected()).name, QStringLiteral("Корень"));
    EXPECT_EQ(catalog.tree().selected()->lastChild()->text(), QStringLiteral("Имя"));
}

} // namespace
