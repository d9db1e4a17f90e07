// The control verbs of corvane-cli: the works control view, the parameters,
// a pass by its registration code and the attribute search, as data for
// scripts and turnstiles without a window. They only read the file; `pass
// --log OUT` writes the catalog with the access logged to OUT.
#include "catalog/session.h"
#include "cli_host.h"
#include "cli_support.h"
#include "control/associative_attribute.h"
#include "control/control_records.h"
#include "control/electronic_pass.h"
#include "control/parameter_attachment.h"
#include "control/planned_work.h"
#include "control/works_view.h"
#include "platform/error.h"
#include "platform/regional.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvane::cli {
namespace {

// Maps a record's refId to the path of the node that owns it through the owner index; a record
// with no entry gets an empty string, which both the JSON and the table print as is.
QString ownerPath(const ControlRecords::OwnerIndex& owners, qint64 refId)
{
    const auto found = owners.find(refId);
    return found == owners.end() ? QString() : ControlRecords::nodePath(found->second);
}

// A table for people: columns padded to their widest cell.
QString table(const QStringList& header, const QList<QStringList>& rows)
{
    // Each column starts at its header's length and widens to its longest cell, e.g. a header of 6
    // characters over cells of 4 and 9 characters gives a width of 9; sizes count UTF-16 units.
    QList<int> widths;
    for (const QString& title : header)
        widths << int(title.size());
    for (const QStringList& row : rows) {
        for (int c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], int(row[c].size()));
    }
    QString text;
    // Every cell but the last is padded to its column width and the cells are joined with two
    // spaces, so the last column carries no trailing blanks.
    const auto line = [&](const QStringList& cells) {
        QStringList padded;
        for (int c = 0; c < cells.size(); ++c)
            padded << (c + 1 < cells.size() ? cells[c].leftJustified(widths[c]) : cells[c]);
        text += padded.join(QStringLiteral("  ")) + QLatin1Char('\n');
    };
    line(header);
    for (const QStringList& row : rows)
        line(row);
    return text;
}

