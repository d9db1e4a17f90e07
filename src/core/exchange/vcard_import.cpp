#include "vcard_import.h"

#include "catalog/catalog.h"
#include "platform/error.h"
#include "vcard_mapping.h"

#include <QFile>
#include <QHash>
#include <optional>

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

// What a property name stands for, worked out once per name.
struct NameKind
{
    enum Kind { Mapped, FormattedName, Note, Categories, Photo, Generic, Producer } kind = Mapped;
    int line = 0;                                         // Generic: the card line
    const std::vector<const RowGroup*>* groups = nullptr; // Mapped: nullptr for a name no row knows
};

NameKind kindOf(const QByteArray& name)
{
    NameKind made;
    if (name == "FN")
        made.kind = NameKind::FormattedName;
    else if (name == "NOTE")
        made.kind = NameKind::Note;
    else if (name == "CATEGORIES")
        made.kind = NameKind::Categories;
    else if (name == "PHOTO")
        made.kind = NameKind::Photo;
    else if ((made.line = VcardMapping::genericLine(name)) > 0)
        made.kind = NameKind::Generic;
    else if (name == "PRODID")
        made.kind = NameKind::Producer;
    else if (const auto found = groupsByName().constFind(name); found != groupsByName().constEnd())
        made.groups = &found.value();
    return made;
}

// The reader shares one copy of each property name among all cards, so a
// name is known again by its bytes' address; the slot holds a reference, so
// the address cannot be reused by another name while it is remembered.
class NameKinds
{
public:
    const NameKind& of(const QByteArray& name)
    {
        const quintptr address = quintptr(name.constData());
        const std::size_t at = ((address >> 4) ^ (address >> 12)) % slots_.size();
        Slot& first = slots_[at];
        Slot& second = slots_[(at + 1) % slots_.size()];
        for (const Slot* slot : {&first, &second}) {
            if (slot->name.constData() == name.constData() && slot->name.size() == name.size() && !name.isNull())
                return slot->kind;
        }
        Slot& slot = first.name.isNull() ? first : second;
        slot.name = name;
        slot.kind = kindOf(name);
        return slot.kind;
    }

private:
    struct Slot
    {
        QByteArray name;
        NameKind kind;
    };
    std::array<Slot, 256> slots_;
};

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
bool readPhoto(const VcardProperty& property, QByteArray& photo, QString& suffix)
{
    if (property.isBinary) {
        const QString type = property.parameter("TYPE").isEmpty() && !property.types.isEmpty()
                                 ? property.types.first()
                                 : property.parameter("TYPE");
        photo = property.binary;
        suffix = suffixOfMediaType(type);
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
    photo = std::move(*bytes);
    suffix = suffixOfMediaType(head.left(head.size() - 7));
    return true;
}

// A client being filled from a card, its lines held as text.
struct TextCard
{
    IncomingClient& client;
    QString formattedName;
    QStringList kept;

    bool empty(int line) const { return client.fields[std::size_t(line)].isEmpty(); }
    void set(int line, const QString& value) { client.fields[std::size_t(line)] = value; }
    QStringList& additional() { return client.additional; }
    bool hasPhoto() const { return !client.photo.isEmpty(); }
    bool takePhoto(const VcardProperty& property) { return readPhoto(property, client.photo, client.photoSuffix); }
};

// Puts the property through the first group of rows that takes it; false
// when none does (the card lines are taken, or no row names it).
template <typename Card> bool map(const VcardProperty& property, const NameKind& kind, Card& card)
{
    if (!kind.groups)
        return false;
    const auto& rows = VcardMapping::rows();
    for (const RowGroup* found : *kind.groups) {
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
                if (line > 0 && card.empty(line)) {
                    card.set(line, value);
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
                if (!card.empty(rows[r].lines[0]))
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
                        card.set(rows[r].lines[0], oneLine(parts.at(c)));
                }
                return true;
            }
        }
    }
    return false;
}

