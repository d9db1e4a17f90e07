// The streamed JSON dump against the document a catalog read the ordinary way
// gives through QJsonDocument: byte for byte, over catalogs with the awkward
// parts (aliases resolved and dropped, level jumps, payloads that are not
// text, characters JSON must escape).
#include "catalog/images.h"
#include "catalog/session.h"
#include "platform/error.h"
#include "platform/regional.h"
#include "storage/catalog_json.h"
#include "storage/catalog_stream.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

// The dump as it was first written: the catalog opened into a session, then
// one QJsonDocument for everything.
QJsonObject recordJson(const Tos& record, qint64 refId)
{
    // Ids go in as decimal strings, and referenceDump later unquotes them, so the reference keeps
    // every digit of a 64-bit id such as the 9'007'199'254'740'993 set in the first test.
    QJsonObject object;
    object[QStringLiteral("kind")] = QString(QChar(record.kind));
    object[QStringLiteral("name")] = record.name;
    object[QStringLiteral("text")] = record.text;
    object[QStringLiteral("id")] = QString::number(record.id);
    object[QStringLiteral("refid")] = QString::number(refId);
    object[QStringLiteral("limit")] = record.limit;
    object[QStringLiteral("value")] = Regional::formatDateTime(record.value);
    object[QStringLiteral("flag")] = record.flag;
    // A payload is always written as base64. payload_text is added only when one stateless UTF-8
    // decode of the whole payload reports no error. Stateless decoding means a sequence cut short
    // at the end counts as an error instead of being held for a later call.
    if (record.payload) {
        object[QStringLiteral("payload")] = QString::fromLatin1(record.payload->toBase64());
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(*record.payload);
        if (!decoder.hasError())
            object[QStringLiteral("payload_text")] = text;
    } else {
        // A missing payload becomes JSON null. An empty payload gives an empty base64 string and
        // an empty payload_text, so the two cases stay distinct.
        object[QStringLiteral("payload")] = QJsonValue::Null;
    }
    return object;
}

// The reference opens the stream into a fresh session and walks the tree in order. Any Error from
// readCatalogStream is left to reach the caller, and the first test relies on that to expect the
// same refusal from the streamed writer.
QByteArray referenceDump(const QByteArray& stream)
{
    ScriptedHost host;
    Session session(host);
    session.newEmptyCatalog();
    readCatalogStream(session.catalog(), stream, StreamOrigin::File);
    const Catalog& catalog = session.catalog();
    const ElementTable& table = catalog.table();
    QJsonArray nodes;
    for (TreeNode* node = catalog.tree().first(); node; node = CatalogTree::nextInOrder(node)) {
        const Tos& record = catalog.recordOf(node);
        const bool alias = image::isAlias(node->image());
        // An alias node reports its own id as refid. Only non-alias nodes list attachments, taken
        // from the chain that starts at the node's record.
        QJsonObject object = recordJson(record, alias ? record.id : record.refId);
        object[QStringLiteral("level")] = CatalogTree::level(node);
        object[QStringLiteral("alias")] = alias;
        QJsonArray attachments;
        if (!alias) {
            table.forEachInChain(Catalog::recordOfNode(node),
                                 [&](int i) { attachments.append(recordJson(table[i], table[i].refId)); });
        }
        object[QStringLiteral("attachments")] = attachments;
        nodes.append(object);
    }
    QJsonObject root;
    root[QStringLiteral("nodes")] = nodes;
    // The regex turns "id": "123" back into "id": 123, for top-level nodes and attachments alike.
    // It runs after indenting, so it must match the exact spacing QJsonDocument prints.
    static const QRegularExpression quotedId(QStringLiteral(R"re("(id|refid)": "(-?\d+)")re"));
    QString text = QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
    text.replace(quotedId, QStringLiteral(R"re("\1": \2)re"));
    return text.toUtf8();
}

// Pieces handed to the sink are concatenated in order. Even a one-node catalog must produce at
// least one piece.
QByteArray streamedDump(const QByteArray& stream)
{
    QByteArray out;
    int pieces = 0;
    writeCatalogJson(stream, [&](const QByteArray& piece) {
        out += piece;
        ++pieces;
    });
    EXPECT_GE(pieces, 1);
    return out;
}

// Every stream field is a 4-byte little-endian length followed by the bytes. For example, str("#")
// is the length 1 followed by '#'.
QByteArray str(const QByteArray& bytes)
{
    QByteArray out(4, '\0');
    qToLittleEndian<qint32>(qint32(bytes.size()), out.data());
    return out + bytes;
}

// A stream entry written by hand: an element when level is given.
QByteArray entry(const char* kind, const QByteArray& name, std::optional<int> level, qint64 id, qint64 refId,
                 const std::optional<QByteArray>& payload = std::nullopt)
{
    // Field order is kind, name, an empty field, the level (elements only), id, refId, three fixed
    // fields, then the payload.
    QByteArray out = str(kind) + str(name) + str("");
    if (level)
        out += str(QByteArray::number(*level));
    out +=
        str(QByteArray::number(id)) + str(QByteArray::number(refId)) + str("5") + str("01.02.2012 3:04:05") + str("-1");
    // A payload is written as its size, as a decimal text field, followed by the raw bytes with no
    // prefix of their own. No payload is written as the single field "-1".
    out += payload ? str(QByteArray::number(payload->size())) + *payload : str("-1");
    return out;
}

} // namespace