// Texts with line breaks stay on one line of the table.
QString cell(QString text)
{
    // Windows line ends are replaced first, so "a\r\nb" becomes "a b" with one space, not two; a
    // lone "\n" then also becomes a space, while a bare "\r" stays.
    return text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString yesNo(bool value)
{
    // Russian yes and no, to match the Russian table headers; the JSON output keeps real booleans
    // instead.
    return value ? QStringLiteral("да") : QStringLiteral("нет");
}

int runWorks(const Arguments& args)
{
    // Exactly one positional FILE; anything else returns Usage, and main then prints the usage
    // text.
    if (args.positional.size() != 1)
        return Usage;
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    const Catalog& catalog = session.catalog();
    // Built once before the loop and reused for every row's owner lookup.
    const ControlRecords::OwnerIndex owners = ControlRecords::ownerIndex(catalog);
    QJsonArray array;
    QList<QStringList> rows;
    // WorksView::rows decides which records appear and whether each counts as controlled;
    // row.record indexes the catalog table.
    for (const WorksView::Row& row : WorksView::rows(catalog.table())) {
        const Tos& record = catalog.table()[row.record];
        QString start, end;
        try {
            const PlannedWork::Content content = PlannedWork::read(record);
            start = content.start;
            end = content.end;
        } catch (const Error&) {
            // An active work with a state that reads has at least that; the
            // dates of a damaged payload stay empty, as the view skips nothing else.
        }
        const QString owner = ownerPath(owners, record.refId);
        QJsonObject object;
        object[QStringLiteral("title")] = record.name;
        object[QStringLiteral("owner")] = owner;
        object[QStringLiteral("start")] = start;
        object[QStringLiteral("end")] = end;
        object[QStringLiteral("controlled")] = row.controlled;
        array.append(object);
        // Both outputs get the same values; only the table flattens line breaks, while JSON keeps
        // the texts unchanged.
        rows << QStringList{cell(record.name), owner, cell(start), cell(end), yesNo(row.controlled)};
    }
    // --json prints an indented JSON array with one object per row; otherwise a padded table under
    // a header line.
    if (args.has(QStringLiteral("--json")))
        printOut(QJsonDocument(array).toJson(QJsonDocument::Indented));
    else
        printOut(table({QStringLiteral("Работа"), QStringLiteral("Владелец"), QStringLiteral("Начало"),
                        QStringLiteral("Окончание"), QStringLiteral("Проконтролирована")},
                       rows));
    return Success;
}

int runParameters(const Arguments& args)
{
    if (args.positional.size() != 1)
        return Usage;
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    const Catalog& catalog = session.catalog();
    const ElementTable& records = catalog.table();
    const ControlRecords::OwnerIndex owners = ControlRecords::ownerIndex(catalog);
    QJsonArray array;
    QList<QStringList> rows;
    // The element table is walked by 1-based index, from 1 to count inclusive, and only records of
    // kind Parameter are kept.
    for (int i = 1; i <= records.count(); ++i) {
        const Tos& record = records[i];
        if (record.kind != kind::Parameter)
            continue;
        ParameterAttachment::Content content;
        try {
            content = ParameterAttachment::read(record);
        } catch (const Error& error) {
            printError(QStringLiteral("параметр \"%1\" пропущен: %2").arg(record.name, error.message()));
            continue;
        }
        // The result of outOfRange on the value and bounds as read becomes both the out_of_range
        // field and the last table column.
        const bool out = ParameterAttachment::outOfRange(content.value, content.lower, content.upper);
        const QString owner = ownerPath(owners, record.refId);
        QJsonObject object;
        object[QStringLiteral("title")] = record.name;
        object[QStringLiteral("owner")] = owner;
        object[QStringLiteral("value")] = content.value;
        object[QStringLiteral("lower")] = content.lower;
        object[QStringLiteral("upper")] = content.upper;
        object[QStringLiteral("out_of_range")] = out;
        array.append(object);
        rows << QStringList{cell(record.name),   owner,     cell(content.value), cell(content.lower),
                            cell(content.upper), yesNo(out)};
    }
    if (args.has(QStringLiteral("--json")))
        printOut(QJsonDocument(array).toJson(QJsonDocument::Indented));
    else
        printOut(table({QStringLiteral("Параметр"), QStringLiteral("Владелец"), QStringLiteral("Значение"),
                        QStringLiteral("Нижнее"), QStringLiteral("Верхнее"), QStringLiteral("Вне пределов")},
                       rows));
    return Success;
}

int runPass(const Arguments& args)
{
    if (args.positional.size() != 2)
        return Usage;
    // The registration code is parsed before the file is opened, so a non-numeric CODE fails with
    // Usage without reading the catalog.
    const std::optional<qint32> code = ElectronicPass::parseCode(args.positional[1]);
    if (!code) {
        printError(QStringLiteral("код регистрации \"%1\" не является числом").arg(args.positional[1]));
        return Usage;
    }
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    Catalog& catalog = session.catalog();
    // findByCode gives the table index of the pass, zero meaning none was found, which ends the
    // run with NotFound.
    const int index = ElectronicPass::findByCode(catalog, *code);
    if (!index) {
        printError(QStringLiteral("электронный пропуск с кодом %1 не найден").arg(*code));
        return NotFound;
    }
    ElectronicPass::Content content;
    try {
        // With --log the access is first logged into the in-memory catalog, with the host's
        // current time in the regional format, and the whole tree is then saved to the --log path.
        if (args.has(QStringLiteral("--log"))) {
            ElectronicPass::logAccess(catalog, index, Regional::formatDateTime(host.now()));
            session.saveCatalogFile(args.value(QStringLiteral("--log")), StreamRange::Tree);
        }
        // The pass is read after the logging, so the output shows the record as it stands once the
        // access is logged; an Error from logging, saving or reading all ends with BadFile.
        content = ElectronicPass::read(catalog.table()[index]);
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    const Tos& record = catalog.table()[index];
    const QString owner = ownerPath(ControlRecords::ownerIndex(catalog), record.refId);
    if (args.has(QStringLiteral("--json"))) {
        QJsonObject object;
        object[QStringLiteral("title")] = record.name;
        object[QStringLiteral("owner")] = owner;
        // The code printed is the one parsed from the command line, widened to qint64 for the JSON
        // value.
        object[QStringLiteral("code")] = qint64(*code);
        object[QStringLiteral("identification")] = content.identification;
        object[QStringLiteral("document")] = content.document;
        object[QStringLiteral("blocked")] = content.blocked;
        object[QStringLiteral("registered")] = content.registered;
        object[QStringLiteral("changed")] = content.changed;
        // The journal appears only in JSON; the table shows a single row with the other fields.
        object[QStringLiteral("journal")] = content.journal;
        printOut(QJsonDocument(object).toJson(QJsonDocument::Indented));
    } else {
        printOut(table({QStringLiteral("Пропуск"), QStringLiteral("Владелец"), QStringLiteral("Идентификация"),
                        QStringLiteral("Документ"), QStringLiteral("Блокировка"), QStringLiteral("Регистрация"),
                        QStringLiteral("Изменение")},
                       {{cell(record.name), owner, cell(content.identification), cell(content.document),
                         yesNo(content.blocked), cell(content.registered), cell(content.changed)}}));
    }
    return Success;
}

int runAttributes(const Arguments& args)
{
    // At least one --find is required besides FILE.
    if (args.positional.size() != 1 || !args.has(QStringLiteral("--find")))
        return Usage;
    QStringList keys;
    // Each --find value splits at its first '=': "color=red=dark" gives group "color" and name
    // "red=dark"; a value with no '=' stops the verb with Usage before the file is opened.
    for (const QString& tick : args.all(QStringLiteral("--find"))) {
        const qsizetype at = tick.indexOf(QLatin1Char('='));
        if (at < 0) {
            printError(QStringLiteral("--find ждёт ГРУППА=ПРИЗНАК, а получено \"%1\"").arg(tick));
            return Usage;
        }
        keys << AssociativeAttribute::key(tick.left(at), tick.mid(at + 1));
    }
    CliHost host;
    Session session(host);
    const int status = openCatalog(session, args.positional[0], args.value(QStringLiteral("--code")));
    if (status != Success)
        return status;
    // result.best is printed as the match count line, and each node in result.marked is listed by
    // its node path.
    const AssociativeAttribute::SearchResult result = AssociativeAttribute::find(session.catalog(), keys);
    QJsonArray marked;
    QString text = QStringLiteral("Совпадений: %1\n").arg(result.best);
    for (const TreeNode* node : result.marked) {
        marked.append(ControlRecords::nodePath(node));
        text += ControlRecords::nodePath(node) + QLatin1Char('\n');
    }
    if (args.has(QStringLiteral("--json"))) {
        QJsonObject object;
        object[QStringLiteral("best")] = result.best;
        object[QStringLiteral("marked")] = marked;
        printOut(QJsonDocument(object).toJson(QJsonDocument::Indented));
    } else {
        printOut(text);
    }
    return Success;
}

} // namespace

std::vector<Verb> controlVerbs()

{
    // --code is a value option of every control verb; --log and --find take values too, and --find
    // may repeat because Arguments keeps all its values.
    const QString code = QStringLiteral("--code");
    const QString json = QStringLiteral("--json");
    return {
        {"works", "FILE [--code CODE] [--json]", {code}, {json}, runWorks},
        {"parameters", "FILE [--code CODE] [--json]", {code}, {json}, runParameters},
        {"pass", "FILE CODE [--code C] [--json] [--log OUT]", {code, QStringLiteral("--log")}, {json}, runPass},
        {"attributes", "FILE --find GROUP=NAME [--find ...] [--code C] [--json]", {code, QStringLiteral("--find")},
         {json}, runAttributes},
    };
}

} // namespace corvane::cli