// One property of a card taken in, its value held as text.
template <typename Card> void takeProperty(const VcardProperty& property, const NameKind& kind, Card& card)
{
    bool taken = true;
    switch (kind.kind) {
    case NameKind::FormattedName:
        if (card.formattedName.isEmpty())
            card.formattedName = oneLine(VcardReader::unescape(property.value)).trimmed();
        else
            taken = false;
        break;
    case NameKind::Note: {
        const QString text = VcardReader::unescape(property.value);
        if (property.parameter(VcardMapping::kNoteFieldParameter) == QString::number(VcardMapping::kNoteField) &&
            card.empty(VcardMapping::kNoteField)) {
            card.set(VcardMapping::kNoteField, oneLine(text));
        } else {
            QString normalised = text;
            normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"))
                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
            card.additional().append(normalised.split(QLatin1Char('\n')));
        }
        break;
    }
    case NameKind::Categories:
        card.additional().append(
            VcardMapping::kCategoriesPrefix +
            oneLine(VcardReader::split(property.value, QLatin1Char(',')).join(QStringLiteral(", "))));
        break;
    case NameKind::Photo:
        taken = !card.hasPhoto() && card.takePhoto(property);
        break;
    case NameKind::Generic:
        taken = card.empty(kind.line);
        if (taken)
            card.set(kind.line, oneLine(unescaped(property.value)));
        break;
    case NameKind::Producer:
        // Who wrote the file is no part of the client.
        break;
    case NameKind::Mapped:
        taken = map(property, kind, card);
        break;
    }
    if (!taken) {
        QString line = property.contentLine();
        line.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QString());
        card.kept.append(VcardMapping::kKeptPrefix + line);
    }
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The same for a card whose values are still the file's UTF-8 bytes: the
// card lines are filled with views into the file, or into the card's own
// room where a value had escapes to resolve, and go into the record as they
// are. What is rare on a card (names, notes, dates, photos, properties kept
// as lines) is taken as text, the way TextCard takes it.
class ByteCard
{
public:
    void begin(const VcardCard& card)
    {
        client_.fields.fill(QByteArrayView());
        client_.additional.clear();
        client_.name.clear();
        client_.photo.clear();
        client_.photoSuffix.clear();
        formattedName.clear();
        kept.clear();
        held_.clear();
        // Resolving escapes never lengthens a value, so the room for them is
        // made once and views into it stay valid for the whole card.
        std::size_t room = 0;
        for (const VcardProperty& property : card.properties)
            room += std::size_t(property.utf8.size());
        if (room_.size() < room)
            room_.resize(std::max(room, 2 * room_.size()));
        used_ = 0;
    }

    void take(const VcardProperty& property, const NameKind& kind)
    {
        if (property.inUtf8) {
            if (takeInPlace(property, kind))
                return;
            VcardProperty asText = property;
            asText.value = property.text();
            asText.inUtf8 = false;
            asText.utf8 = {};
            takeProperty(asText, kind, *this);
            return;
        }
        takeProperty(property, kind, *this);
    }

    const IncomingClientBytes& finish()
    {
        client_.additional.append(kept);
        const bool named = !empty(1) || !empty(2) || !empty(3);
        if (!named)
            client_.name = formattedName;
        return client_;
    }

