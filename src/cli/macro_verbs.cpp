// The macro verbs of corvane-cli: a Quillon run over a catalog file.
#include "catalog/session.h"
#include "cli_host.h"
#include "cli_support.h"
#include "macro/address_resolver.h"
#include "macro/quillon_interpreter.h"
#include "platform/error.h"

#include <QFile>

namespace corvane::cli {
namespace {

int runMacro(const Arguments& args)
{
    const QString textOption = QStringLiteral("--macro");
    const QString fileOption = QStringLiteral("--macro-file");
    // --macro and --macro-file together are refused, as is anything but exactly one FILE.
    if (args.positional.size() != 1 || (args.has(textOption) && args.has(fileOption)))
        return Usage;
    CliHost host;
    // --allow-files is set on the host before the Session is built from it.
    host.setAllowActions(args.has(QStringLiteral("--allow-files")));
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    Catalog& catalog = session.catalog();

    // The run starts with the first root selected, or with the --select node; the selection is
    // made before the interpreter is created.
    TreeNode* start = catalog.tree().firstRoot();
    if (args.has(QStringLiteral("--select"))) {
        const QString path = args.value(QStringLiteral("--select"));
        start = findElement(catalog, path);
        if (!start) {
            printError(QStringLiteral("Элемент не найден: ") + path);
            return NotFound;
        }
    }
    catalog.tree().select(start);

    std::optional<QByteArray> text;
    // Macro text comes from --macro as UTF-8 or from the file's raw bytes; with neither, run() is
    // called without text.
    if (args.has(textOption))
        text = args.value(textOption).toUtf8();
    if (args.has(fileOption)) {
        QFile file(args.value(fileOption));
        if (!file.open(QIODevice::ReadOnly)) {
            printError(QStringLiteral("Не удалось прочитать файл %1: %2").arg(file.fileName(), file.errorString()));
            return BadFile;
        }
        text = file.readAll();
    }

    QuillonInterpreter quillon(session);
    const RunOutcome outcome = text ? quillon.runText(*text) : quillon.run();
    // The run's message is printed whether or not the run failed.
    printOut(outcome.message + QLatin1Char('\n'));

    // What the run committed before an error stays, as in the window.
    if (args.has(QStringLiteral("--out"))) {
        try {
            // The tree is saved to --out even after a failed run; a save error then gives BadFile
            // in place of MacroError.
            session.saveCatalogFile(args.value(QStringLiteral("--out")), StreamRange::Tree);
        } catch (const Error& error) {
            printError(error.message());
            return BadFile;
        }
    }
    // Without a save error, the exit code reflects only the run: MacroError when it failed.
    return outcome.failed ? MacroError : Success;
}

} // namespace

std::vector<Verb> macroVerbs()
{
    return {
        {"run",
         "FILE [--code CODE] [--select PATH] [--macro TEXT | --macro-file F] [--out OUT] [--allow-files]",
         {QStringLiteral("--code"), QStringLiteral("--select"), QStringLiteral("--macro"),
          QStringLiteral("--macro-file"), QStringLiteral("--out")},
         {QStringLiteral("--allow-files")},
         runMacro},
    };
}

} // namespace corvane::cli
