// The catalog verbs of corvane-cli: whole catalogs as JSON, new catalogs,
// a change of access code.
#include "catalog/session.h"
#include "cli_host.h"
#include "cli_support.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "storage/catalog_file.h"
#include "storage/catalog_json.h"

#include <cstdio>
#include <new>

namespace corvane::cli {
namespace {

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
            writeCatalogJson(decoded.stream, [](const QByteArray& piece) { printOut(piece); });
        } catch (const Error& error) {
            throw error.withContext(QStringLiteral("Файл каталога \"%1\" поврежден").arg(path));
        }
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    } catch (const std::bad_alloc&) {
        printError(QStringLiteral("Недостаточно памяти, чтобы прочитать файл \"%1\"").arg(path));
        return BadFile;
    }
    std::fflush(stdout);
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
        {"new", "FILE [--code CODE]", {code}, {}, runNew},
        {"rekey", "FILE OUT --code OLD --new-code NEW", {code, QStringLiteral("--new-code")}, {}, runRekey},
    };
}

} // namespace corvane::cli
