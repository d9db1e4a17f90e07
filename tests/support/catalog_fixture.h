// Catalogs for tests and benchmarks: a small builder for hand-made trees, a
// generator of large client catalogs with full cards and notes, and a text
// dump of tree and table for before/after comparisons. Header-only, so the
// benchmark program can use it without a library of its own.
#pragma once

#include "catalog/catalog.h"
#include "catalog/images.h"

#include <QStringList>
#include <QtEndian>
#include <array>

namespace corvane::testing {

// Adds elements and attachments the way the program's own commands leave
// them: a record per element, a node showing it, attachments at the end of
// the chain.
class CatalogBuilder
{
public:
    explicit CatalogBuilder(Catalog& catalog) : catalog_(catalog) {}

    TreeNode* element(TreeNode* parent, char kind, const QString& name)
    {
        const int index = catalog_.newElementRecord();
        Tos& record = catalog_.table()[index];
        record.kind = kind;
        record.name = name;
        const int image = kind == kind::Client ? image::Client : image::Group;
        return catalog_.tree().addChild(parent, name, image, index);
    }
    TreeNode* group(TreeNode* parent, const QString& name) { return element(parent, kind::Group, name); }
    TreeNode* client(TreeNode* parent, const QString& name) { return element(parent, kind::Client, name); }

    // A second node for the element shown by target, as a group inclusion
    // makes it.
    TreeNode* alias(TreeNode* parent, const TreeNode* target)
    {
        const Tos& record = catalog_.recordOf(target);
        const int image = record.kind == kind::Client ? image::ClientAlias : image::GroupAlias;
        return catalog_.tree().addChild(parent, record.name, image, target->data());
    }

    int attach(const TreeNode* element, char kind, const QString& name,
               std::optional<QByteArray> payload = std::nullopt)
    {
        const int index = catalog_.newElementRecord();
        Tos& record = catalog_.table()[index];
        record.kind = kind;
        record.name = name;
        record.payload = std::move(payload);
        int last = element->data();
        while (catalog_.table()[last].next > 0)
            last = catalog_.table()[last].next;
        catalog_.table()[last].next = index;
        return index;
    }

