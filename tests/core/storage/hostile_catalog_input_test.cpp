// Catalog files and streams from outside, at their worst: every way such
// bytes can be wrong either opens to a catalog that writes back as it was
// read, or is refused with a message, and the catalog they were opened into
// stays exactly as it was.
#include "catalog/session.h"
#include "platform/error.h"
#include "storage/catalog_file.h"
#include "storage/catalog_stream.h"
#include "storage/protected_file.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace corvane;
namespace fixture = corvane::testing;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;
using corvane::testing::StreamBytes;

namespace {

struct HostileBytes
{
    QString label;
    QByteArray bytes;
};

// A line of text with no line break in it, as a file of another program
// might hold.
QByteArray longLine(qsizetype size)
{
    QByteArray line(size, 'x');
    for (qsizetype at = 0; at < size; at += 97)
        line[at] = char('a' + at % 26);
    return line;
}

const QByteArray kCyrillicUtf8 = QStringLiteral("Иванов Пётр, клиент").toUtf8();
// The same text in windows-1251.
const QByteArray kCyrillic1251("\xc8\xe2\xe0\xed\xee\xe2 \xcf\xb8\xf2\xf0, \xea\xeb\xe8\xe5\xed\xf2");
// The first bytes of a protected file.
const QByteArray kProtectedMagic("\x89"
                                 "CRVN\r\n\x1a",
                                 protected_format::kMagicSize);
// Stray continuation bytes, an overlong encoding, a cut sequence, a lone
// surrogate and bytes that never occur in UTF-8.
const QByteArray kInvalidUtf8("\x80\xbf\xc0\xaf\xe2\x82\xed\xa0\x80\xfe\xff\xf8\x88\x80\x80\x80");

QByteArray smallStream()
{
    ScriptedHost host;
    Catalog source(host);
    CatalogBuilder build(source);
    TreeNode* root = build.group(nullptr, QStringLiteral("Клиенты"));
    TreeNode* client = build.client(root, QStringLiteral("Петров"));
    build.record(client).payload = QByteArray("\r\nПетров\r\n+7 912\r\n");
    build.attach(client, kind::Note, QStringLiteral("заметка"), QByteArray("текст"));
    build.alias(build.group(root, QStringLiteral("Избранные")), client);
    source.tree().select(root);
    return writeCatalogStream(source, StreamRange::Tree);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A stream of one group holding one element entry whose items are given.
QByteArray streamWithElement(const std::vector<QByteArray>& items, const QByteArray& payload = {})
{
    StreamBytes stream;
    stream.element('D', "Корень", 0, 101);
    for (const QByteArray& item : items)
        stream.string(item);
    stream.raw(payload);
    return stream.end().bytes();
}

QByteArray clientEntry(const QByteArray& name, const QByteArray& payload)
{
    return streamWithElement({"S", name, "", "1", "5", "0", "0", "30.12.1899", "0", QByteArray::number(payload.size())},
                             payload);
}

// Elements at the given levels, one after another.
QByteArray levels(const std::vector<qint64>& levels)
{
    StreamBytes stream;
    qint64 id = 200;
    for (const qint64 level : levels) {
        stream.string("D").string("г").string("").string(QByteArray::number(level));
        stream.string(QByteArray::number(++id)).string("0").string("0").string("30.12.1899").string("0").string("-1");
    }
    return stream.end().bytes();
}

QByteArray sameIds()
{
    StreamBytes stream;
    stream.element('D', "Корень", 0, 101).element('S', "Первый", 1, 7).element('S', "Второй", 1, 7);
    return stream.end().bytes();
}

QByteArray aliasOfSharedId()
{
    StreamBytes stream;
    stream.element('D', "Корень", 0, 101).element('S', "Первый", 1, 7).element('S', "Второй", 1, 7);
    stream.element('D', "Группа", 1, 102).element('S', "Первый", 2, 7, 7);
    return stream.end().bytes();
}

QByteArray aliasAtTheHead()
{
    StreamBytes stream;
    stream.element('D', "Корень", 0, 101, 101).element('S', "Клиент", 1, 7);
    return stream.end().bytes();
}

// What a catalog reads a stream to must be what it writes: reading the
// written stream again gives it back byte for byte.
void expectStableRoundTrip(const Catalog& catalog)
{
    const QByteArray written = writeCatalogStream(catalog, StreamRange::Tree);
    ScriptedHost host;
    Catalog again(host);
    readCatalogStream(again, written, StreamOrigin::File);
    EXPECT_EQ(writeCatalogStream(again, StreamRange::Tree), written);
}

} // namespace

// The classic container has no header and no length field: any bytes at all
// may be offered as a catalog file, and the cipher turns them into some
// content. Whatever comes out, opening is either refused with a message
// naming the file or waits for the right code; nothing is grafted.
TEST(HostileCatalogFile, EveryMalformedFileIsRefusedOrAsksForTheCodeAndChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("чужой.crvn"));
    const QString code = QStringLiteral("по умолчанию не этот");
    const QByteArray stream = smallStream();
    const QByteArray good = encodeCatalogFile(stream, CatalogAccess::classic(QString()), 7);

