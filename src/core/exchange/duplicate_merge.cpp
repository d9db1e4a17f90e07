/*
 * Builds and applies the merge of duplicate clients. cardsOf finds each Id's first non-alias node
 * in one tree walk and reads its card; defaultChoice and shownFields prepare the field-by-field
 * choice, and mergedLines builds the survivor's new payload from it, joining texts and adding
 * keptValues notes for values not chosen. merge validates the Ids, survivor and choice, saves an
 * undo snapshot, then rewrites the survivor's payload, splices the attachment chains, repoints
 * references and alias nodes, drops duplicate group inclusions, removes the others' nodes, and
 * selects and shows the survivor.
 */
#include "duplicate_merge.h"

#include "cards/card_editor.h"
#include "cards/card_fields.h"
#include "catalog/catalog.h"
#include "catalog/images.h"
#include "catalog/session.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/regional.h"
#include "storage/checkpoints.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace corvane {

namespace {

constexpr int kClientChanged = CardEditor::ClientChanged;
constexpr int kGroupChanged = CardEditor::GroupChanged;

// Change dates are never chosen: mergedLines writes the merge time into both.
bool isChangeDate(int field)
{
    return field == kClientChanged || field == kGroupChanged;
}

// Fields that defaultChoice leaves on the survivor whenever the survivor holds a value there.
bool isRegistration(int field)
{
    return field == CardEditor::ClientCode || field == CardEditor::ClientRegistered || field == CardEditor::GroupCode ||
           field == CardEditor::GroupRegistered;
}

QString captionForNote(int field)
{
    QString caption = card_fields::caption(field).trimmed();
    // The continuation lines of the additional information have a blank
    // caption on the card; a note needs a word.
    if (caption.isEmpty())
        caption = card_fields::caption(58).trimmed();
    return caption;
}

// Positions of the elements from the most recently changed; a card without
// a readable date counts as oldest, and among equals the survivor leads,
// then the group's order.
std::vector<int> byRecency(const std::vector<DuplicateMerge::Card>& cards, int survivor)
{
    std::vector<int> order(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
        order[i] = int(i);
    // Unreadable dates become -1e18, below any parsed value, so they sort last. Example: dates
    // [none, T1, T2] with T2 later than T1 and survivor 0 give the order 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto& ca = cards[std::size_t(a)].changed;
        const auto& cb = cards[std::size_t(b)].changed;
        const double va = ca.value_or(-1e18);
        const double vb = cb.value_or(-1e18);
        if (va != vb)
            return va > vb;
        // Among equal dates the survivor goes first; the others keep group order because the sort
        // is stable.
        return a == survivor && b != survivor;
    });
    return order;
}

} // namespace

// Walks the whole tree in order and returns the first non-alias node whose record has the Id and
// is an element kind.
TreeNode* DuplicateMerge::nodeOfId(const Catalog& catalog, qint64 id)
{
    for (TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        if (image::isAlias(n->image()))
            continue;
        const Tos& record = catalog.recordOf(n);
        if (record.id == id && kind::isElement(record.kind))
            return n;
    }
    return nullptr;
}

DuplicateMerge::Card DuplicateMerge::cardOf(const Catalog& catalog, const TreeNode* node)
{
    const Tos& record = catalog.recordOf(node);
    Card card;
    card.id = record.id;
    card.name = record.name;
    if (record.payload) {
        const QStringList lines = CardEditor::payloadLines(*record.payload);
        for (int k = 1; k <= kFieldCount && k < lines.size(); ++k)
            card.fields[std::size_t(k)] = lines[k];
        if (lines.size() > kFieldCount + 1)
            card.text = lines.mid(kFieldCount + 1);
    }
    // Which field holds the change date depends on the record kind; a date that does not parse
    // leaves changed empty.
    const int changedField = record.kind == kind::Client ? kClientChanged : kGroupChanged;
    card.changed = Regional::parseDateTime(card.fields[std::size_t(changedField)].trimmed());
    return card;
}

