// The catalog verbs of corvane-cli: whole catalogs as JSON, an integrity
// check, new catalogs, a change of access code.
#include "catalog/images.h"
#include "catalog/session.h"
#include "cli_host.h"
#include "cli_support.h"
#include "platform/error.h"
#include "platform/regional.h"
#include "storage/catalog_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cstdio>

namespace corvane::cli {
namespace {

QJsonObject recordJson(const Tos& record, qint64 refId)
{
    QJsonObject object;
    object[QStringLiteral("kind")] = QString(QChar(record.kind));
    object[QStringLiteral("name")] = record.name;
    object[QStringLiteral("text")] = record.text;
    object[QStringLiteral("id")] = QString::number(record.id);
    object[QStringLiteral("refid")] = QString::number(refId);
    object[QStringLiteral("limit")] = record.limit;
    object[QStringLiteral("value")] = Regional::formatDateTime(record.value);
    object[QStringLiteral("flag")] = record.flag;
    if (record.payload) {
        object[QStringLiteral("payload")] = QString::fromLatin1(record.payload->toBase64());
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(*record.payload);
        if (!decoder.hasError())
            object[QStringLiteral("payload_text")] = text;
    } else {
        object[QStringLiteral("payload")] = QJsonValue::Null;
    }
    return object;
}

// 64-bit ids do not fit a JSON double; they go out as numbers all the same,
// written exactly, by replacing the quoted placeholders after formatting.
QByteArray withExactIds(QByteArray json)
{
    static const QRegularExpression quotedId(QStringLiteral(R"re("(id|refid)": "(-?\d+)")re"));
    QString text = QString::fromUtf8(json);
    text.replace(quotedId, QStringLiteral(R"re("\1": \2)re"));
    return text.toUtf8();
}

QJsonArray dumpNodes(const Catalog& catalog)
{
    QJsonArray nodes;
    const ElementTable& table = catalog.table();
    int level = 0;
    for (TreeNode* node = catalog.tree().first(); node; node = CatalogTree::nextInOrder(node, level)) {
        const Tos& record = catalog.recordOf(node);
        const bool alias = image::isAlias(node->image());
        QJsonObject object = recordJson(record, alias ? record.id : record.refId);
        object[QStringLiteral("level")] = level;
        object[QStringLiteral("alias")] = alias;
        QJsonArray attachments;
        if (!alias) {
            table.forEachInChain(Catalog::recordOfNode(node),
                                 [&](int i) { attachments.append(recordJson(table[i], table[i].refId)); });
        }
        object[QStringLiteral("attachments")] = attachments;
        nodes.append(object);
    }
    return nodes;
}

int runDump(const Arguments& args)
{
    if (args.positional.size() != 1)
        return Usage;
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    QJsonObject root;
    root[QStringLiteral("nodes")] = dumpNodes(session.catalog());
    printOut(withExactIds(QJsonDocument(root).toJson(QJsonDocument::Indented)));
    return Success;
}

// Reads, decodes and parses the whole catalog exactly as opening it in the
// program does, and says what it holds: a user's integrity check, and a way
// to time an open without a window.
int runCheck(const Arguments& args)
{
    if (args.positional.size() != 1)
        return Usage;
    const QString& path = args.positional[0];
    CliHost host;
    Session session(host);
    session.newEmptyCatalog();
    session.setAccessCode(args.value(QStringLiteral("--code")));
    qint64 streamBytes = 0;
    try {
        DecodedCatalogFile decoded = readCatalogFile(path, session.accessCode());
        if (!decoded.codeMatches) {
            std::fprintf(stderr, "wrong access code\n");
            return WrongCode;
        }
        streamBytes = decoded.stream.size();
        try {
            readCatalogStream(session.catalog(), decoded.stream);
        } catch (const Error& error) {
            throw error.withContext(QStringLiteral("Файл каталога \"%1\" поврежден").arg(path));
        }
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }

    const Catalog& catalog = session.catalog();
    qint64 elements = 0;
    qint64 attachments = 0;
    for (TreeNode* node = catalog.tree().first(); node; node = CatalogTree::nextInOrder(node)) {
        ++elements;
        if (!image::isAlias(node->image()))
            catalog.table().forEachInChain(Catalog::recordOfNode(node), [&](int) { ++attachments; });
    }
    if (args.has(QStringLiteral("--json"))) {
        QJsonObject result;
        result[QStringLiteral("elements")] = elements;
        result[QStringLiteral("attachments")] = attachments;
        result[QStringLiteral("stream_bytes")] = streamBytes;
        printOut(QJsonDocument(result).toJson(QJsonDocument::Compact) + '\n');
    } else {
        printOut(QStringLiteral("элементов %1, приложений %2, байт потока %3\n")
                     .arg(elements)
                     .arg(attachments)
                     .arg(streamBytes));
    }
    return Success;
}

int runNew(const Arguments& args)
{
    if (args.positional.size() != 1)
        return Usage;
    CliHost host;
    Session session(host);
    session.setAccessCode(args.value(QStringLiteral("--code")));
    session.newEmptyCatalog();
    try {
        session.saveCatalogFile(args.positional[0], StreamRange::Tree);
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    return Success;
}

int runRekey(const Arguments& args)
{
    if (args.positional.size() != 2 || !args.has(QStringLiteral("--code")) || !args.has(QStringLiteral("--new-code")))
        return Usage;
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    session.setAccessCode(args.value(QStringLiteral("--new-code")));
    try {
        session.saveCatalogFile(args.positional[1], StreamRange::Tree);
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    return Success;
}

} // namespace

std::vector<Verb> catalogVerbs()
{
    const QString code = QStringLiteral("--code");
    return {
        {"dump", "FILE [--code CODE]", {code}, {}, runDump},
        {"check", "FILE [--code CODE] [--json]", {code}, {QStringLiteral("--json")}, runCheck},
        {"new", "FILE [--code CODE]", {code}, {}, runNew},
        {"rekey", "FILE OUT --code OLD --new-code NEW", {code, QStringLiteral("--new-code")}, {}, runRekey},
    };
}

} // namespace corvane::cli