    std::vector<HostileBytes> cases = {
        {"empty file", {}},
        {"NUL bytes", QByteArray(4096, '\0')},
        {"10 MB single line", longLine(10 << 20)},
        {"text in UTF-8", kCyrillicUtf8.repeated(200)},
        {"text in windows-1251", kCyrillic1251.repeated(200)},
        {"invalid UTF-8", kInvalidUtf8.repeated(100)},
        {"bytes of 255 (runs of the run-length code)", QByteArray(1 << 20, char(0xff))},
        {"protected magic and nothing else", kProtectedMagic},
        {"protected magic and a header of NUL bytes", kProtectedMagic + QByteArray(300, '\0')},
        {"a whole file with a byte more", good + "x"},
        {"a whole file with NUL bytes after it", good + QByteArray(1024, '\0')},
        {"the stream without its container", stream},
    };
    for (qsizetype size = 1; size < good.size(); ++size)
        cases.push_back({QStringLiteral("cut to %1 of %2 bytes").arg(size).arg(good.size()), good.left(size)});
    // A container that is whole around a stream that is not.
    const auto inContainer = [](const QByteArray& content) {
        return encodeCatalogFile(content, CatalogAccess::classic(QString()), 7);
    };
    StreamBytes hugeLength;
    hugeLength.element('D', "Корень", 0, 101).length(0x7fffffff).raw("abc");
    StreamBytes negativeLength;
    negativeLength.element('D', "Корень", 0, 101).length(-1).raw("abc");
    StreamBytes pastTheEnd;
    pastTheEnd.element('D', "Корень", 0, 101).length(4).raw("abc");
    cases.push_back({"stream length huge", inContainer(hugeLength.bytes())});
    cases.push_back({"stream length negative", inContainer(negativeLength.bytes())});
    cases.push_back({"stream length one past the end", inContainer(pastTheEnd.bytes())});
    cases.push_back({"empty stream", inContainer({})});
    cases.push_back({"stream of NUL bytes", inContainer(QByteArray(300, '\0'))});
    cases.push_back({"stream cut in the middle", inContainer(stream.left(stream.size() / 2))});

    for (const HostileBytes& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        writeBytes(path, c.bytes);
        ScriptedHost host;
        Session session(host);
        session.buildStartupCatalog();
        session.setAccessCode(code);
        session.catalog().clearModified();
        const QString before = fixture::dumpCatalog(session.catalog());
        try {
            EXPECT_FALSE(session.openCatalogFile(path)) << "malformed bytes were opened";
            EXPECT_EQ(host.codeRequests, 1);
            EXPECT_EQ(session.fileWaitingForCode(), path);
            // The default code does not read it either (these bytes were
            // made with the default code, or with none).
            try {
                EXPECT_FALSE(session.retryWithCode(QString())) << "malformed bytes were opened";
            } catch (const Error& error) {
                EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
            }
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
        }
        EXPECT_EQ(fixture::dumpCatalog(session.catalog()), before);
        EXPECT_FALSE(session.catalog().isModified());
        EXPECT_EQ(session.accessCode(), code);
    }

