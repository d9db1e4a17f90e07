/*
 * Takes imported clients into one catalog group. The constructor indexes existing client cards by
 * the chosen normalised key. take() strips line breaks, looks up each incoming key, and either
 * merges into the card it finds through update() or builds a new card through prepare() and
 * commit(), then indexes that card so later duplicates in the same import match it. The
 * prepareNew()/takeNew() path builds payloads without touching the catalog and never matches.
 * Every new record gets its id from nextId(), and finish() closes the import.
 */
#include "client_intake.h"

#include "cards/card_editor.h"
#include "catalog/catalog.h"
#include "catalog/images.h"
#include "client_keys.h"
#include "platform/regional.h"

#include <QSet>
#include <algorithm>
#include <cstring>

namespace corvane {

namespace {

using Fields = std::array<QString, IncomingClient::kFieldCount + 1>;

// The same number or address written another way is no change: the card
// keeps the user's own notation.
bool sameByKey(int line, const QString& incoming, const QString& stored)
{
    // Example: a stored "8 (912) 345-67-89" and an incoming "+7 912 345 67 89" both reduce to
    // "79123456789", so update() keeps the stored text. An empty key never counts as the same.
    const auto& phones = ClientKeys::kPhoneLines;
    const auto& emails = ClientKeys::kEmailLines;
    if (std::find(phones.begin(), phones.end(), line) != phones.end()) {
        const QString key = ClientKeys::phone(incoming);
        return !key.isEmpty() && key == ClientKeys::phone(stored);
    }
    if (std::find(emails.begin(), emails.end(), line) != emails.end()) {
        const QString key = ClientKeys::email(incoming);
        return !key.isEmpty() && key == ClientKeys::email(stored);
    }
    return false;
}

bool hasLineBreak(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    }
    return false;
}

// The text in UTF-8 and CR LF after it, written straight into the payload
// instead of through a converted copy per line.
void appendLine(QByteArray& payload, const QString& text)
{
    const qsizetype start = payload.size();
    // Reserves room for the worst case: three bytes per UTF-16 unit below the surrogates, plus CR
    // LF. Example: "Ан" reserves 8 bytes and keeps 6 (two 2-byte letters, then CR LF).
    payload.resize(start + text.size() * 3 + 2);
    char* out = payload.data() + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (c.isSurrogate()) {
            // Pairs and strays are left to Qt's own conversion.
            payload.truncate(start);
            payload.append(text.toUtf8());
            payload.append("\r\n");
            return;
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    *out++ = '\r';
    *out++ = '\n';
    // Cuts the unused part of the worst-case reservation.
    payload.truncate(out - payload.constData());
}

Fields fieldsOf(const QStringList& lines)
{
    Fields fields;
    // Field k comes from payload line k. Index 0, and any field past the end of a short card, stay
    // empty.
    for (int k = 1; k <= IncomingClient::kFieldCount && k < lines.size(); ++k)
        fields[std::size_t(k)] = lines.at(k);
    return fields;
}

} // namespace

QString ClientIntake::Summary::text() const
{
    return QStringLiteral("Добавлено: %1, обновлено: %2, без изменений: %3").arg(added).arg(updated).arg(unchanged);
}

QStringList ClientIntake::keyNames()
{
    return {QStringLiteral("none"), QStringLiteral("code"), QStringLiteral("email"), QStringLiteral("phone")};
}

QStringList ClientIntake::keyTitles()
{
    return {QStringLiteral("Не сопоставлять: все записи — новые клиенты"), QStringLiteral("По регистрационному коду"),
            QStringLiteral("По электронной почте"), QStringLiteral("По телефону")};
}

std::optional<ClientIntake::MatchKey> ClientIntake::keyFromName(const QString& name)
{
    // The position in keyNames() is the enum value. Example: " Email" becomes "email", which is at
    // index 2, so it gives MatchKey::Email.
    const qsizetype at = keyNames().indexOf(name.trimmed().toLower());
    if (at < 0)
        return std::nullopt;
    return MatchKey(at);
}

// The time is formatted once, as text and as UTF-8, so every card of one import carries the same
// stamp on both prepare paths.
ClientIntake::ClientIntake(Catalog& catalog, TreeNode* group, MatchKey key, const QDateTime& now)
    : catalog_(catalog), group_(group), key_(key), now_(Regional::formatDateTime(now)), nowUtf8_(now_.toUtf8())
{
    if (key_ == MatchKey::None)
        return;
    // One pass over the catalog; a client shown twice (an alias) is one.
    QSet<int> seen;
    for (TreeNode* n = catalog_.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        const int record = n->data();
        // Skips a record index outside the table. seen keeps a record that appears under several
        // nodes from being indexed more than once.
        if (!catalog_.table().isValidIndex(record) || seen.contains(record))
            continue;
        seen.insert(record);
        const Tos& tos = catalog_.table()[record];
        if (tos.kind == kind::Client && tos.payload)
            index(record, fieldsOf(CardEditor::payloadLines(*tos.payload)));
    }
}

QStringList ClientIntake::keysOf(const Fields& fields) const
{
    QStringList keys;
    auto add = [&](const QString& key) {
        if (!key.isEmpty())
            keys.append(key);
    };
    // Code gives at most one key, Email up to two and Phone up to six (one per card line in
    // ClientKeys). None gives no keys, and empty keys are dropped.
    switch (key_) {
    case MatchKey::None:
        break;
    case MatchKey::Code:
        add(ClientKeys::code(fields[CardEditor::ClientCode]));
        break;
    case MatchKey::Email:
        for (const int line : ClientKeys::kEmailLines)
            add(ClientKeys::email(fields[std::size_t(line)]));
        break;
    case MatchKey::Phone:
        for (const int line : ClientKeys::kPhoneLines)
            add(ClientKeys::phone(fields[std::size_t(line)]));
        break;
    }
    return keys;
}

void ClientIntake::index(int record, const Fields& fields)
{
    for (const QString& key : keysOf(fields))
        byKey_.insert(key, record); // a later client of the same key wins: any one will do
}

void ClientIntake::withoutLineBreaks(IncomingClient& client)
{
    for (QString& field : client.fields) {
        // CR LF is replaced before the lone characters, so "a\r\nb" becomes "a b" with a single
        // space. Each field must stay one payload line, or every following field would shift.
        if (hasLineBreak(field))
            field.replace(QLatin1String("\r\n"), QLatin1String(" "))
                .replace(QLatin1Char('\n'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
}

void ClientIntake::take(IncomingClient client, int number)
{
    withoutLineBreaks(client);
    if (key_ != MatchKey::None) {
        // Keys are tried in card-line order, and the first one found decides. The client is then
        // counted as updated or unchanged and is never added.
        for (const QString& key : keysOf(client.fields)) {
            const auto found = byKey_.constFind(key);
            if (found == byKey_.constEnd())
                continue;
            if (update(found.value(), client))
                ++summary_.updated;
            else
                ++summary_.unchanged;
            return;
        }
    }
    // add() indexes the new client, so a later row of this import with the same key updates it
    // instead of creating a second client.
    add(std::move(client), number);
}

qint64 ClientIntake::nextId()
{
    // One id from the clock and the mouse, the rest following it.
    const qint64 id = idIssued_ ? catalog_.newElementIdInSeries() : catalog_.newElementId();
    idIssued_ = true;
    return id;
}

ClientIntake::Prepared ClientIntake::prepare(IncomingClient& client, int number) const
{
    Fields& f = client.fields;
    // client.fields is filled in place. add() then indexes these filled fields, so a generated
    // registration code becomes a key too.
    if (f[CardEditor::ClientCode].isEmpty())
        f[CardEditor::ClientCode] = CardEditor::newRegistrationCode();
    if (f[CardEditor::ClientRegistered].isEmpty())
        f[CardEditor::ClientRegistered] = now_;
    if (f[CardEditor::ClientChanged].isEmpty())
        f[CardEditor::ClientChanged] = now_;
    Prepared prepared;
    prepared.name = client.name;
    if (prepared.name.isEmpty()) {
        const QString& s = f[CardEditor::Surname];
        const QString& n = f[CardEditor::FirstName];
        const QString& p = f[CardEditor::Patronymic];
        // Example: with all three name parts empty and number 12, the name is "<12>"; with only
        // the surname and first name, the name ends in a blank.
        prepared.name = s.isEmpty() && n.isEmpty() && p.isEmpty() ? QStringLiteral("<%1>").arg(number)
                                                                  : s + QLatin1Char(' ') + n + QLatin1Char(' ') + p;
    }

    // The estimate counts UTF-16 units plus CR LF for every line and the leading one. appendLine
    // still grows the buffer if a line needs more.
    qsizetype characters = 2;
    for (int k = 1; k <= IncomingClient::kFieldCount; ++k)
        characters += f[std::size_t(k)].size() + 2;
    for (const QString& line : client.additional)
        characters += line.size() + 2;
    QByteArray& payload = prepared.payload;
    payload.reserve(characters * 2); // Cyrillic takes two bytes
    payload.append("\r\n");
    for (int k = 1; k <= IncomingClient::kFieldCount; ++k)
        appendLine(payload, f[std::size_t(k)]);
    for (const QString& line : client.additional)
        appendLine(payload, line);
    prepared.photo = client.photo;
    prepared.photoSuffix = client.photoSuffix;
    return prepared;
}

ClientIntake::Prepared ClientIntake::prepareNew(IncomingClient client, int number) const
{
    withoutLineBreaks(client);
    return prepare(client, number);
}

ClientIntake::Prepared ClientIntake::prepareNew(const IncomingClientBytes& client, int number) const
{
    auto field = [&](int line) {
        return client.fields[std::size_t(line)];
    };
    // The same defaults as prepare() gives a card of text.
    QByteArray code;
    if (field(CardEditor::ClientCode).isEmpty())
        code = CardEditor::newRegistrationCode().toUtf8();
    // A missing code, registration date or change date gets the same default prepare() gives;
    // every other field is copied as it is.
    auto line = [&](int k) -> QByteArrayView {
        if (k == CardEditor::ClientCode && field(k).isEmpty())
            return code;
        if ((k == CardEditor::ClientRegistered || k == CardEditor::ClientChanged) && field(k).isEmpty())
            return nowUtf8_;
        return field(k);
    };

    Prepared prepared;
    prepared.name = client.name;
    if (prepared.name.isEmpty()) {
        const QByteArrayView s = field(CardEditor::Surname);
        const QByteArrayView n = field(CardEditor::FirstName);
        const QByteArrayView p = field(CardEditor::Patronymic);
        if (s.isEmpty() && n.isEmpty() && p.isEmpty()) {
            prepared.name = QStringLiteral("<%1>").arg(number);
        } else {
            QByteArray joined;
            joined.reserve(s.size() + n.size() + p.size() + 2);
            joined.append(s).append(' ').append(n).append(' ').append(p);
            prepared.name = QString::fromUtf8(joined);
        }
    }

    std::array<QByteArrayView, IncomingClient::kFieldCount + 1> lines;
    // fieldBytes is the exact size of the fixed part: 2 for the leading CR LF, plus each field and
    // its own CR LF. That is why the copy loop below fills it without bounds checks.
    qsizetype fieldBytes = 2;
    for (int k = 1; k <= IncomingClient::kFieldCount; ++k) {
        lines[std::size_t(k)] = line(k);
        fieldBytes += lines[std::size_t(k)].size() + 2;
    }
    qsizetype bytes = fieldBytes;
    for (const QString& text : client.additional)
        bytes += text.size() * 3 + 2;
    QByteArray& payload = prepared.payload;
    payload.reserve(bytes);
    // The lines are copied straight in: 85 appends a card would cost more
    // than the copying itself.
    payload.resize(fieldBytes);
    char* out = payload.data();
    *out++ = '\r';
    *out++ = '\n';
    for (int k = 1; k <= IncomingClient::kFieldCount; ++k) {
        const QByteArrayView text = lines[std::size_t(k)];
        // memcpy is skipped for empty views, whose data pointer may be null.
        if (!text.isEmpty())
            std::memcpy(out, text.data(), std::size_t(text.size()));
        out += text.size();
        *out++ = '\r';
        *out++ = '\n';
    }
    for (const QString& text : client.additional)
        appendLine(payload, text);
    prepared.photo = client.photo;
    prepared.photoSuffix = client.photoSuffix;
    return prepared;
}

void ClientIntake::takeNew(Prepared&& prepared)
{
    // Commits without indexing, so the client matches nothing now and nothing matches it later.
    commit(std::move(prepared));
}

int ClientIntake::commit(Prepared&& prepared)
{
    ElementTable& table = catalog_.table();
    const int index = table.newElementRecordWithId(nextId());
    Tos& record = table[index];
    record.kind = kind::Client;
    record.name = prepared.name;
    record.payload = std::move(prepared.payload);
    // Only the tree label has CR LF turned into a space; the record keeps the name as given.
    catalog_.tree().addChild(group_, QString(prepared.name).replace(QLatin1String("\r\n"), QLatin1String(" ")),
                             image::Client, index);
    attachPhoto(index, prepared.photo, prepared.photoSuffix);
    ++summary_.added;
    return index;
}

void ClientIntake::add(IncomingClient&& client, int number)
{
    const int record = commit(prepare(client, number));
    index(record, client.fields);
}

bool ClientIntake::update(int record, const IncomingClient& client)
{
    Tos& tos = catalog_.table()[record];
    QStringList lines = tos.payload ? CardEditor::payloadLines(*tos.payload) : QStringList();
    // Pads short cards so that every field index up to kFieldCount exists.
    while (lines.size() <= IncomingClient::kFieldCount)
        lines.append(QString());
    bool changed = false;
    for (int k = 1; k <= IncomingClient::kFieldCount; ++k) {
        if (k == CardEditor::ClientCode || k == CardEditor::ClientRegistered || k == CardEditor::ClientChanged)
            continue;
        const QString& incoming = client.fields[std::size_t(k)];
        // An empty incoming value never clears a field, and a value equal by key leaves the user's
        // own notation.
        if (incoming.isEmpty() || incoming == lines.at(k) || sameByKey(k, incoming, lines.at(k)))
            continue;
        {
            lines[k] = incoming;
            changed = true;
        }
    }
    // The lines after the fixed fields are the card's additional lines. An incoming line is
    // appended only when no identical line is already there.
    const QSet<QString> present(lines.begin() + IncomingClient::kFieldCount + 1, lines.end());
    for (const QString& line : client.additional) {
        if (!present.contains(line)) {
            lines.append(line);
            changed = true;
        }
    }
    // A photo counts as missing only when one came in and no Image in the record's chain holds
    // exactly the same bytes.
    bool photoMissing = !client.photo.isEmpty();
    catalog_.table().forEachInChain(record, [&](int i) {
        const Tos& attachment = catalog_.table()[i];
        if (attachment.kind == kind::Image && attachment.payload && *attachment.payload == client.photo)
            photoMissing = false;
    });
    if (!changed && !photoMissing)
        return false;
    // Only a changed card gets new change stamps and a rejoined payload; adding just a photo
    // leaves the card text as it was.
    if (changed) {
        lines[CardEditor::ClientChanged] = now_;
        lines[CardEditor::GroupChanged] = now_;
        tos.payload = CardEditor::joinLines(lines);
    }
    if (photoMissing)
        attachPhoto(record, client.photo, client.photoSuffix);
    return true;
}

void ClientIntake::attachPhoto(int record, const QByteArray& bytes, const QString& suffix)
{
    if (bytes.isEmpty())
        return;
    ElementTable& table = catalog_.table();
    const int index = table.newElementRecordWithId(nextId());
    Tos& photo = table[index];
    photo.kind = kind::Image;
    photo.name = QStringLiteral("Фото");
    // text holds the file suffix, ".jpg" when none was given.
    photo.text = suffix.isEmpty() ? QStringLiteral(".jpg") : suffix;
    photo.payload = bytes;
    int last = record;
    // Follows the next links to the end of the chain, so the photo comes after every existing
    // attachment.
    while (table[last].next > 0)
        last = table[last].next;
    table[last].next = index;
}

void ClientIntake::finish()
{
    // Only added clients change the group image. An import that added and updated nothing leaves
    // the catalog unmarked.
    if (summary_.added > 0)
        catalog_.updateGroupImage(group_);
    if (summary_.added > 0 || summary_.updated > 0)
        catalog_.markModified();
}

} // namespace corvane
