#include "vcard_import.h"

#include "catalog/catalog.h"
#include "platform/error.h"
#include "vcard_mapping.h"

#include <QFile>
#include <QHash>

namespace corvane {

namespace {

QString oneLine(QString text)
{
    // A card field never holds a line break.
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    return text;
}

// The unescaped value; the value itself, shared, when it holds no escape.
QString unescaped(const QString& value)
{
    return value.contains(QLatin1Char('\\')) ? VcardReader::unescape(value) : value;
}

// The mapping table cut into groups: the rows of one property and one set
// of TYPE values, in table order.
struct RowGroup
{
    QByteArray property;
    QStringList types;
    std::size_t begin;
    std::size_t end;
};

const std::vector<RowGroup>& rowGroups()
{
    static const std::vector<RowGroup> groups = [] {
        std::vector<RowGroup> made;
        const auto& rows = VcardMapping::rows();
        for (std::size_t i = 0; i < rows.size();) {
            std::size_t end = i + 1;
            while (end < rows.size() && qstrcmp(rows[end].property, rows[i].property) == 0 &&
                   qstrcmp(rows[end].types, rows[i].types) == 0)
                ++end;
            const QString types = QString::fromLatin1(rows[i].types);
            made.push_back({QByteArray(rows[i].property),
                            types.isEmpty() ? QStringList() : types.split(QLatin1Char(',')), i, end});
            i = end;
        }
        return made;
    }();
    return groups;
}

// The groups of each property name, in table order: one lookup per
// property instead of a walk through the whole table.
const QHash<QByteArray, std::vector<const RowGroup*>>& groupsByName()
{
    static const auto byName = [] {
        QHash<QByteArray, std::vector<const RowGroup*>> made;
        for (const RowGroup& group : rowGroups())
            made[group.property].push_back(&group);
        return made;
    }();
    return byName;
}

bool typesSelect(const QStringList& wanted, const VcardProperty& property)
{
    for (const QString& type : wanted) {
        if (!property.hasType(type))
            return false;
    }
    return true;
}

QString suffixOfMediaType(QString type)
{
    type = type.toLower();
    if (const qsizetype slash = type.indexOf(QLatin1Char('/')); slash >= 0)
        type = type.mid(slash + 1);
    if (type == QLatin1String("jpeg") || type == QLatin1String("jpg") || type.isEmpty())
        return QStringLiteral(".jpg");
    return QLatin1Char('.') + type;
}

// A photo property's bytes and file suffix; false when it holds no inline
// picture (a web address, say), which is then kept as a line.
bool readPhoto(const VcardProperty& property, IncomingClient& client)
{
    if (property.isBinary) {
        const QString type = property.parameter("TYPE").isEmpty() && !property.types.isEmpty()
                                 ? property.types.first()
                                 : property.parameter("TYPE");
        client.photo = property.binary;
        client.photoSuffix = suffixOfMediaType(type);
        return true;
    }
    const QString value = property.value.trimmed();
    if (!value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return false;
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    const QString head = value.mid(5, comma - 5);
    if (!head.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return false;
    auto bytes =
        QByteArray::fromBase64Encoding(value.mid(comma + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return false;
    client.photo = std::move(*bytes);
    client.photoSuffix = suffixOfMediaType(head.left(head.size() - 7));
    return true;
}

// Puts the property through the first group of rows that takes it; false
// when none does (the card lines are taken, or no row names it).
bool map(const VcardProperty& property, IncomingClient& client)
{
    const auto& rows = VcardMapping::rows();
    const auto named = groupsByName().constFind(property.name);
    if (named == groupsByName().constEnd())
        return false;
    for (const RowGroup* found : *named) {
        const RowGroup& group = *found;
        if (!typesSelect(group.types, property))
            continue;
        const std::size_t i = group.begin;
        const std::size_t end = group.end;
        if (rows[i].component < 0) {
            const VcardMapping::Row& row = rows[i];
            QString value = oneLine(unescaped(property.value));
            if (row.value == VcardMapping::Value::Date) {
                value = VcardMapping::cardDate(value.trimmed());
                if (value.isEmpty())
                    return false;
            } else if (row.value == VcardMapping::Value::Uid) {
                value = value.trimmed();
                if (value.startsWith(QLatin1String("urn:uuid:"), Qt::CaseInsensitive))
                    value = value.mid(9);
            } else if (property.name == "TEL" && value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
                value = value.mid(4);
            }
            if (value.isEmpty())
                return true;
            for (const int line : row.lines) {
                if (line > 0 && client.fields[std::size_t(line)].isEmpty()) {
                    client.fields[std::size_t(line)] = value;
                    return true;
                }
            }
        } else {
            const QStringList parts = VcardReader::split(property.value, QLatin1Char(';'));
            bool free = true;
            bool any = false;
            for (std::size_t r = i; r < end; ++r) {
                const int c = rows[r].component;
                const QString part = c < parts.size() ? parts.at(c) : QString();
                if (part.isEmpty())
                    continue;
                any = true;
                if (!client.fields[std::size_t(rows[r].lines[0])].isEmpty())
                    free = false;
            }
            // Components beyond the table (a name's prefix and suffix, more
            // units of an organisation) would be lost: the line is kept.
            for (qsizetype c = 0; c < parts.size(); ++c) {
                bool named = false;
                for (std::size_t r = i; r < end; ++r)
                    named = named || rows[r].component == c;
                if (!named && !parts.at(c).trimmed().isEmpty())
                    return false;
            }
            if (!any)
                return true;
            if (free) {
                for (std::size_t r = i; r < end; ++r) {
                    const int c = rows[r].component;
                    if (c < parts.size())
                        client.fields[std::size_t(rows[r].lines[0])] = oneLine(parts.at(c));
                }
                return true;
            }
        }
    }
    return false;
}

} // namespace

IncomingClient VcardImport::toClient(const VcardCard& card)
{
    IncomingClient client;
    QString formattedName;
    QStringList kept;
    for (const VcardProperty& property : card.properties) {
        const QByteArray& name = property.name;
        bool taken = true;
        if (name == "FN") {
            if (formattedName.isEmpty())
                formattedName = oneLine(VcardReader::unescape(property.value)).trimmed();
            else
                taken = false;
        } else if (name == "NOTE") {
            const QString text = VcardReader::unescape(property.value);
            if (property.parameter(VcardMapping::kNoteFieldParameter) == QString::number(VcardMapping::kNoteField) &&
                client.fields[VcardMapping::kNoteField].isEmpty()) {
                client.fields[VcardMapping::kNoteField] = oneLine(text);
            } else {
                QString normalised = text;
                normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"))
                    .replace(QLatin1Char('\r'), QLatin1Char('\n'));
                client.additional.append(normalised.split(QLatin1Char('\n')));
            }
        } else if (name == "CATEGORIES") {
            client.additional.append(
                VcardMapping::kCategoriesPrefix +
                oneLine(VcardReader::split(property.value, QLatin1Char(',')).join(QStringLiteral(", "))));
        } else if (name == "PHOTO") {
            taken = client.photo.isEmpty() && readPhoto(property, client);
        } else if (const int line = VcardMapping::genericLine(name)) {
            taken = client.fields[std::size_t(line)].isEmpty();
            if (taken)
                client.fields[std::size_t(line)] = oneLine(unescaped(property.value));
        } else if (name == "PRODID") {
            // Who wrote the file is no part of the client.
        } else {
            taken = map(property, client);
        }
        if (!taken) {
            QString line = property.contentLine();
            line.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QString());
            kept.append(VcardMapping::kKeptPrefix + line);
        }
    }
    client.additional.append(kept);
    const bool named = !client.fields[1].isEmpty() || !client.fields[2].isEmpty() || !client.fields[3].isEmpty();
    if (!named)
        client.name = formattedName;
    return client;
}

ClientIntake::Summary VcardImport::importFile(Catalog& catalog, TreeNode* group, const QString& path,
                                              ClientIntake::MatchKey key, const QDateTime& now, int* cards)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString()));
    try {
        return importBytes(catalog, group, file.readAll(), key, now, cards);
    } catch (const Error& error) {
        throw error.withContext(path);
    }
}

ClientIntake::Summary VcardImport::importBytes(Catalog& catalog, TreeNode* group, const QByteArray& bytes,
                                               ClientIntake::MatchKey key, const QDateTime& now, int* cards)
{
    // Every card becomes a client before the catalog is touched: a broken
    // card further on throws while nothing has changed yet.
    if (key != ClientIntake::MatchKey::None) {
        std::vector<IncomingClient> clients;
        VcardReader::forEachCard(bytes, [&](VcardCard& card) { clients.push_back(toClient(card)); });
        if (cards)
            *cards = int(clients.size());
        return takeClients(catalog, group, clients, key, now);
    }
    // Without matching each card goes straight to its record's form, which
    // holds a large file's clients in a fraction of the memory.
    ClientIntake intake(catalog, group, key, now);
    std::vector<ClientIntake::Prepared> prepared;
    int number = 0;
    VcardReader::forEachCard(bytes,
                             [&](VcardCard& card) { prepared.push_back(intake.prepareNew(toClient(card), ++number)); });
    if (cards)
        *cards = number;
    catalog.tree().beginUpdate();
    for (ClientIntake::Prepared& client : prepared)
        intake.takeNew(std::move(client));
    catalog.tree().endUpdate();
    intake.finish();
    return intake.summary();
}

ClientIntake::Summary VcardImport::importCards(Catalog& catalog, TreeNode* group, const std::vector<VcardCard>& cards,
                                               ClientIntake::MatchKey key, const QDateTime& now)
{
    std::vector<IncomingClient> clients;
    clients.reserve(cards.size());
    for (const VcardCard& card : cards)
        clients.push_back(toClient(card));
    return takeClients(catalog, group, clients, key, now);
}

ClientIntake::Summary VcardImport::takeClients(Catalog& catalog, TreeNode* group, std::vector<IncomingClient>& clients,
                                               ClientIntake::MatchKey key, const QDateTime& now)
{
    ClientIntake intake(catalog, group, key, now);
    catalog.tree().beginUpdate();
    int number = 0;
    for (IncomingClient& client : clients)
        intake.take(std::move(client), ++number);
    catalog.tree().endUpdate();
    intake.finish();
    return intake.summary();
}

} // namespace corvane