    // The same whole file opens: every case above failed for its damage.
    writeBytes(path, good);
    ScriptedHost host;
    Session session(host);
    session.buildStartupCatalog();
    EXPECT_TRUE(session.openCatalogFile(path));
}

// The protected container authenticates every chunk: a file cut anywhere,
// header included, is damage and never content.
TEST(HostileCatalogFile, EveryCutOfAProtectedFileIsDamage)
{
    const auto access = CatalogAccess::protectedBy(ProtectedKey::derive(QStringLiteral("код"), defaultKdfLimits()));
    const QByteArray good = encodeCatalogFile(smallStream(), access, 7);
    const QString path = QStringLiteral("защищенный.crvn");
    ASSERT_EQ(decodeCatalogFile(good, access, path).stream, smallStream());
    for (qsizetype size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        try {
            const DecodedCatalogFile decoded = decodeCatalogFile(good.left(size), access, path);
            // Too short to carry the magic: read as a classic file, which
            // cannot have the code's stamps.
            EXPECT_LT(size, protected_format::kMagicSize);
            EXPECT_FALSE(decoded.codeMatches);
            EXPECT_TRUE(decoded.stream.isEmpty());
        } catch (const Error& error) {
            // Too short for the magic, the bytes are no protected file at
            // all, and only the reader of a named file could name it.
            if (size >= protected_format::kMagicSize)
                EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
            else
                EXPECT_FALSE(error.message().isEmpty());
        }
    }
}

namespace {

// The catalog each stream is read into.
struct Receiver
{
    Receiver()
    {
        CatalogBuilder build(catalog);
        TreeNode* root = build.group(nullptr, QStringLiteral("Корень"));
        TreeNode* client = build.client(root, QStringLiteral("Клиент"));
        build.attach(client, kind::Note, QStringLiteral("заметка"), QByteArray("текст"));
        catalog.tree().select(root);
        catalog.clearModified();
        before = fixture::dumpCatalog(catalog);
    }

    ScriptedHost host;
    Catalog catalog{host};
    QString before;
};

enum class Outcome { Refused, Read };

struct HostileStream
{
    const char* label;
    QByteArray stream;
    Outcome outcome;
};

} // namespace

