#include "vcard_import.h"

#include "catalog/catalog.h"
#include "vcard_mapping.h"

namespace corvane {

namespace {

QString oneLine(QString text)
{
    // A card field never holds a line break.
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

bool typesSelect(const char* rowTypes, const VcardProperty& property)
{
    const QString wanted = QString::fromLatin1(rowTypes);
    if (wanted.isEmpty())
        return true;
    const QStringList types = wanted.split(QLatin1Char(','));
    for (const QString& type : types) {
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
    for (std::size_t i = 0; i < rows.size();) {
        // A group: the rows of one property and one set of TYPE values.
        std::size_t end = i + 1;
        while (end < rows.size() && qstrcmp(rows[end].property, rows[i].property) == 0 &&
               qstrcmp(rows[end].types, rows[i].types) == 0)
            ++end;
        if (property.name != rows[i].property || !typesSelect(rows[i].types, property)) {
            i = end;
            continue;
        }
        if (rows[i].component < 0) {
            const VcardMapping::Row& row = rows[i];
            QString value = oneLine(VcardReader::unescape(property.value));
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
        i = end;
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
                client.fields[std::size_t(line)] = oneLine(VcardReader::unescape(property.value));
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
                                              ClientIntake::MatchKey key, const QDateTime& now)
{
    return importCards(catalog, group, VcardReader::readFile(path), key, now);
}

ClientIntake::Summary VcardImport::importCards(Catalog& catalog, TreeNode* group, const std::vector<VcardCard>& cards,
                                               ClientIntake::MatchKey key, const QDateTime& now)
{
    ClientIntake intake(catalog, group, key, now);
    catalog.tree().beginUpdate();
    int number = 0;
    for (const VcardCard& card : cards)
        intake.take(toClient(card), ++number);
    catalog.tree().endUpdate();
    intake.finish();
    return intake.summary();
}

} // namespace corvane