    // For takeProperty.
    QString formattedName;
    QStringList kept;
    bool empty(int line) const { return client_.fields[std::size_t(line)].isEmpty(); }
    void set(int line, const QString& value)
    {
        held_.push_back(value.toUtf8());
        client_.fields[std::size_t(line)] = held_.back();
    }
    QStringList& additional() { return client_.additional; }
    bool hasPhoto() const { return !client_.photo.isEmpty(); }
    bool takePhoto(const VcardProperty& property) { return readPhoto(property, client_.photo, client_.photoSuffix); }

private:
    // True when the property was taken (or kept as a line) here; false for
    // one that must be taken as text, before anything of it was written.
    bool takeInPlace(const VcardProperty& property, const NameKind& kind)
    {
        bool taken;
        if (kind.kind == NameKind::Generic) {
            taken = empty(kind.line);
            if (taken)
                client_.fields[std::size_t(kind.line)] = resolved(property.utf8);
        } else if (kind.kind == NameKind::Mapped && kind.groups) {
            const int result = mapInPlace(property, kind);
            if (result < 0)
                return false;
            taken = result > 0;
        } else {
            return false;
        }
        if (!taken) {
            QString line = property.contentLine();
            line.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QString());
            kept.append(VcardMapping::kKeptPrefix + line);
        }
        return true;
    }

    // map() on the bytes: 1 taken, 0 not taken, -1 a row of dates or ids,
    // which are read as text.
    int mapInPlace(const VcardProperty& property, const NameKind& kind)
    {
        const auto& rows = VcardMapping::rows();
        std::optional<QByteArrayView> whole; // resolved once, however many rows are tried
        for (const RowGroup* found : *kind.groups) {
            const RowGroup& group = *found;
            if (!typesSelect(group.types, property))
                continue;
            const std::size_t i = group.begin;
            const std::size_t end = group.end;
            if (rows[i].component < 0) {
                const VcardMapping::Row& row = rows[i];
                if (row.value != VcardMapping::Value::Text)
                    return -1;
                if (!whole)
                    whole = resolved(property.utf8);
                QByteArrayView value = *whole;
                if (property.name == "TEL" && value.size() >= 4 && (value[0] | 0x20) == 't' &&
                    (value[1] | 0x20) == 'e' && (value[2] | 0x20) == 'l' && value[3] == ':')
                    value = value.sliced(4);
                if (value.isEmpty())
                    return 1;
                for (const int line : row.lines) {
                    if (line > 0 && empty(line)) {
                        client_.fields[std::size_t(line)] = value;
                        return 1;
                    }
                }
            } else {
                // The components, cut at the separators no backslash escapes.
                std::array<QByteArrayView, 8> parts;
                qsizetype count = 0;
                const QByteArrayView value = property.utf8;
                qsizetype start = 0;
                for (qsizetype at = 0; at < value.size(); ++at) {
                    if (value[at] == '\\') {
                        ++at;
                    } else if (value[at] == ';') {
                        if (count == qsizetype(parts.size()) - 1)
                            return -1; // more components than a card has: as text
                        parts[std::size_t(count++)] = value.sliced(start, at - start);
                        start = at + 1;
                    }
                }
                parts[std::size_t(count++)] = value.sliced(std::min(start, value.size()));
                bool free = true;
                bool any = false;
                for (std::size_t r = i; r < end; ++r) {
                    const int c = rows[r].component;
                    if (c >= count || parts[std::size_t(c)].isEmpty())
                        continue;
                    any = true;
                    if (!empty(rows[r].lines[0]))
                        free = false;
                }
                for (qsizetype c = 0; c < count; ++c) {
                    bool named = false;
                    for (std::size_t r = i; r < end; ++r)
                        named = named || rows[r].component == c;
                    if (!named && !isBlank(resolved(parts[std::size_t(c)])))
                        return 0;
                }
                if (!any)
                    return 1;
                if (free) {
                    for (std::size_t r = i; r < end; ++r) {
                        const int c = rows[r].component;
                        if (c < count)
                            client_.fields[std::size_t(rows[r].lines[0])] = resolved(parts[std::size_t(c)]);
                    }
                    return 1;
                }
            }
        }
        return 0;
    }

    // The value with its escapes resolved and on one line: an escaped line
    // break becomes a space, as a card line never breaks.
    QByteArrayView resolved(QByteArrayView raw)
    {
        if (!raw.contains('\\'))
            return raw;
        if (used_ + std::size_t(raw.size()) > room_.size()) {
            // A value resolved more than once (rows tried in turn) may
            // outgrow the room: it gets its own bytes.
            held_.push_back(QByteArray(raw.size(), Qt::Uninitialized));
            char* out = held_.back().data();
            const qsizetype size = raw.size();
            for (qsizetype i = 0; i < size; ++i) {
                const char c = raw[i];
                if (c == '\\' && i + 1 < size) {
                    const char next = raw[++i];
                    *out++ = next == 'n' || next == 'N' ? ' ' : next;
                } else {
                    *out++ = c;
                }
            }
            return QByteArrayView(held_.back().constData(), out - held_.back().constData());
        }
        char* const begin = room_.data() + used_;
        char* out = begin;
        const qsizetype size = raw.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char c = raw[i];
            if (c == '\\' && i + 1 < size) {
                const char next = raw[++i];
                *out++ = next == 'n' || next == 'N' ? ' ' : next;
            } else {
                *out++ = c;
            }
        }
        used_ += std::size_t(out - begin);
        return QByteArrayView(begin, out - begin);
    }

    // Blank as text: only white space, Unicode's included.
    static bool isBlank(QByteArrayView text)
    {
        for (const char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80)
                return QString::fromUtf8(text).trimmed().isEmpty();
            if (!isAsciiSpace(c))
                return false;
        }
        return true;
    }

    IncomingClientBytes client_;
    std::vector<QByteArray> held_; // lines taken as text, in UTF-8
    std::vector<char> room_;       // values whose escapes were resolved
    std::size_t used_ = 0;
};

} // namespace