// Truncations and broken lengths of the stream are in the damaged stream
// tests; these are the bytes a well-formed stream may carry that no program
// of ours writes.
TEST(HostileStream, StrangeContentIsReadIntoAWritableCatalogOrRefusedWithoutATrace)
{
    const QByteArray tenMegabytes = longLine(10 << 20);
    StreamBytes pastTheEnd;
    pastTheEnd.element('D', "Корень", 0, 101).string("S").string("Имя").length(5).raw("1234");
    const std::vector<HostileStream> cases = {
        {"invalid UTF-8 name", clientEntry(kInvalidUtf8, {}), Outcome::Read},
        {"windows-1251 name", clientEntry(kCyrillic1251, {}), Outcome::Read},
        {"NUL bytes in name and payload", clientEntry(QByteArray("a\0b", 3), QByteArray(64, '\0')), Outcome::Read},
        {"invalid UTF-8 payload", clientEntry("Имя", kInvalidUtf8), Outcome::Read},
        {"10 MB single-line name", clientEntry(tenMegabytes, {}), Outcome::Read},
        {"10 MB single-line payload", clientEntry("Имя", tenMegabytes), Outcome::Read},
        {"string length one past the end", pastTheEnd.bytes(), Outcome::Refused},
        // An attachment of a kind no program writes is carried along.
        {"kind is a NUL byte",
         streamWithElement({QByteArray(1, '\0'), "x", "", "0", "0", "0", "30.12.1899", "0", "-1"}), Outcome::Read},
        {"level with a NUL byte",
         streamWithElement({"S", "x", "", QByteArray("1\0", 2), "5", "0", "0", "30.12.1899", "0", "-1"}),
         Outcome::Refused},
        {"level in windows-1251 digits",
         streamWithElement({"S", "x", "", "\xb9", "5", "0", "0", "30.12.1899", "0", "-1"}), Outcome::Refused},
        {"value with invalid UTF-8", streamWithElement({"S", "x", "", "1", "5", "0", "0", kInvalidUtf8, "0", "-1"}),
         Outcome::Refused},
        {"negative level", streamWithElement({"S", "x", "", "-1", "5", "0", "0", "30.12.1899", "0", "-1"}),
         Outcome::Read},
        {"level far below its parent",
         streamWithElement({"S", "x", "", "2147483647", "5", "0", "0", "30.12.1899", "0", "-1"}), Outcome::Read},
        {"10 MB of spaces as the value",
         streamWithElement({"S", "x", "", "1", "5", "0", "0", QByteArray(10 << 20, ' '), "0", "-1"}), Outcome::Refused},
        {"a value padded with 10 MB of spaces",
         streamWithElement(
             {"S", "x", "", "1", "5", "0", "0", "30.12.1899" + QByteArray(10 << 20, ' ') + "x", "0", "-1"}),
         Outcome::Refused},
        {"10 MB of digits as the level",
         streamWithElement({"S", "x", "", QByteArray(10 << 20, '1'), "5", "0", "0", "30.12.1899", "0", "-1"}),
         Outcome::Refused},
        {"levels up and down by billions", levels({0, 2147483647, -2147483647 - 1, 5, 2147483647, 3}), Outcome::Read},
        {"first element deep, the next ones above it", levels({7, 8, 3, 1, 9}), Outcome::Read},
        {"two elements with one Id", sameIds(), Outcome::Read},
        {"an alias of an element whose Id two elements carry", aliasOfSharedId(), Outcome::Read},
        {"an alias of itself at the head", aliasAtTheHead(), Outcome::Refused},
    };
    for (const HostileStream& c : cases) {
        SCOPED_TRACE(c.label);
        Receiver receiver;
        Catalog& catalog = receiver.catalog;
        try {
            readCatalogStream(catalog, c.stream);
            EXPECT_EQ(c.outcome, Outcome::Read) << "was read";
            expectStableRoundTrip(catalog);
        } catch (const Error& error) {
            EXPECT_EQ(c.outcome, Outcome::Refused) << error.message().toStdString();
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Поток каталога поврежден")))
                << error.message().toStdString();
            EXPECT_EQ(fixture::dumpCatalog(catalog), receiver.before);
            EXPECT_FALSE(catalog.isModified());
        }
    }
}

// Groups nested a hundred thousand deep: reading, writing and freeing such a
// tree must not recurse once per level.
TEST(HostileStream, AHundredThousandNestedGroupsAreReadAndWrittenBack)
{
    constexpr int kDepth = 100000;
    StreamBytes stream;
    for (int level = 0; level < kDepth; ++level)
        stream.element('D', "г", level, 1000 + level);
    stream.end();

    ScriptedHost deepHost;
    Catalog deep(deepHost);
    readCatalogStream(deep, stream.bytes(), StreamOrigin::File);
    int depth = 0;
    for (const TreeNode* n = deep.tree().firstRoot(); n; n = n->firstChild()) {
        ASSERT_LE(n->childCount(), 1);
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    deep.tree().select(deep.tree().firstRoot());
    EXPECT_EQ(writeCatalogStream(deep, StreamRange::Tree), stream.bytes());

    // Grafted onto the selected node of another catalog: the first group
    // lands on that node.
    Receiver receiver;
    readCatalogStream(receiver.catalog, stream.bytes());
    EXPECT_EQ(receiver.catalog.tree().nodeCount(), 1 + kDepth);
}