std::vector<DuplicateMerge::Card> DuplicateMerge::cardsOf(const Catalog& catalog, const std::vector<qint64>& ids)
{
    // One walk of the tree for all of them.
    QHash<qint64, const TreeNode*> nodes;
    // Each Id starts as nullptr and only the first non-alias node found for it is kept.
    for (qint64 id : ids)
        nodes.insert(id, nullptr);
    for (const TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        if (image::isAlias(n->image()))
            continue;
        auto found = nodes.find(catalog.recordOf(n).id);
        if (found != nodes.end() && !found.value())
            found.value() = n;
    }
    std::vector<Card> cards;
    cards.reserve(ids.size());
    for (qint64 id : ids) {
        const TreeNode* node = nodes.value(id);
        // A missing Id throws before any card is returned; the kind check then refuses anything
        // but a client.
        if (!node)
            throw Error(QStringLiteral("Один из объединяемых клиентов уже удалён из каталога. Объединение отменено."));
        if (catalog.recordOf(node).kind != kind::Client)
            throw Error(QStringLiteral("Объединять можно только клиентов: «%1» — не клиент.").arg(node->text()));
        cards.push_back(cardOf(catalog, node));
    }
    return cards;
}

DuplicateMerge::Choice DuplicateMerge::defaultChoice(const std::vector<Card>& cards, int survivor)
{
    Choice choice;
    // Every field starts on the survivor, so a field empty in all cards, and each change date,
    // keeps the survivor's position.
    choice.fill(survivor);
    const std::vector<int> order = byRecency(cards, survivor);
    for (int k = 1; k <= kFieldCount; ++k) {
        if (isChangeDate(k))
            continue;
        if (isRegistration(k) && !cards[std::size_t(survivor)].fields[std::size_t(k)].trimmed().isEmpty())
            continue;
        // Takes the first non-empty value along the recency order. Example: the survivor has no
        // phone, card 1 changed later with a phone and card 2 is older with another: the phone
        // comes from card 1.
        for (int at : order) {
            if (!cards[std::size_t(at)].fields[std::size_t(k)].trimmed().isEmpty()) {
                choice[std::size_t(k)] = at;
                break;
            }
        }
    }
    return choice;
}

std::vector<int> DuplicateMerge::shownFields(const std::vector<Card>& cards)
{
    std::vector<int> fields;
    for (int k = 1; k <= kFieldCount; ++k) {
        if (isChangeDate(k))
            continue;
        // A value blank after trimming counts as empty, as in defaultChoice.
        const bool any = std::any_of(cards.begin(), cards.end(), [k](const Card& card) {
            return !card.fields[std::size_t(k)].trimmed().isEmpty();
        });
        if (any)
            fields.push_back(k);
    }
    return fields;
}

QStringList DuplicateMerge::keptValues(const std::vector<Card>& cards, int survivor, const Choice& choice)
{
    QStringList notes;
    const QString& survivorName = cards[std::size_t(survivor)].name;
    // Seeded with the survivor's trimmed name so it gives no note; each other distinct name gives
    // one note, with CR LF flattened to a space.
    QSet<QString> names{survivorName.trimmed()};
    for (const Card& card : cards) {
        const QString name = card.name.trimmed();
        // A placeholder name ("<Клиент...>") says nothing about the person.
        if (name.isEmpty() || name.startsWith(QLatin1Char('<')) || names.contains(name))
            continue;
        names.insert(name);
        notes << QStringLiteral("Наименование: ") + QString(name).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    }
    for (int k = 1; k <= kFieldCount; ++k) {
        if (isChangeDate(k))
            continue;
        const QString& chosen = cards[std::size_t(choice[std::size_t(k)])].fields[std::size_t(k)];
        // Seeded with the chosen value, so only values that differ from it after trimming are
        // noted, each once per field, in card order.
        QSet<QString> seen{chosen.trimmed()};
        for (const Card& card : cards) {
            const QString value = card.fields[std::size_t(k)].trimmed();
            if (value.isEmpty() || seen.contains(value))
                continue;
            seen.insert(value);
            notes << captionForNote(k) + QStringLiteral(": ") + value;
        }
    }
    return notes;
}

