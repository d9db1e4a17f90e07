// The exchange verbs of corvane-cli: client tables out of a catalog and into
// one. A branch or group is named as findElement reads it.
#include "catalog/session.h"
#include "cli_host.h"
#include "cli_support.h"
#include "exchange/block_diagram.h"
#include "exchange/csv_export.h"
#include "exchange/csv_import.h"
#include "exchange/csv_reader.h"
#include "exchange/html_report.h"
#include "platform/error.h"
#include "storage/catalog_stream.h"

#include <optional>

namespace corvane::cli {
namespace {

int runExportCsv(const Arguments& args)
{
    if (args.positional.size() != 2)
        return Usage;
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    Catalog& catalog = session.catalog();
    std::vector<const TreeNode*> branches;
    if (args.has(QStringLiteral("--branch"))) {
        const QString path = args.value(QStringLiteral("--branch"));
        const TreeNode* node = findElement(catalog, path);
        if (!node) {
            printError(QStringLiteral("no element at \"%1\"").arg(path));
            return NotFound;
        }
        branches.push_back(node);
    } else {
        for (int row = 0; row < catalog.tree().rootCount(); ++row)
            branches.push_back(catalog.tree().top()->child(row));
    }
    try {
        const int rows = CsvExport::writeTable(catalog, branches, args.positional[1]);
        printOut(QStringLiteral("%1 clients exported to %2\n").arg(rows).arg(args.positional[1]));
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    return Success;
}

int runImportCsv(const Arguments& args)
{
    if (args.positional.size() != 3)
        return Usage;
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    Catalog& catalog = session.catalog();
    TreeNode* group = catalog.tree().firstRoot();
    const QString path = args.value(QStringLiteral("--group"));
    if (args.has(QStringLiteral("--group")))
        group = findElement(catalog, path);
    if (!group) {
        printError(QStringLiteral("no element at \"%1\"").arg(path));
        return NotFound;
    }
    if (!CsvImport::isGroupNode(catalog, group)) {
        printError(QStringLiteral("\"%1\" is not a group").arg(group->text()));
        return NotFound;
    }
    std::optional<CsvReader> reader;
    try {
        reader.emplace(CsvReader::fromFile(args.positional[1]));
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    ImportSchema schema = ImportSchema::automatic(reader->header());
    if (args.has(QStringLiteral("--map"))) {
        try {
            schema =
                ImportSchema::fromMapText(reader->header(), args.all(QStringLiteral("--map")).join(QLatin1Char(',')));
        } catch (const Error& error) {
            printError(QStringLiteral("--map: ") + error.message());
            return Usage;
        }
    }
    const int made = CsvImport::importTable(catalog, group, *reader, schema, host.now());
    try {
        catalog.tree().select(catalog.tree().firstRoot());
        session.saveCatalogFile(args.positional[2], StreamRange::Tree);
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    printOut(QStringLiteral("%1 clients imported into \"%2\"\n").arg(made).arg(group->text()));
    return Success;
}

int runReport(const Arguments& args)
{
    if (args.positional.size() != 2)
        return Usage;
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    const Catalog& catalog = session.catalog();
    const TreeNode* node = catalog.tree().firstRoot();
    const QString path = args.value(QStringLiteral("--element"));
    if (args.has(QStringLiteral("--element")))
        node = findByPath(catalog, path);
    if (!node) {
        printError(args.has(QStringLiteral("--element")) ? QStringLiteral("no element at \"%1\"").arg(path)
                                                         : QStringLiteral("the catalog has no elements"));
        return NotFound;
    }
    const QString out = args.positional[1];
    try {
        if (args.has(QStringLiteral("--diagram"))) {
            BlockDiagram::Options options;
            options.name = args.value(QStringLiteral("--name"), BlockDiagram::defaultName(catalog.recordOf(node)));
            options.groupsOnly = args.has(QStringLiteral("--groups-only"));
            const QStringList missing = BlockDiagram::write(catalog, node, options, out);
            if (!missing.isEmpty())
                printError(QStringLiteral("line pictures not found: %1").arg(missing.join(QStringLiteral(", "))));
        } else {
            HtmlReport::Options options;
            options.branch = args.has(QStringLiteral("--branch"));
            options.attachments = args.has(QStringLiteral("--attachments"));
            HtmlReport::write(catalog, node, options, out);
        }
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    printOut(QStringLiteral("report written to %1\n").arg(out));
    return Success;
}

} // namespace

std::vector<Verb> exchangeVerbs()
{
    const QString code = QStringLiteral("--code");
    return {
        {"export-csv", "FILE OUT [--code C] [--branch PATH]", {code, QStringLiteral("--branch")}, {}, runExportCsv},
        {"import-csv",
         "FILE TABLE OUT [--code C] [--group PATH] [--map \"column=field,...\"]",
         {code, QStringLiteral("--group"), QStringLiteral("--map")},
         {},
         runImportCsv},
        {"report",
         "FILE OUT.htm [--code C] [--element PATH] [--branch] [--attachments] [--diagram [--name TEXT] "
         "[--groups-only]]",
         {code, QStringLiteral("--element"), QStringLiteral("--name")},
         {QStringLiteral("--branch"), QStringLiteral("--attachments"), QStringLiteral("--diagram"),
          QStringLiteral("--groups-only")},
         runReport},
    };
}

} // namespace corvane::cli