// The catalog is built through the ordinary model, with names that need JSON escapes (quote,
// backslash, tab, control characters) and attachments of every payload shape.
TEST(CatalogJson, StreamedDumpEqualsTheDocumentOfTheOpenedCatalog)
{
    ScriptedHost host;
    Catalog built(host);
    CatalogBuilder build(built);
    TreeNode* root = build.group(nullptr, QStringLiteral("Клиенты \"ООО\" \\ 1"));
    TreeNode* group = build.group(root, QStringLiteral("Группа\tс табуляцией"));
    TreeNode* client = build.client(group, QStringLiteral("Иванов\x01\x1f"));
    build.record(client).text = QStringLiteral("строка\r\nещё / строка \u2028 \U0001F600");
    // This id is above 2^53, so any trip through a double would change its last digits.
    build.record(client).id = 9'007'199'254'740'993; // not a double
    build.attach(client, 'N', QStringLiteral("заметка"), QByteArray("текст заметки\r\n"));
    build.attach(client, 'F', QStringLiteral("файл"), QByteArray("\xff\xfe\x00\x01", 4));
    build.attach(client, 'E', QStringLiteral("пустое"), QByteArray(""));
    build.attach(client, 'L', QStringLiteral("без данных"), std::nullopt);
    // Payloads at the edges of UTF-8: each has payload_text exactly when the
    // decoder takes it, with the text it gives.
    const QByteArray edges[] = {
        QByteArray("\xEF\xBB\xBFс меткой порядка байтов"), QByteArray("\xC0\xAF overlong"),
        QByteArray("\xED\xA0\x80 surrogate"),             QByteArray("\xF4\x90\x80\x80 past the last code point"),
        QByteArray("\xF0\x9F\x98\x80 smile, 8 bytes!"),    QByteArray("cut short \xD0"),
        QByteArray("ascii only, longer than a word"),        QByteArray("\x7f\xEF\xBF\xBF nonchar"),
    };
    for (const QByteArray& payload : edges)
        build.attach(client, 'N', QStringLiteral("край"), payload);
    // The alias under the first root points at the client. A second root is added, and the whole
    // tree is then written as a stream.
    build.alias(root, client);
    build.client(nullptr, QStringLiteral("второй корень"));
    const QByteArray builtStream = writeCatalogStream(built, StreamRange::Tree);

    struct Case
    {
        const char* name;
        QByteArray stream;
    };
    // The hand-written cases feed the writer things the builder cannot make: levels that jump up
    // or down by several, aliases that come before their target or have none, and a name that is
    // not valid UTF-8. Each case ends with the "#" field.
    const Case cases[] = {
        {"built catalog", builtStream},
        {"alias before its element, alias without target, level jumps",
         entry("D", "корень", 3, 1, 0) + entry("S", "алиас", 4, 7, 7) + entry("N", "приложение алиаса", {}, 11, 0) +
             entry("D", "потерянный", 4, 8, 8) + entry("S", "под потерянным", 5, 12, 0) +
             entry("D", "глубоко", 9, 2, 0) + entry("S", "цель", 2, 7, 0, QByteArray("карточка")) +
             entry("S", "выше корня", -5, 3, 0) + entry("S", "второй алиас", 7, 7, 7) + str("#")},
        {"first element is a lost alias", entry("S", "алиас", 0, 5, 5) + entry("D", "после", 0, 6, 0) + str("#")},
        {"invalid UTF-8 in texts", entry("D", QByteArray("\xc3\x28 имя", 8), 0, 1, 0) + str("#")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stream that opening refuses is refused by the dump as well.
        QByteArray expected;
        // Whether opening accepts a stream decides the expectation. If referenceDump throws, the
        // streamed dump must throw too. Otherwise the two outputs must match byte for byte,
        // compared as std::string so a failure prints both texts.
        try {
            expected = referenceDump(c.stream);
        } catch (const Error&) {
            EXPECT_THROW(streamedDump(c.stream), Error);
            continue;
        }
        const QByteArray streamed = streamedDump(c.stream);
        EXPECT_EQ(streamed.toStdString(), expected.toStdString());
    }
}

// Each damaged stream must throw before the sink is called even once. The three cases are the good
// stream with its last 3 bytes cut, the end marker alone, and a lone alias with no element.
TEST(CatalogJson, ADamagedStreamWritesNothing)
{
    const QByteArray good = entry("D", "корень", 0, 1, 0) + str("#");
    for (const QByteArray& stream : {good.left(good.size() - 3), str("#"), entry("S", "алиас", 0, 5, 5) + str("#")}) {
        bool wrote = false;
        EXPECT_THROW(writeCatalogJson(stream, [&](const QByteArray&) { wrote = true; }), Error);
        EXPECT_FALSE(wrote);
    }
}

// A catalog big enough to need several pieces must come in more than two, each under 2 MiB, and
// still join to the reference byte for byte.
TEST(CatalogJson, ALargeCatalogComesInPieces)
{
    ScriptedHost host;
    Catalog catalog(host);
    corvane::testing::buildClientCatalog(catalog, 2000, 10);
    const QByteArray stream = writeCatalogStream(catalog, StreamRange::Tree);
    int pieces = 0;
    qsizetype largest = 0;
    QByteArray all;
    writeCatalogJson(stream, [&](const QByteArray& piece) {
        ++pieces;
        largest = std::max(largest, piece.size());
        all += piece;
    });
    EXPECT_GT(pieces, 2);
    EXPECT_LT(largest, 2 * 1024 * 1024);
    EXPECT_EQ(all, referenceDump(stream));
}