    Tos& record(const TreeNode* node) { return catalog_.recordOf(node); }

private:
    Catalog& catalog_;
};

// A card as the card editor saves it: line 0 empty, the 85 field lines, then
// the additional information, each line ended by CR LF.
inline QByteArray cardPayload(int client)
{
    static const std::array<QByteArray, 12> samples = {
        "Иванов-",      "Анна ",           "Сергеевич ", "+7 (912) 345-", "mail@example.ru/", "Москва, ",
        "ул. Ленина, ", "ООО \"Вектор\" ", "Инженер ",   "Паспорт 45 ",   "12.04.19",         "http://site.ru/",
    };
    QByteArray card;
    card.reserve(2048);
    card.append("\r\n");
    for (int field = 1; field <= 85; ++field) {
        card.append(samples[std::size_t(field) % samples.size()]);
        card.append(QByteArray::number(client + field));
        card.append("\r\n");
    }
    card.append("Постоянный клиент с ");
    card.append(QByteArray::number(2000 + client % 20));
    card.append(" года.\r\nПредпочитает связь по электронной почте.\r\nСкидка ");
    card.append(QByteArray::number(client % 15));
    card.append("%.\r\n");
    return card;
}

inline QByteArray notePayload(int client, int note)
{
    return QStringLiteral("Заметка %1 к клиенту %2.\r\nПозвонить во вторник после обеда.\r\n"
                          "Уточнить реквизиты договора.\r\n")
        .arg(note)
        .arg(client)
        .toUtf8();
}

// A catalog of clients under a root group and a handful of groups, every
// client with a full card and two notes. Builds into an empty catalog and
// selects the root.
inline void buildClientCatalog(Catalog& catalog, int clients, int groups = 8)
{
    CatalogBuilder builder(catalog);
    CatalogTree& tree = catalog.tree();
    tree.beginUpdate();
    TreeNode* root = builder.group(nullptr, QStringLiteral("Клиенты"));
    std::vector<TreeNode*> groupNodes;
    for (int g = 0; g < groups; ++g)
        groupNodes.push_back(builder.group(root, QStringLiteral("Группа %1").arg(g + 1)));
    for (int c = 0; c < clients; ++c) {
        TreeNode* parent = groupNodes[std::size_t(c) * groupNodes.size() / std::size_t(clients)];
        TreeNode* node = builder.client(parent, QStringLiteral("Клиент %1").arg(c + 1));
        builder.record(node).payload = cardPayload(c);
        builder.attach(node, kind::Note, QStringLiteral("Примечание"), notePayload(c, 1));
        builder.attach(node, kind::Note, QStringLiteral("Звонок"), notePayload(c, 2));
    }
    tree.select(root);
    tree.endUpdate();
}

inline QString dumpRecord(const Tos& record)
{
    const QString payload = record.payload ? QString::fromLatin1(record.payload->toHex()) : QStringLiteral("none");
    return QStringLiteral("%1|%2|%3|id=%4|ref=%5|limit=%6|value=%7|flag=%8|payload=%9")
        .arg(QChar::fromLatin1(record.kind), record.name, record.text)
        .arg(record.id)
        .arg(record.refId)
        .arg(record.limit)
        .arg(record.value, 0, 'g', 17)
        .arg(record.flag)
        .arg(payload);
}

// The tree in absolute order with each node's record and chain, by content,
// so two catalogs that hold the same data dump alike whatever their record
// indexes are.
inline QString dumpTree(const Catalog& catalog)
{
    QStringList lines;
    const CatalogTree& tree = catalog.tree();
    for (TreeNode* n = tree.first(); n; n = CatalogTree::nextInOrder(n)) {
        lines << QStringLiteral("%1%2 [img=%3%4%5] %6")
                     .arg(QString(CatalogTree::level(n) * 2, QLatin1Char(' ')), n->text())
                     .arg(n->image())
                     .arg(n->isExpanded() ? QStringLiteral(" open") : QString())
                     .arg(n == tree.selected() ? QStringLiteral(" selected") : QString())
                     .arg(dumpRecord(catalog.recordOf(n)));
        catalog.table().forEachInChain(n->data(), [&](int i) {
            lines << QStringLiteral("%1  + %2")
                         .arg(QString(CatalogTree::level(n) * 2, QLatin1Char(' ')), dumpRecord(catalog.table()[i]));
        });
    }
    return lines.join(QLatin1Char('\n'));
}

// Tree, node data and every row of the table: nothing may differ after a
// read that was refused.
inline QString dumpCatalog(const Catalog& catalog)
{
    QStringList lines{dumpTree(catalog)};
    const CatalogTree& tree = catalog.tree();
    QStringList data;
    for (TreeNode* n = tree.first(); n; n = CatalogTree::nextInOrder(n))
        data << QString::number(n->data());
    lines << QStringLiteral("data: ") + data.join(QLatin1Char(','));
    const ElementTable& table = catalog.table();
    lines << QStringLiteral("count=%1 last=%2").arg(table.count()).arg(table.lastCreated());
    for (int i = 0; i <= table.count(); ++i)
        lines << QStringLiteral("%1 next=%2 %3").arg(i).arg(table[i].next).arg(dumpRecord(table[i]));
    return lines.join(QLatin1Char('\n'));
}

// One item of a catalog stream as it lies in the bytes: a string, or the raw
// bytes of a payload block.
struct StreamItem
{
    qsizetype at = 0;
    QByteArray bytes;
    bool raw = false;
};

// Splits a well-formed stream into its items, independently of the reader
// under test. Stops at "#" (included) or where the bytes end.
inline std::vector<StreamItem> streamItems(const QByteArray& stream)
{
    std::vector<StreamItem> items;
    qsizetype at = 0;
    auto string = [&]() -> bool {
        if (stream.size() - at < 4)
            return false;
        const auto size = qsizetype(qFromLittleEndian<qint32>(stream.constData() + at));
        if (size < 0 || size > stream.size() - at - 4)
            return false;
        items.push_back({at, stream.mid(at + 4, size), false});
        at += 4 + size;
        return true;
    };
    while (string()) {
        const QByteArray kindString = items.back().bytes;
        if (kindString == "#")
            break;
        const int count = kind::isElement(kindString.isEmpty() ? char(0) : kindString.at(0)) ? 9 : 8;
        for (int i = 0; i < count; ++i) {
            if (!string())
                return items;
        }
        const qsizetype size = items.back().bytes.toLongLong();
        if (size > 0) {
            items.push_back({at, stream.mid(at, size), true});
            at += size;
        }
    }
    return items;
}

// The kind strings of the entries, elements with their levels and "#" at the
// end, e.g. "D0 S1 R R S1 #".
inline QString streamKinds(const QByteArray& stream)
{
    QStringList kinds;
    const std::vector<StreamItem> items = streamItems(stream);
    for (std::size_t i = 0; i < items.size();) {
        const bool element = kind::isElement(items[i].bytes.isEmpty() ? char(0) : items[i].bytes.at(0));
        if (element && i + 3 < items.size())
            kinds << QString::fromUtf8(items[i].bytes + items[i + 3].bytes);
        else
            kinds << QString::fromUtf8(items[i].bytes);
        if (items[i].bytes == "#")
            break;
        i += element ? 10 : 9;
        if (i < items.size() && items[i].raw)
            ++i;
    }
    return kinds.join(QLatin1Char(' '));
}

// Hand-made streams, damaged on purpose or not.
class StreamBytes
{
public:
    StreamBytes& string(const QByteArray& bytes)
    {
        char prefix[4];
        qToLittleEndian<qint32>(qint32(bytes.size()), prefix);
        bytes_.append(prefix, 4);
        bytes_.append(bytes);
        return *this;
    }
    StreamBytes& length(qint32 size)
    {
        char prefix[4];
        qToLittleEndian<qint32>(size, prefix);
        bytes_.append(prefix, 4);
        return *this;
    }
    StreamBytes& raw(const QByteArray& bytes)
    {
        bytes_.append(bytes);
        return *this;
    }
    // An element entry with ordinary items; level and id as given.
    StreamBytes& element(char kind, const QByteArray& name, int level, qint64 id, qint64 refId = 0)
    {
        string(QByteArray(1, kind)).string(name).string("").string(QByteArray::number(level));
        return string(QByteArray::number(id))
            .string(QByteArray::number(refId))
            .string("0")
            .string("30.12.1899")
            .string("0")
            .string("-1");
    }
    StreamBytes& attachment(char kind, const QByteArray& name, const QByteArray& payload)
    {
        string(QByteArray(1, kind)).string(name).string("").string("7").string("0").string("0");
        return string("01.02.2003 4:05:06").string("-1").string(QByteArray::number(payload.size())).raw(payload);
    }
    StreamBytes& end() { return string("#"); }
    qsizetype size() const { return bytes_.size(); }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

} // namespace corvane::testing
