/*
 * Turns the header lists built into the program as resources into one lookup from normalized
 * header to card field. entries opens one list's resource and parse turns its "header -> field"
 * lines into entries. lookup merges the lists in the order orderedSources gives, once per run, so
 * fieldOf is a single hash search after the first call.
 */
#include "known_headers.h"

#include "import_schema.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QHash>

// This sits outside the namespace because Q_INIT_RESOURCE cannot be used inside one. It registers
// the compiled-in resource data so that the ":/corvane/import/" files can be opened.
static void initImportMaps()
{
    Q_INIT_RESOURCE(import_maps);
}

namespace corvane {

namespace {

const QString kFolder = QStringLiteral(":/corvane/import/");

// Our own export first: its headers decide where the lists overlap.
const QStringList& orderedSources()
{
    static const QStringList sources = {QStringLiteral("corvane"), QStringLiteral("outlook"), QStringLiteral("google"),
                                        QStringLiteral("thunderbird")};
    return sources;
}

const QHash<QString, int>& lookup()
{
    // The table is built on the first call only, and later calls share it. Each header goes in
    // normalized, so fieldOf finds it however its case, outer spaces or "ё" differ.
    static const QHash<QString, int> table = [] {
        QHash<QString, int> map;
        for (const QString& source : orderedSources()) {
            for (const KnownHeaders::Entry& entry : KnownHeaders::entries(source))
                map.insert(KnownHeaders::normalized(entry.header), entry.field);
        }
        return map;
    }();
    return table;
}

} // namespace

QString KnownHeaders::normalized(const QString& header)
{
    // Example: "  Ёлка " trims to "Ёлка", lowers to "ёлка" and becomes "елка". Inner spaces stay,
    // so "E-mail  2" and "E-mail 2" remain different.
    QString text = header.trimmed().toLower();
    text.replace(QChar(0x0451), QChar(0x0435));
    return text;
}

std::optional<int> KnownHeaders::fieldOf(const QString& header)
{
    const auto& table = lookup();
    const auto found = table.constFind(normalized(header));
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

QStringList KnownHeaders::sources()
{
    return orderedSources();
}

std::vector<KnownHeaders::Entry> KnownHeaders::entries(const QString& source)
{
    initImportMaps();
    QFile file(kFolder + source + QStringLiteral(".map"));
    // A list missing from the resources gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        return parse(QString::fromUtf8(file.readAll()));
    } catch (const Error&) {
        // A damaged list costs its automatic mapping, never the import.
        return {};
    }
}

std::vector<KnownHeaders::Entry> KnownHeaders::parse(const QString& text)
{
    std::vector<Entry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The last "->" splits the line, so a header may itself hold "->": "A->B -> 12" gives
        // header "A->B" and field 12. A line with nothing before the arrow, or with a field
        // outside 0..57, throws.
        const qsizetype arrow = line.lastIndexOf(QStringLiteral("->"));
        bool number = false;
        const int field = arrow > 0 ? line.mid(arrow + 2).trimmed().toInt(&number) : 0;
        if (!number || field < 0 || field >= ImportSchema::kFieldItemCount)
            throw Error(QStringLiteral("строка %1: ожидается \"заголовок -> номер поля\"").arg(i + 1));
        // The header keeps its inner spaces: our own export has double ones.
        QString header = lines[i].left(lines[i].lastIndexOf(QStringLiteral("->")));
        entries.push_back({header.trimmed(), field});
    }
    return entries;
}

} // namespace corvane
