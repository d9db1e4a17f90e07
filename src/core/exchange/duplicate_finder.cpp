/*
 * Finds groups of clients that share a normalised key, walking the given branches once in tree
 * order. For each client record with a payload it cuts the card into lines with cardLines, derives
 * e-mail, phone and name keys, and records for each key the ordinals of the clients that produced
 * it, in first-seen order. Keys held by two or more clients are merged by their exact set of
 * clients into one DuplicateGroup whose reason lists every shared key through reasonOf. The groups
 * are then ordered by their first client.
 */
#include "duplicate_finder.h"

#include "catalog/catalog.h"
#include "client_keys.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace corvane {

namespace {

// Highest card line index any key reads; cardLines splits no further, and every line listed in
// ClientKeys::kEmailLines and kPhoneLines must not exceed it, since they index the returned array
// directly.
constexpr int kLastLineNeeded = 43;

// The card lines up to the last one a key needs, read straight from the
// payload's bytes.
std::array<QByteArrayView, kLastLineNeeded + 1> cardLines(const QByteArray& payload)
{
    std::array<QByteArrayView, kLastLineNeeded + 1> lines{};
    qsizetype start = 0;
    for (int k = 0; k <= kLastLineNeeded && start <= payload.size(); ++k) {
        qsizetype end = start;
        while (end < payload.size() && payload.at(end) != '\r' && payload.at(end) != '\n')
            ++end;
        lines[std::size_t(k)] = QByteArrayView(payload.constData() + start, end - start);
        // A CR LF pair counts as one break, while a lone CR or LF also ends a line, so "\r\r"
        // yields an empty line between the two.
        if (end < payload.size() && payload.at(end) == '\r' && end + 1 < payload.size() && payload.at(end + 1) == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// Decides whether emailKey may take the byte-wise path; any byte of 0x80 or above belongs to a
// multi-byte UTF-8 character.
bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool isAsciiSpace(char c)
{
    // Space plus tab, line feed, vertical tab, form feed and carriage return (0x09 to 0x0D), the
    // characters trimmed around an ASCII address.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Keys are hashed as bytes, a letter in front telling their kind; the
// reason is made only for the few keys two clients share.
constexpr char kEmailKey = 'E';
constexpr char kPhoneKey = 'T';
constexpr char kNameKey = 'N';

void emailKey(QByteArrayView line, QByteArray& key)
{
    key.truncate(0);
    // Text with non-ASCII bytes is decoded and normalised by ClientKeys::email; an empty result
    // leaves key empty, which put ignores.
    if (!isAscii(line)) {
        const QString text = ClientKeys::email(QString::fromUtf8(line));
        if (!text.isEmpty())
            key = kEmailKey + text.toUtf8();
        return;
    }
    // The same as ClientKeys::email for ASCII text, without making a string.
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isAsciiSpace(line[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(line[end - 1]))
        --end;
    const QByteArrayView trimmed = line.sliced(begin, end - begin);
    // Without '@' the key stays empty, so a blank field or a stray note never pairs two clients.
    if (!trimmed.contains('@'))
        return;
    key.append(kEmailKey);
    for (const char c : trimmed)
        key.append(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
}

void phoneKey(QByteArrayView line, QByteArray& key)
{
    // The digits of a number are ASCII in any form of the text.
    key.truncate(0);
    key.append(kPhoneKey);
    for (const char c : line) {
        if (c >= '0' && c <= '9')
            key.append(c);
    }
    // key.size() - 1 discounts the kind letter; fewer than five digits give no key.
    if (key.size() - 1 < 5) {
        key.truncate(0);
        return;
    }
    // An eleven-digit number starting with 8 is rewritten to start with 7. Example: "8 (900)
    // 123-45-67" gives digits 89001234567, stored as "T79001234567", the same key as "+7 900 123
    // 45 67".
    if (key.size() - 1 == 11 && key.at(1) == '8')
        key[1] = '7';
}

QString reasonOf(const QByteArray& key)
{
    // Strips the kind letter and labels the rest; any letter other than the e-mail and phone
    // letters is labelled as a name.
    const QString text = QString::fromUtf8(key.constData() + 1, key.size() - 1);
    switch (key.at(0)) {
    case kEmailKey:
        return QStringLiteral("Электронная почта: ") + text;
    case kPhoneKey:
        return QStringLiteral("Телефон: ") + text;
    default:
        return QStringLiteral("ФИО: ") + text;
    }
}

} // namespace

// The top-level children of the tree serve as the branches, so the whole catalog is walked once.
std::vector<DuplicateGroup> DuplicateFinder::find(const Catalog& catalog)
{
    std::vector<const TreeNode*> roots;
    for (int row = 0; row < catalog.tree().rootCount(); ++row)
        roots.push_back(catalog.tree().top()->child(row));
    return find(catalog, roots);
}

std::vector<DuplicateGroup> DuplicateFinder::find(const Catalog& catalog, const std::vector<const TreeNode*>& branches)
{
    const ElementTable& table = catalog.table();
    std::vector<const TreeNode*> clients; // ordinal → first node
    // One slot per record index plus one, since indices run from 1 to count; marks records already
    // hashed so a client reached again through an alias keeps its first node.
    std::vector<bool> seen(std::size_t(table.count()) + 1);
    // Every key once, in the order first seen, for a stable output.
    struct Key
    {
        QByteArray key;
        std::vector<int> ordinals;
    };
    std::vector<Key> keys;
    QHash<QByteArray, int> byKey;
    byKey.reserve(table.count() * 2);
    // Clients are processed one at a time and all of a client's keys are added before the next, so
    // comparing with back() keeps each ordinal list free of repeats and ascending.
    auto add = [&](const QByteArray& key, int ordinal) {
        const auto it = byKey.constFind(key);
        if (it == byKey.constEnd()) {
            byKey.insert(key, int(keys.size()));
            keys.push_back({key, {ordinal}});
        } else if (keys[std::size_t(*it)].ordinals.back() != ordinal) {
            keys[std::size_t(*it)].ordinals.push_back(ordinal);
        }
    };

    std::vector<QByteArray> own; // the same number in two fields of one card is one key
    QByteArray key;
    for (const TreeNode* branch : branches) {
        // nextAfterBranch gives the node just past the branch's subtree, so the inner walk visits
        // the branch and its descendants only.
        const TreeNode* stop = CatalogTree::nextAfterBranch(branch);
        for (const TreeNode* n = branch; n && n != stop; n = CatalogTree::nextInOrder(n)) {
            const int index = n->data();
            // Skips invalid indices and records already taken through an earlier branch or alias.
            if (!table.isValidIndex(index) || seen[std::size_t(index)])
                continue;
            const Tos& record = table[index];
            if (record.kind != kind::Client || !record.payload)
                continue;
            seen[std::size_t(index)] = true;
            // The ordinal is the client's position in clients, which maps it back to its first
            // node.
            const int ordinal = int(clients.size());
            clients.push_back(n);
            const auto lines = cardLines(*record.payload);
            own.clear();
            // Ignores an empty key; own holds the keys this card has produced so far.
            auto put = [&] {
                if (key.isEmpty() || std::find(own.begin(), own.end(), key) != own.end())
                    return;
                own.push_back(key);
                add(key, ordinal);
            };
            for (const int line : ClientKeys::kEmailLines) {
                emailKey(lines[std::size_t(line)], key);
                put();
            }
            for (const int line : ClientKeys::kPhoneLines) {
                phoneKey(lines[std::size_t(line)], key);
                put();
            }
            if (!lines[1].isEmpty() && !lines[2].isEmpty()) {
                const QString name = ClientKeys::fullName(QString::fromUtf8(lines[1]), QString::fromUtf8(lines[2]),
                                                          QString::fromUtf8(lines[3]));
                key.truncate(0);
                if (!name.isEmpty()) {
                    key.append(kNameKey);
                    key.append(name.toUtf8());
                }
                put();
            }
        }
    }

    // Keys shared by the same clients make one group with all the reasons.
    std::vector<DuplicateGroup> groups;
    std::vector<std::vector<int>> members;
    QHash<QString, std::size_t> bySet;
    // Keys are visited in first-seen order; a key with one client makes no pair.
    for (const Key& shared : keys) {
        const std::vector<int>& ordinals = shared.ordinals;
        if (ordinals.size() < 2)
            continue;
        // The set is the ordinals joined with commas, e.g. "3,17,". Ordinals ascend, so the same
        // clients always give the same string, and a second key with those clients only extends
        // the existing group's reason.
        QString set;
        for (const int o : ordinals)
            set += QString::number(o) + QLatin1Char(',');
        const auto found = bySet.constFind(set);
        if (found != bySet.constEnd()) {
            groups[*found].reason += QStringLiteral("; ") + reasonOf(shared.key);
            continue;
        }
        bySet.insert(set, groups.size());
        DuplicateGroup group;
        group.reason = reasonOf(shared.key);
        for (const int o : ordinals)
            group.nodes.push_back(clients[std::size_t(o)]);
        groups.push_back(std::move(group));
        members.push_back(ordinals);
    }
    std::vector<std::size_t> order(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Orders groups by the ordinal of their first client, that is by tree order of the earliest
    // member; the stable sort keeps first-seen key order among groups starting with the same
    // client.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return members[a].front() < members[b].front(); });
    std::vector<DuplicateGroup> sorted;
    sorted.reserve(groups.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(groups[i]));
    return sorted;
}

} // namespace corvane
