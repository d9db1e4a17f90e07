// The catalog verbs of corvane-cli: whole catalogs as JSON, an integrity
// check, new catalogs, a change of access code.
#include "catalog/images.h"
#include "catalog/session.h"
#include "cli_host.h"
#include "cli_support.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/regional.h"
#include "storage/catalog_file.h"
#include "storage/catalog_json.h"
#include "storage/catalog_stream.h"
#include "storage/protected_file.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <new>

namespace corvane::cli {
namespace {

// Prints a whole catalog as JSON on standard output. It returns Usage unless exactly one file is
// given, WrongCode when the code does not match, BadFile on an Error or when memory runs out, and
// Success otherwise. A missing or empty --code falls back to the default access code.
int runDump(const Arguments& args)
{
    if (args.positional.size() != 1)
        return Usage;
    const QString path = args.positional[0];
    const QString given = args.value(QStringLiteral("--code"));
    const QString code = given.isEmpty() ? paths::defaultAccessCode() : given;
    try {
        DecodedCatalogFile decoded = readCatalogFile(path, code);
        if (!decoded.codeMatches) {
            std::fprintf(stderr, "wrong access code\n");
            return WrongCode;
        }
        try {
            // Pieces go to standard output as they are produced, so an error part-way leaves the
            // JSON printed so far.
            writeCatalogJson(decoded.stream, [](const QByteArray& piece) { printOut(piece); });
        } catch (const Error& error) {
            // Only errors from turning the stream into JSON get the damaged-file context; errors
            // from reading and decoding the file keep their own message.
            throw error.withContext(QStringLiteral("Файл каталога \"%1\" поврежден").arg(path));
        }
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    } catch (const std::bad_alloc&) {
        printError(QStringLiteral("Недостаточно памяти, чтобы прочитать файл \"%1\"").arg(path));
        return BadFile;
    }
    // Output is flushed before Success is returned, so everything printed has left the buffer.
    std::fflush(stdout);
    return Success;
}

// Sets the access a catalog is written with. A protected catalog needs a
// code of the user's: returns false (and says why) when there is none.
bool setWrittenAccess(Session& session, const QString& code, bool protect)
{
    if (!protect) {
        session.setAccessCode(code);
        return true;
    }
    // Protection needs a code of the user's own. For example, "new FILE --protect" with no --code
    // is refused here, and the verb returns Usage.
    if (code.isEmpty() || code == paths::defaultAccessCode()) {
        printError(QStringLiteral("надёжная защита требует собственного кода доступа"));
        return false;
    }
    // The key is derived from the code with the default KDF limits; an Error thrown here is caught
    // by the verb that called this function.
    session.setAccess(CatalogAccess::protectedBy(ProtectedKey::derive(code, defaultKdfLimits())));
    return true;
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
    // The session needs an empty catalog to parse into. Unlike dump, the --code value is passed to
    // the session as given, and the file is then read with session.accessCode().
    Session session(host);
    session.newEmptyCatalog();
    session.setAccessCode(args.value(QStringLiteral("--code")));
    qint64 streamBytes = 0;
    bool protectedFormat = false;
    try {
        DecodedCatalogFile decoded = readCatalogFile(path, session.accessCode());
        // The format is recorded before the code check, though it is only reported once the check
        // passes.
        protectedFormat = decoded.format == CatalogFormat::Protected;
        if (!decoded.codeMatches) {
            std::fprintf(stderr, "wrong access code\n");
            return WrongCode;
        }
        // stream_bytes is the size of the decoded stream, not the size of the file on disk.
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
    // Every node in tree order counts as one element. Attachments are counted by walking the
    // record chain of each non-alias node; alias nodes add an element but no attachments.
    for (TreeNode* node = catalog.tree().first(); node; node = CatalogTree::nextInOrder(node)) {
        ++elements;
        if (!image::isAlias(node->image()))
            catalog.table().forEachInChain(Catalog::recordOfNode(node), [&](int) { ++attachments; });
    }
    // --json gives one compact JSON object on a single line; otherwise the same four values are
    // printed as one line of text.
    if (args.has(QStringLiteral("--json"))) {
        QJsonObject result;
        result[QStringLiteral("elements")] = elements;
        result[QStringLiteral("attachments")] = attachments;
        result[QStringLiteral("stream_bytes")] = streamBytes;
        result[QStringLiteral("format")] = protectedFormat ? QStringLiteral("protected") : QStringLiteral("classic");
        printOut(QJsonDocument(result).toJson(QJsonDocument::Compact) + '\n');
    } else {
        printOut(QStringLiteral("элементов %1, приложений %2, байт потока %3, формат %4\n")
                     .arg(elements)
                     .arg(attachments)
                     .arg(streamBytes)
                     .arg(protectedFormat ? QStringLiteral("надёжная защита") : QStringLiteral("классический")));
    }
    return Success;
}

int runNew(const Arguments& args)
{
    if (args.positional.size() != 1)
        return Usage;
    CliHost host;
    Session session(host);
    try {
        // Access is set before the catalog is created. A refusal from setWrittenAccess gives
        // Usage, and an Error from key derivation gives BadFile.
        if (!setWrittenAccess(session, args.value(QStringLiteral("--code")), args.has(QStringLiteral("--protect"))))
            return Usage;
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    session.newEmptyCatalog();
    try {
        // What is saved is the tree range of a freshly emptied catalog.
        session.saveCatalogFile(args.positional[0], StreamRange::Tree);
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    return Success;
}

// Copies a catalog to OUT under a new access code. It needs both files and both codes, and
// --protect and --classic together give Usage. Open failures return openCatalog's status
// unchanged.
int runRekey(const Arguments& args)
{
    const bool protect = args.has(QStringLiteral("--protect"));
    const bool classic = args.has(QStringLiteral("--classic"));
    if (args.positional.size() != 2 || !args.has(QStringLiteral("--code")) || !args.has(QStringLiteral("--new-code")) ||
        (protect && classic))
        return Usage;
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    try {
        // Without either flag the copy keeps the format of the file read.
        if (!setWrittenAccess(session, args.value(QStringLiteral("--new-code")),
                              protect || (!classic && session.isProtected())))
            return Usage;
        session.saveCatalogFile(args.positional[1], StreamRange::Tree);
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    return Success;
}

} // namespace

// Each entry gives the verb's name, its usage text, the options that take a value, its flags and
// its handler. parseArguments rejects any other option beginning with "--".
std::vector<Verb> catalogVerbs()
{
    const QString code = QStringLiteral("--code");
    return {
        {"dump", "FILE [--code CODE]", {code}, {}, runDump},
        {"check", "FILE [--code CODE] [--json]", {code}, {QStringLiteral("--json")}, runCheck},
        {"new", "FILE [--code CODE] [--protect]", {code}, {QStringLiteral("--protect")}, runNew},
        {"rekey",
         "FILE OUT --code OLD --new-code NEW [--protect | --classic]",
         {code, QStringLiteral("--new-code")},
         {QStringLiteral("--protect"), QStringLiteral("--classic")},
         runRekey},
    };
}

} // namespace corvane::cli