QStringList DuplicateMerge::mergedLines(const std::vector<Card>& cards, int survivor, const Choice& choice,
                                        const QString& changedText)
{
    QStringList lines;
    lines.reserve(kFieldCount + 1);
    lines << QString();
    for (int k = 1; k <= kFieldCount; ++k) {
        // Both change dates get changedText, whatever the choice holds for them.
        if (isChangeDate(k))
            lines << changedText;
        else
            lines << cards[std::size_t(choice[std::size_t(k)])].fields[std::size_t(k)];
    }
    // The survivor's text, then every other text not held yet: the same
    // note imported into both cards is kept once.
    QStringList text = cards[std::size_t(survivor)].text;
    // Texts are compared as whole trimmed blocks; an empty block from another card adds nothing.
    QSet<QString> blocks{text.join(QLatin1Char('\n')).trimmed()};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (int(i) == survivor)
            continue;
        const QString block = cards[i].text.join(QLatin1Char('\n')).trimmed();
        if (block.isEmpty() || blocks.contains(block))
            continue;
        blocks.insert(block);
        text += cards[i].text;
    }
    // A note equal to a line already in the text is not added again, so a card that already
    // carries such a note keeps one copy.
    const QSet<QString> held(text.begin(), text.end());
    for (const QString& note : keptValues(cards, survivor, choice)) {
        if (!held.contains(note))
            text << note;
    }
    return lines + text;
}

