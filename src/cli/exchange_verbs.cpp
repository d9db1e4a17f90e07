// The exchange verbs of corvane-cli: client tables and vCard files out of a
// catalog and into one, the search for duplicate clients, and HTML reports.
// A branch or group is named as findElement reads it.
#include "catalog/session.h"
#include "cli_host.h"
#include "cli_support.h"
#include "exchange/block_diagram.h"
#include "exchange/csv_export.h"
#include "exchange/csv_import.h"
#include "exchange/csv_reader.h"
#include "exchange/duplicate_finder.h"
#include "exchange/vcard_export.h"
#include "exchange/vcard_import.h"
#include "control/control_records.h"
#include "exchange/html_report.h"
#include "platform/error.h"
#include "storage/catalog_stream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace corvane::cli {
namespace {

// The nodes of --branch, or every root; false (after the message) when the
// path names nothing.
bool branchesOf(const Catalog& catalog, const Arguments& args, std::vector<const TreeNode*>& branches)
{
    // Only the last --branch value is used; without --branch every child of the tree's top node
    // becomes a branch, in row order.
    if (args.has(QStringLiteral("--branch"))) {
        const QString path = args.value(QStringLiteral("--branch"));
        const TreeNode* node = findElement(catalog, path);
        if (!node) {
            printError(QStringLiteral("no element at \"%1\"").arg(path));
            return false;
        }
        branches.push_back(node);
    } else {
        for (int row = 0; row < catalog.tree().rootCount(); ++row)
            branches.push_back(catalog.tree().top()->child(row));
    }
    return true;
}

// --match: none when absent; nothing (after the message) for an unknown key.
std::optional<ClientIntake::MatchKey> matchKeyOf(const Arguments& args)
{
    // An absent --match yields MatchKey::None, which runImportCsv takes as a plain import; an
    // unknown name yields an empty optional that callers turn into Usage.
    if (!args.has(QStringLiteral("--match")))
        return ClientIntake::MatchKey::None;
    const auto key = ClientIntake::keyFromName(args.value(QStringLiteral("--match")));
    if (!key)
        printError(QStringLiteral("--match: expected code, email or phone"));
    return key;
}

// The group of --group, or the first root; nothing after the message.
TreeNode* targetGroup(Catalog& catalog, const Arguments& args)
{
    // The first root is the default target; when --group is absent the path stays empty, so a
    // catalog without roots reports an element at an empty path.
    TreeNode* group = catalog.tree().firstRoot();
    const QString path = args.value(QStringLiteral("--group"));
    if (args.has(QStringLiteral("--group")))
        group = findElement(catalog, path);
    if (!group) {
        printError(QStringLiteral("no element at \"%1\"").arg(path));
        return nullptr;
    }
    // A node that exists but fails CsvImport's group test is refused; callers map both failures to
    // NotFound.
    if (!CsvImport::isGroupNode(catalog, group)) {
        printError(QStringLiteral("\"%1\" is not a group").arg(group->text()));
        return nullptr;
    }
    return group;
}

int saveImported(Session& session, const QString& path)
{
    try {
        // Selects the first root before writing, so each import saves the tree from the same
        // selection whatever the import left selected; any Error here becomes BadFile.
        session.catalog().tree().select(session.catalog().tree().firstRoot());
        session.saveCatalogFile(path, StreamRange::Tree);
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    return Success;
}

int runImportVcard(const Arguments& args)
{
    // FILE, VCF and OUT: the catalog is read from FILE and written with the imported cards to OUT.
    if (args.positional.size() != 3)
        return Usage;
    // --match is checked before the catalog is opened, so a bad key costs no file read.
    const auto key = matchKeyOf(args);
    if (!key)
        return Usage;
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    Catalog& catalog = session.catalog();
    TreeNode* group = targetGroup(catalog, args);
    if (!group)
        return NotFound;
    int cards = 0;
    ClientIntake::Summary summary;
    try {
        // importFile stores the number of cards it read in `cards` and returns the summary printed
        // below; the host's current time is passed along.
        summary = VcardImport::importFile(catalog, group, args.positional[1], *key, host.now(), &cards);
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    // On a failed save nothing more is printed; the save's own message is the only output.
    if (const int saved = saveImported(session, args.positional[2]); saved != Success)
        return saved;
    printOut(QStringLiteral("%1 cards imported into \"%2\": %3\n").arg(cards).arg(group->text(), summary.text()));
    return Success;
}

int runExportVcard(const Arguments& args)
{
    if (args.positional.size() != 2)
        return Usage;
    // The version defaults to 4.0, and only the exact texts 3.0 and 4.0 pass, so "4" or "v3" end
    // with Usage before the file is opened.
    const QString versionText = args.value(QStringLiteral("--version"), QStringLiteral("4.0"));
    if (versionText != QLatin1String("4.0") && versionText != QLatin1String("3.0")) {
        printError(QStringLiteral("--version: expected 3.0 or 4.0"));
        return Usage;
    }
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    std::vector<const TreeNode*> branches;
    // A --branch that names nothing gives NotFound after branchesOf has printed why.
    if (!branchesOf(session.catalog(), args, branches))
        return NotFound;
    try {
        // writeFile returns the number of cards written, which is echoed with the output path.
        const int cards =
            VcardExport::writeFile(session.catalog(), branches, args.positional[1],
                                   versionText == QLatin1String("3.0") ? VcardExport::Version::V3
                                                                       : VcardExport::Version::V4);
        printOut(QStringLiteral("%1 cards exported to %2\n").arg(cards).arg(args.positional[1]));
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    return Success;
}

int runDuplicates(const Arguments& args)
{
    if (args.positional.size() != 1)
        return Usage;
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    std::vector<const TreeNode*> branches;
    if (!branchesOf(session.catalog(), args, branches))
        return NotFound;
    // Each group holds a reason text and the nodes that share it; both outputs name the nodes by
    // ControlRecords::nodePath.
    const std::vector<DuplicateGroup> groups = DuplicateFinder::find(session.catalog(), branches);
    // The JSON form returns early and has no count line; the text form ends with the number of
    // groups, e.g. "0 groups of duplicates" when none are found.
    if (args.has(QStringLiteral("--json"))) {
        QJsonArray array;
        for (const DuplicateGroup& group : groups) {
            QJsonArray elements;
            for (const TreeNode* node : group.nodes)
                elements.append(ControlRecords::nodePath(node));
            array.append(QJsonObject{{QStringLiteral("reason"), group.reason}, {QStringLiteral("elements"), elements}});
        }
        printOut(QJsonDocument(array).toJson(QJsonDocument::Indented));
        return Success;
    }
    QString text;
    for (const DuplicateGroup& group : groups) {
        text += group.reason + QLatin1Char('\n');
        for (const TreeNode* node : group.nodes)
            text += QStringLiteral("  ") + ControlRecords::nodePath(node) + QLatin1Char('\n');
    }
    text += QStringLiteral("%1 groups of duplicates\n").arg(groups.size());
    printOut(text);
    return Success;
}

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
    // Same choice of branches as branchesOf: the last --branch path, or every root in row order.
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
        // writeTable returns the number of client rows written to OUT; an Error from it ends with
        // BadFile.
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
    // Same choice of group as targetGroup: the --group node or the first root, refusing a node
    // that is not a group.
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
    // The reader is held in an optional so it can be built inside the try and used after it; a
    // table that cannot be read ends with BadFile.
    std::optional<CsvReader> reader;
    try {
        reader.emplace(CsvReader::fromFile(args.positional[1]));
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    // Columns are mapped automatically from the header unless --map is given; all --map values are
    // joined with commas into one mapping text, so --map a=b --map c=d reads as a=b,c=d.
    ImportSchema schema = ImportSchema::automatic(reader->header());
    if (args.has(QStringLiteral("--map"))) {
        try {
            schema =
                ImportSchema::fromMapText(reader->header(), args.all(QStringLiteral("--map")).join(QLatin1Char(',')));
        } catch (const Error& error) {
            // A mapping that does not fit the header is a usage error, not a file error.
            printError(QStringLiteral("--map: ") + error.message());
            return Usage;
        }
    }
    // Unlike import-vcard, the key is checked only after the table and the mapping have been read.
    const auto key = matchKeyOf(args);
    if (!key)
        return Usage;
    // With a match key, the importTable overload that takes it returns a Summary printed through
    // text(); with MatchKey::None, the overload without a key returns the number of clients it
    // made.
    if (*key != ClientIntake::MatchKey::None) {
        const ClientIntake::Summary summary = CsvImport::importTable(catalog, group, *reader, schema, *key, host.now());
        if (const int saved = saveImported(session, args.positional[2]); saved != Success)
            return saved;
        printOut(QStringLiteral("rows imported into \"%1\": %2\n").arg(group->text(), summary.text()));
        return Success;
    }
    const int made = CsvImport::importTable(catalog, group, *reader, schema, host.now());
    if (const int saved = saveImported(session, args.positional[2]); saved != Success)
        return saved;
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
    // The report starts at the first root unless --element names a node; the two failure messages
    // tell an unknown path from a catalog with no elements.
    const TreeNode* node = catalog.tree().firstRoot();
    const QString path = args.value(QStringLiteral("--element"));
    if (args.has(QStringLiteral("--element")))
        node = findElement(catalog, path);
    if (!node) {
        printError(args.has(QStringLiteral("--element")) ? QStringLiteral("no element at \"%1\"").arg(path)
                                                         : QStringLiteral("the catalog has no elements"));
        return NotFound;
    }
    const QString out = args.positional[1];
    try {
        // --diagram writes a block diagram instead of the HTML report; --name and --groups-only
        // matter only with it, --branch and --attachments only without it.
        if (args.has(QStringLiteral("--diagram"))) {
            BlockDiagram::Options options;
            // The diagram's name falls back to BlockDiagram's default for the node's record when
            // --name is absent.
            options.name = args.value(QStringLiteral("--name"), BlockDiagram::defaultName(catalog.recordOf(node)));
            options.groupsOnly = args.has(QStringLiteral("--groups-only"));
            const QStringList missing = BlockDiagram::write(catalog, node, options, out);
            // Missing line pictures are reported on stderr, but the verb still prints its success
            // line and returns Success.
            if (!missing.isEmpty())
                printError(QStringLiteral("line pictures not found: %1").arg(missing.join(QStringLiteral(", "))));
        } else {
            HtmlReport::Options options;
            // Here --branch is a flag, not a path as in the other exchange verbs.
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
    // --json is a flag only for duplicates; report lists --branch among its flags, while
    // export-csv, export-vcard and duplicates take --branch as a value option.
    return {
        {"export-csv", "FILE OUT [--code C] [--branch PATH]", {code, QStringLiteral("--branch")}, {}, runExportCsv},
        {"import-csv",
         "FILE TABLE OUT [--code C] [--group PATH] [--map \"column=field,...\"] [--match code|email|phone]",
         {code, QStringLiteral("--group"), QStringLiteral("--map"), QStringLiteral("--match")},
         {},
         runImportCsv},
        {"report",
         "FILE OUT.htm [--code C] [--element PATH] [--branch] [--attachments] [--diagram [--name TEXT] "
         "[--groups-only]]",
         {code, QStringLiteral("--element"), QStringLiteral("--name")},
         {QStringLiteral("--branch"), QStringLiteral("--attachments"), QStringLiteral("--diagram"),
          QStringLiteral("--groups-only")},
         runReport},
        {"import-vcard",
         "FILE VCF OUT [--code C] [--group PATH] [--match code|email|phone]",
         {code, QStringLiteral("--group"), QStringLiteral("--match")},
         {},
         runImportVcard},
        {"export-vcard",
         "FILE OUT.vcf [--code C] [--branch PATH] [--version 3.0|4.0]",
         {code, QStringLiteral("--branch"), QStringLiteral("--version")},
         {},
         runExportVcard},
        {"duplicates",
         "FILE [--code C] [--branch PATH] [--json]",
         {code, QStringLiteral("--branch")},
         {QStringLiteral("--json")},
         runDuplicates},
    };
}

} // namespace corvane::cli