IncomingClient VcardImport::toClient(const VcardCard& card)
{
    IncomingClient client;
    TextCard text{client, {}, {}};
    for (const VcardProperty& property : card.properties) {
        if (property.inUtf8) {
            VcardProperty asText = property;
            asText.value = property.text();
            asText.inUtf8 = false;
            takeProperty(asText, kindOf(property.name), text);
        } else {
            takeProperty(property, kindOf(property.name), text);
        }
    }
    client.additional.append(text.kept);
    const bool named = !client.fields[1].isEmpty() || !client.fields[2].isEmpty() || !client.fields[3].isEmpty();
    if (!named)
        client.name = text.formattedName;
    return client;
}

ClientIntake::Summary VcardImport::importFile(Catalog& catalog, TreeNode* group, const QString& path,
                                              ClientIntake::MatchKey key, const QDateTime& now, int* cards,
                                              const std::function<void()>& beforeChange)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString()));
    try {
        return importBytes(catalog, group, file.readAll(), key, now, cards, beforeChange);
    } catch (const Error& error) {
        throw error.withContext(path);
    }
}

ClientIntake::Summary VcardImport::importBytes(Catalog& catalog, TreeNode* group, const QByteArray& bytes,
                                               ClientIntake::MatchKey key, const QDateTime& now, int* cards,
                                               const std::function<void()>& beforeChange)
{
    // Every card becomes a client before the catalog is touched: a broken
    // card further on throws while nothing has changed yet.
    if (key != ClientIntake::MatchKey::None) {
        std::vector<IncomingClient> clients;
        VcardReader::forEachCard(bytes, [&](VcardCard& card) { clients.push_back(toClient(card)); });
        if (cards)
            *cards = int(clients.size());
        if (beforeChange)
            beforeChange();
        return takeClients(catalog, group, clients, key, now);
    }
    // Without matching each card goes straight to its record's form, its
    // values taken from the file's bytes where they need no decoding, which
    // holds a large file's clients in a fraction of the memory.
    ClientIntake intake(catalog, group, key, now);
    std::vector<ClientIntake::Prepared> prepared;
    int number = 0;
    ByteCard card;
    NameKinds kinds;
    VcardReader::forEachCardInPlace(bytes, [&](VcardCard& read) {
        card.begin(read);
        for (const VcardProperty& property : read.properties)
            card.take(property, kinds.of(property.name));
        prepared.push_back(intake.prepareNew(card.finish(), ++number));
    });
    if (cards)
        *cards = number;
    if (beforeChange)
        beforeChange();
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