TreeNode* DuplicateMerge::merge(Session& session, Checkpoints& checkpoints, const std::vector<qint64>& ids,
                                int survivor, const Choice& choice)
{
    Catalog& catalog = session.catalog();
    // Repeated Ids, or fewer than two, are refused before anything is read.
    if (QSet<qint64>(ids.begin(), ids.end()).size() != qsizetype(ids.size()) || ids.size() < 2)
        throw Error(QStringLiteral("Для объединения нужны по крайней мере два разных клиента."));
    if (survivor < 0 || survivor >= int(ids.size()))
        throw Error(QStringLiteral("Не выбран клиент, который останется после объединения."));
    // Every field's choice, change dates included, must point into the group, since mergedLines
    // indexes cards with it.
    for (int k = 1; k <= kFieldCount; ++k) {
        if (choice[std::size_t(k)] < 0 || choice[std::size_t(k)] >= int(ids.size()))
            throw Error(QStringLiteral("Выбор значения поля %1 не относится ни к одному из клиентов.").arg(k));
    }
    const std::vector<Card> cards = cardsOf(catalog, ids);
    ElementTable& table = catalog.table();
    CatalogTree& tree = catalog.tree();

    // Records and nodes of the group, found in one walk.
    const qint64 survivorId = ids[std::size_t(survivor)];
    QHash<qint64, TreeNode*> ownNode;
    QHash<int, qint64> removedRecords; // record → its Id
    std::vector<TreeNode*> aliasNodes;
    // One walk collects every alias node for later repointing and, for each Id, its first
    // non-alias element node.
    for (TreeNode* n = tree.first(); n; n = CatalogTree::nextInOrder(n)) {
        const Tos& record = catalog.recordOf(n);
        if (image::isAlias(n->image())) {
            aliasNodes.push_back(n);
            continue;
        }
        if (kind::isElement(record.kind) && !ownNode.contains(record.id) &&
            std::find(ids.begin(), ids.end(), record.id) != ids.end())
            ownNode.insert(record.id, n);
    }
    // A client placed below another one would have to move into its own
    // branch when the other goes.
    for (qint64 id : ids) {
        // Every ordered pair is checked, so nesting in either direction aborts before the
        // snapshot.
        for (qint64 other : ids) {
            if (id != other && ownNode.value(id)->isSameOrDescendantOf(ownNode.value(other)))
                throw Error(QStringLiteral("«%1» находится внутри «%2»: такие элементы объединить нельзя.")
                                .arg(ownNode.value(id)->text(), ownNode.value(other)->text()));
        }
    }

    // The snapshot comes first: if it fails, nothing has changed.
    checkpoints.saveUndoSnapshot();

    TreeNode* keep = nullptr;
    {
        // A guard from the session held for the whole change; showElement runs only after it is
        // released.
        ControlsLiveOff off(session);

        const QDateTime now = session.host().now();
        // The merge time is formatted once and written into both change-date fields.
        const QStringList lines = mergedLines(cards, survivor, choice, Regional::formatDateTime(now));

        keep = ownNode.value(survivorId);
        const int keepRecord = keep->data();
        QHash<qint64, QString> removedNames;
        // removedRecords maps each other client's record to its Id for the alias pass;
        // removedNames keeps their names to match links by name.
        for (qint64 id : ids) {
            if (id != survivorId) {
                removedRecords.insert(ownNode.value(id)->data(), id);
                removedNames.insert(id, table[ownNode.value(id)->data()].name);
            }
        }

        // The chosen card.
        table[keepRecord].payload = CardEditor::joinLines(lines);

        // Attachments: the survivor's own first, then each other's in order.
        int tail = keepRecord;
        // Attachments form a chain through next, ending at a value of 0 or below. Each other
        // client's chain is hung after the tail and detached from its owner, and the tail moves to
        // the new end. Example: survivor 5→9 and another 7→12→13 give 5→9→12→13, with record 7's
        // next set to 0.
        while (table[tail].next > 0)
            tail = table[tail].next;
        for (qint64 id : ids) {
            if (id == survivorId)
                continue;
            const int record = ownNode.value(id)->data();
            table[tail].next = table[record].next;
            table[record].next = 0;
            while (table[tail].next > 0)
                tail = table[tail].next;
        }

        // Whatever named a removed client by its Id (links, the owner of events,
        // works, passes, parameters, attributes, processes) names the survivor.
        // Group inclusions name a group, never a client.
        const QString& keepName = table[keepRecord].name;
        // Records are scanned by index; elements, inclusions, deleted records and those naming no
        // Id are skipped. A link whose name equals the removed client's name takes the survivor's
        // name; any other name stays.
        for (int i = 1; i <= table.count(); ++i) {
            Tos& record = table[i];
            if (kind::isElement(record.kind) || record.kind == kind::GroupInclusion || record.kind == kind::Deleted ||
                record.refId == 0)
                continue;
            const auto removed = removedNames.constFind(record.refId);
            if (removed == removedNames.cend())
                continue;
            if (record.kind == kind::Link && record.name == removed.value())
                record.name = keepName;
            record.refId = survivorId;
        }

        // Alias nodes of the removed clients show the survivor. An inclusion in
        // a group the survivor is already included in would show it twice there:
        // that second inclusion goes, with its alias node.
        QSet<qint64> includedIn;
        std::vector<qint64> dropInclusions;
        {
            // Walks the survivor's merged chain keeping previous, so a repeated inclusion can be
            // unlinked; the first inclusion in each group stays, later ones are marked Deleted and
            // their group Id remembered.
            int previous = keepRecord;
            for (int i = table[keepRecord].next; i > 0;) {
                const int next = table[i].next;
                if (table[i].kind == kind::GroupInclusion) {
                    if (includedIn.contains(table[i].refId)) {
                        dropInclusions.push_back(table[i].refId);
                        table[previous].next = next;
                        table[i].next = 0;
                        table[i].kind = kind::Deleted;
                        i = next;
                        continue;
                    }
                    includedIn.insert(table[i].refId);
                }
                previous = i;
                i = next;
            }
        }
        const QString keepText = keep->text();
        std::vector<TreeNode*> touchedGroups;
        // Aliases of a removed record now show the survivor's record and text.
        for (TreeNode* alias : aliasNodes) {
            if (!removedRecords.contains(alias->data()))
                continue;
            tree.setData(alias, keepRecord);
            tree.setText(alias, keepText);
        }
        // For each dropped inclusion, one alias of the survivor under that group goes; if it was
        // selected the survivor is selected first, and erasing it from aliasNodes lets a second
        // drop for the same group find another.
        for (qint64 groupId : dropInclusions) {
            for (TreeNode* alias : aliasNodes) {
                TreeNode* parent = alias->parent();
                if (alias->data() == keepRecord && parent && catalog.recordOf(parent).id == groupId) {
                    if (tree.selected() == alias)
                        tree.select(keep);
                    tree.remove(alias);
                    aliasNodes.erase(std::find(aliasNodes.begin(), aliasNodes.end(), alias));
                    touchedGroups.push_back(parent);
                    break;
                }
            }
        }

        // The removed clients leave the tree; anything placed below one of them
        // moves below the survivor rather than going with it.
        for (qint64 id : ids) {
            if (id == survivorId)
                continue;
            TreeNode* node = ownNode.value(id);
            // Children move one by one to the end of the survivor's children until none remain;
            // then the node goes and its parent is recorded for an image update.
            while (node->hasChildren())
                tree.move(node->firstChild(), keep, keep->childCount());
            TreeNode* parent = node->parent();
            tree.remove(node);
            touchedGroups.push_back(parent);
        }
        // Each parent that lost a node gets its image updated; a parent may appear more than once.
        for (TreeNode* group : touchedGroups)
            catalog.updateGroupImage(group);
        // The user looks at the result: the survivor is shown whatever was
        // selected before.
        tree.select(keep);
        catalog.markModified();
    }
    session.showElement();
    return keep;
}

} // namespace corvane
