#include "duplicate_finder.h"

#include "catalog/catalog.h"
#include "client_keys.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>

namespace corvane {

namespace {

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
        if (end < payload.size() && payload.at(end) == '\r' && end + 1 < payload.size() && payload.at(end + 1) == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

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
    QSet<int> seen;
    QHash<QString, std::vector<int>> byKey;
    std::vector<QString> keyOrder; // keys in the order first seen, for a stable output
    auto add = [&](const QString& key, int ordinal) {
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            byKey.insert(key, {ordinal});
            keyOrder.push_back(key);
        } else if (it->back() != ordinal) {
            it->push_back(ordinal);
        }
    };

    for (const TreeNode* branch : branches) {
        const TreeNode* stop = CatalogTree::nextAfterBranch(branch);
        for (const TreeNode* n = branch; n && n != stop; n = CatalogTree::nextInOrder(n)) {
            const int index = n->data();
            if (!table.isValidIndex(index) || seen.contains(index))
                continue;
            const Tos& record = table[index];
            if (record.kind != kind::Client || !record.payload)
                continue;
            seen.insert(index);
            const int ordinal = int(clients.size());
            clients.push_back(n);
            const auto lines = cardLines(*record.payload);
            QSet<QString> own; // the same number in two fields of one card is one key
            auto put = [&](const QString& key) {
                if (!own.contains(key)) {
                    own.insert(key);
                    add(key, ordinal);
                }
            };
            for (const int line : ClientKeys::kEmailLines) {
                const QString key = ClientKeys::email(QString::fromUtf8(lines[std::size_t(line)]));
                if (!key.isEmpty())
                    put(QStringLiteral("Электронная почта: ") + key);
            }
            for (const int line : ClientKeys::kPhoneLines) {
                const QString key = ClientKeys::phone(QString::fromUtf8(lines[std::size_t(line)]));
                if (!key.isEmpty())
                    put(QStringLiteral("Телефон: ") + key);
            }
            const QString name = ClientKeys::fullName(QString::fromUtf8(lines[1]), QString::fromUtf8(lines[2]),
                                                      QString::fromUtf8(lines[3]));
            if (!name.isEmpty())
                put(QStringLiteral("ФИО: ") + name);
        }
    }

    // Keys shared by the same clients make one group with all the reasons.
    std::vector<DuplicateGroup> groups;
    std::vector<std::vector<int>> members;
    QHash<QString, std::size_t> bySet;
    for (const QString& key : keyOrder) {
        const std::vector<int>& ordinals = byKey.value(key);
        if (ordinals.size() < 2)
            continue;
        QString set;
        for (const int o : ordinals)
            set += QString::number(o) + QLatin1Char(',');
        const auto found = bySet.constFind(set);
        if (found != bySet.constEnd()) {
            groups[*found].reason += QStringLiteral("; ") + key;
            continue;
        }
        bySet.insert(set, groups.size());
        DuplicateGroup group;
        group.reason = key;
        for (const int o : ordinals)
            group.nodes.push_back(clients[std::size_t(o)]);
        groups.push_back(std::move(group));
        members.push_back(ordinals);
    }
    std::vector<std::size_t> order(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return members[a].front() < members[b].front(); });
    std::vector<DuplicateGroup> sorted;
    sorted.reserve(groups.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(groups[i]));
    return sorted;
}

} // namespace corvane
