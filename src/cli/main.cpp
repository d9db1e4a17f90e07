// corvane-cli: batch use of the catalog core without a window.
//   corvane-cli dump FILE [--code CODE]
//   corvane-cli new FILE [--code CODE]
//   corvane-cli rekey FILE OUT --code OLD --new-code NEW
// Exit status: 0 success, 1 usage error, 2 missing, unreadable or damaged
// file, 3 wrong access code.
#include "catalog/images.h"
#include "catalog/session.h"
#include "cli_host.h"
#include "platform/error.h"
#include "platform/regional.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cstdio>
#include <map>

namespace {

using namespace corvane;

enum ExitCode { Success = 0, Usage = 1, BadFile = 2, WrongCode = 3 };

const char* const kUsage = "usage:\n"
                           "  corvane-cli dump FILE [--code CODE]\n"
                           "  corvane-cli new FILE [--code CODE]\n"
                           "  corvane-cli rekey FILE OUT --code OLD --new-code NEW\n";

struct Arguments
{
    QStringList positional;
    std::map<QString, QString> options;
};

std::optional<Arguments> parseArguments(const QStringList& raw, const QStringList& allowedOptions)
{
    Arguments args;
    for (int i = 0; i < raw.size(); ++i) {
        const QString& word = raw[i];
        if (word.startsWith(QStringLiteral("--"))) {
            if (!allowedOptions.contains(word) || i + 1 >= raw.size())
                return std::nullopt;
            args.options[word] = raw[++i];
        } else {
            args.positional << word;
        }
    }
    return args;
}

void printError(const QString& text)
{
    std::fprintf(stderr, "corvane-cli: %s\n", text.toLocal8Bit().constData());
}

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
    for (TreeNode* node = catalog.tree().first(); node; node = CatalogTree::nextInOrder(node)) {
        const Tos& record = catalog.recordOf(node);
        const bool alias = image::isAlias(node->image());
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
    return nodes;
}

// Reads FILE with CODE into a fresh session; returns an exit code.
int openInto(Session& session, const QString& path, const QString& code)
{
    session.setAccessCode(code);
    try {
        if (!session.openCatalogFile(path)) {
            std::fprintf(stderr, "wrong access code\n");
            return WrongCode;
        }
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    return Success;
}

int runDump(const Arguments& args)
{
    if (args.positional.size() != 1)
        return Usage;
    CliHost host;
    Session session(host);
    session.newEmptyCatalog();
    const auto code = args.options.find(QStringLiteral("--code"));
    const int status = openInto(session, args.positional[0], code != args.options.end() ? code->second : QString());
    if (status != Success)
        return status;
    QJsonObject root;
    root[QStringLiteral("nodes")] = dumpNodes(session.catalog());
    const QByteArray json = withExactIds(QJsonDocument(root).toJson(QJsonDocument::Indented));
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    return Success;
}

int runNew(const Arguments& args)
{
    if (args.positional.size() != 1)
        return Usage;
    CliHost host;
    Session session(host);
    const auto code = args.options.find(QStringLiteral("--code"));
    session.setAccessCode(code != args.options.end() ? code->second : QString());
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
    const auto oldCode = args.options.find(QStringLiteral("--code"));
    const auto newCode = args.options.find(QStringLiteral("--new-code"));
    if (args.positional.size() != 2 || oldCode == args.options.end() || newCode == args.options.end())
        return Usage;
    CliHost host;
    Session session(host);
    session.newEmptyCatalog();
    const int status = openInto(session, args.positional[0], oldCode->second);
    if (status != Success)
        return status;
    session.setAccessCode(newCode->second);
    try {
        session.saveCatalogFile(args.positional[1], StreamRange::Tree);
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    return Success;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList words = app.arguments().mid(1);
    if (words.isEmpty()) {
        std::fputs(kUsage, stderr);
        return Usage;
    }
    const QString command = words.takeFirst();
    struct Command
    {
        const char* name;
        QStringList options;
        int (*run)(const Arguments&);
    };
    const Command commands[] = {
        {"dump", {QStringLiteral("--code")}, runDump},
        {"new", {QStringLiteral("--code")}, runNew},
        {"rekey", {QStringLiteral("--code"), QStringLiteral("--new-code")}, runRekey},
    };
    for (const Command& c : commands) {
        if (command != QLatin1String(c.name))
            continue;
        const auto args = parseArguments(words, c.options);
        const int status = args ? c.run(*args) : Usage;
        if (status == Usage)
            std::fputs(kUsage, stderr);
        return status;
    }
    std::fputs(kUsage, stderr);
    return Usage;
}
