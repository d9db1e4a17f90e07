/*
 * Handles the attribute attachment kind: a record whose payload holds three strings (group, name,
 * description), edited in the attachment window's attribute panel and found through a tree of
 * tickable group and name pairs. operation() sends the window's codes to opening, creating,
 * saving, refreshing, looking up and searching, and the window calls showListed through the viewer
 * registered in the constructor. Group and name choices come from a full scan of the element
 * table, with case-insensitive duplicates dropped and the rest sorted by a collator. search()
 * counts how many ticked pairs each tree node's element has among its attached records, then marks
 * the nodes with the highest count and expands their ancestors.
 */
#include "associative_attribute.h"

#include "control/kind_operation.h"
#include "cards/attachment_list.h"
#include "cards/attachment_window_state.h"
#include "catalog/images.h"
#include "catalog/session.h"
#include "control_records.h"
#include "payload_strings.h"
#include "platform/error.h"
#include "platform/host.h"
#include "text/catalog_search.h"

#include <QCollator>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace corvane {
namespace {

// Strings in an attribute payload; read() passes this count to decode and then indexes entries 0
// to 2.
constexpr int kStrings = 3;

// Group and name of an attribute record; nothing for a damaged payload.
bool groupAndName(const Tos& record, QString& group, QString& name)
{
    // Only attribute records that have a payload qualify; the catch turns a reader failure into
    // false, so every scan in this file skips such a record.
    if (record.kind != kind::Attribute || !record.payload)
        return false;
    try {
        PayloadStrings::Reader reader(*record.payload);
        group = reader.next();
        name = reader.next();
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace

const QString AssociativeAttribute::kTitlePlaceholder = QStringLiteral("<Признак...>");
const QString AssociativeAttribute::kHeading = QStringLiteral("Описание признака ситуации или состояния");
const QString AssociativeAttribute::kGroupLabel =
    QStringLiteral("Группа (тип, класс или тема), которой принадлежит признак");
const QString AssociativeAttribute::kNameLabel =
    QStringLiteral("Наименование признака (формулировка, используемая для поиска)");
const QString AssociativeAttribute::kDescriptionLabel = QStringLiteral("Развернуетое описание признака");
const QString AssociativeAttribute::kSearchCaption = QStringLiteral("Поиск по ассоциативным признакам");
const QString AssociativeAttribute::kSearchPrompt = QStringLiteral("Отметьте признаки");
const QString AssociativeAttribute::kRootText = QStringLiteral("Признаки");

AssociativeAttribute::AssociativeAttribute(Session& session, AttachmentList& list, AttachmentWindowState& window,
                                           ControlRecords& records, CatalogSearch& search, QObject* parent)
    : QObject(parent), session_(session), list_(list), window_(window), records_(records), search_(search)
{
    // Opening a listed attribute record in the window lands in showListed.
    window_.setViewer(kind::Attribute, [this](int record) { showListed(record); });
}

// --- rules ----------------------------------------------------------------------

AssociativeAttribute::Content AssociativeAttribute::read(const Tos& record)
{
    // A record without a payload is decoded as an empty byte array; callers that can meet damaged
    // records catch Error around read().
    const QStringList strings = PayloadStrings::decode(record.payload.value_or(QByteArray()), kStrings);
    return {strings[0], strings[1], strings[2]};
}

QByteArray AssociativeAttribute::payload(const Content& content)
{
    return PayloadStrings::encode({content.group, content.name, content.description});
}

QStringList AssociativeAttribute::distinct(const QStringList& texts)
{
    // A hash of the case-folded texts: no comparison of every pair.
    std::unordered_set<QString> seen;
    seen.reserve(std::size_t(texts.size()));
    QStringList kept;
    for (const QString& text : texts) {
        // The first spelling of each case-folded text is kept: "Abc" followed by "ABC" keeps only
        // "Abc".
        if (seen.insert(text.toCaseFolded()).second)
            kept << text;
    }
    // The interface is Russian: without a system language of its own, the
    // lists sort as Russian does (ё with е, not after я).
    const QLocale system = QLocale::system();
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::Russian, QLocale::Russia) : system);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    // A sort key is built once per kept text and then compared; stable_sort leaves texts whose
    // keys compare equal in first-seen order.
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(std::size_t(kept.size()));
    for (qsizetype i = 0; i < kept.size(); ++i)
        keys.emplace_back(collator.sortKey(kept[i]), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QStringList sorted;
    sorted.reserve(kept.size());
    for (const auto& [key, i] : keys)
        sorted << kept[i];
    return sorted;
}

QStringList AssociativeAttribute::distinctGroups(const Catalog& catalog)
{
    const ElementTable& table = catalog.table();
    QStringList groups;
    QString group, name;
    // Table indexes run from 1 to count() inclusive.
    for (int i = 1; i <= table.count(); ++i) {
        if (groupAndName(table[i], group, name))
            groups << group;
    }
    return distinct(groups);
}

QStringList AssociativeAttribute::distinctNames(const Catalog& catalog, const QString& wanted)
{
    const ElementTable& table = catalog.table();
    QStringList names;
    QString group, name;
    for (int i = 1; i <= table.count(); ++i) {
        // The group must match exactly, case included; only the collected names are folded for
        // duplicates afterwards.
        if (groupAndName(table[i], group, name) && group == wanted)
            names << name;
    }
    return distinct(names);
}

std::vector<AssociativeAttribute::CheckGroup> AssociativeAttribute::buildCheckTree(const Catalog& catalog)
{
    // One pass over the table: the names of each exact group text.
    const ElementTable& table = catalog.table();
    std::unordered_map<QString, QStringList> namesOf;
    QStringList groups;
    QString group, name;
    // namesOf is keyed by the exact group text, so a group's names are the ones stored under the
    // spelling that distinct keeps for it.
    for (int i = 1; i <= table.count(); ++i) {
        if (!groupAndName(table[i], group, name))
            continue;
        groups << group;
        namesOf[group] << name;
    }
    std::vector<CheckGroup> tree;
    for (const QString& text : distinct(groups)) {
        CheckGroup node{text, {}};
        const auto found = namesOf.find(text);
        if (found != namesOf.end()) {
            for (const QString& n : distinct(found->second))
                node.names.push_back({n, false});
        }
        tree.push_back(std::move(node));
    }
    return tree;
}

AssociativeAttribute::SearchResult AssociativeAttribute::find(const Catalog& catalog, const QStringList& keys)
{
    SearchResult result;
    std::unordered_set<QString> wanted;
    // Ticked keys are compared case-folded; with no keys the result is returned untouched.
    for (const QString& k : keys)
        wanted.insert(k.toCaseFolded());
    if (wanted.empty())
        return result;
    const ElementTable& table = catalog.table();
    // Per element record, counted once however many nodes show it.
    std::unordered_map<int, int> countOf;
    // Memoized per element, so aliases and other nodes showing the same element reuse one count.
    const auto count = [&](int element) {
        const auto known = countOf.find(element);
        if (known != countOf.end())
            return known->second;
        int n = 0;
        QString group, name;
        // The chain ends at 0; a damaged chain cannot loop for ever.
        int steps = 0;
        // Follows the element's chain of attached records through next, stopping at an invalid
        // index or after count()+1 steps; with count() 5 at most 6 records are looked at.
        for (int a = table[element].next; table.isValidIndex(a) && steps <= table.count(); a = table[a].next, ++steps) {
            // Each attached attribute whose key is ticked adds one, so two attached copies of the
            // same pair count twice.
            if (groupAndName(table[a], group, name) && wanted.count(key(group, name).toCaseFolded()))
                ++n;
        }
        countOf.emplace(element, n);
        return n;
    };
    std::vector<std::pair<TreeNode*, int>> counts;
    // Nodes are visited in tree order; a node whose data is not a valid index is skipped and does
    // not affect best.
    for (TreeNode* node = catalog.tree().first(); node; node = CatalogTree::nextInOrder(node)) {
        if (!table.isValidIndex(node->data()))
            continue;
        const int n = count(node->data());
        if (n > 0)
            counts.emplace_back(node, n);
        result.best = std::max(result.best, n);
    }
    if (result.best == 0)
        return result;
    // Only nodes with the top count stay: counts 2, 3, 3 give best 3 and two best nodes. An alias
    // among them is still revealed but keeps its image.
    for (const auto& [node, n] : counts) {
        if (n != result.best)
            continue;
        result.bestNodes.push_back(node);
        if (!image::isAlias(node->image()))
            result.marked.push_back(node);
    }
    return result;
}

QStringList AssociativeAttribute::reportLines(const Tos& record)
{
    const Content content = read(record);
    // Group and name each get their label with a colon, a blank line, the value and a blank line;
    // the description heading is followed by one line per CR LF-separated part.
    QStringList lines{kGroupLabel + QLatin1Char(':'),
                      QString(),
                      content.group,
                      QString(),
                      kNameLabel + QLatin1Char(':'),
                      QString(),
                      content.name,
                      QString(),
                      QStringLiteral("Развернуетое описание признака: "),
                      QString()};
    lines << content.description.split(QStringLiteral("\r\n"));
    return lines;
}

// --- the entry point --------------------------------------------------------------

void AssociativeAttribute::operation(int code, QStringList* lines)
{
    switch (code) {
    case OpenNew:
        newAttribute();
        break;
    case Create:
        create();
        break;
    case OpenListed:
        window_.openAttachment();
        break;
    case Save:
        save();
        break;
    case RefreshNames:
        refreshNames();
        break;
    case LookUpDescription:
        lookUpDescription();
        break;
    case OpenSearch:
        openSearch();
        break;
    case RunSearch:
        search();
        break;
    case Report: {
        const ElementTable& table = session_.catalog().table();
        const int record = records_.reportRecord();
        // Lines are added only when the caller passed a list and the report record is a valid
        // attribute record.
        if (lines && table.isValidIndex(record) && table[record].kind == kind::Attribute)
            *lines << reportLines(table[record]);
        break;
    }
    case CannotShow:
        // The window is reset and shown with the unknown panel instead of the attribute panel.
        window_.reset();
        window_.setPanel(AttachmentPanel::Unknown);
        window_.show();
        window_.publish();
        break;
    default:
        break;
    }
}

void AssociativeAttribute::ok()
{
    // Runs the operation last stored in the window, such as Create from newAttribute or Save from
    // showListed.
    operation(window_.okOperation());
}

// --- Panel8 ----------------------------------------------------------------------------

void AssociativeAttribute::setGroup(const QString& text)
{
    // group_ and name_ are what create, save, refreshNames and lookUpDescription read.
    group_ = PayloadStrings::oneLine(text);
}

void AssociativeAttribute::setName(const QString& text)
{
    name_ = PayloadStrings::oneLine(text);
}

void AssociativeAttribute::newAttribute()
{
    // Nothing changes when the window keeps its pending edits; otherwise the fields are emptied,
    // the group choices reloaded and Create becomes the OK operation.
    if (!window_.settleEdits())
        return;
    window_.reset();
    window_.setNumber(QString());
    window_.setName(kTitlePlaceholder);
    group_.clear();
    name_.clear();
    description_.clear();
    names_.clear();
    groups_ = distinctGroups(session_.catalog());
    window_.setPanel(AttachmentPanel::Attribute);
    window_.setOkOperation(Create);
    window_.show();
    window_.publish();
    emit changed();
}

void AssociativeAttribute::showListed(int record)
{
    const Tos& tos = session_.catalog().table()[record];
    Content content;
    try {
        // On a read failure the window operation ends, the error is shown with the record's name,
        // and the fields keep their previous values.
        content = read(tos);
    } catch (const Error& error) {
        kind_operation::end(window_);
        session_.host().showError(
            QStringLiteral("Признак \"%1\" не может быть открыт: %2").arg(tos.name, error.message()));
        return;
    }
    group_ = content.group;
    name_ = content.name;
    description_ = content.description;
    groups_ = distinctGroups(session_.catalog());
    // The name choices follow the group just loaded.
    names_ = distinctNames(session_.catalog(), group_);
    window_.setPanel(AttachmentPanel::Attribute);
    window_.setOkOperation(Save);
    emit changed();
}

int AssociativeAttribute::create()
{
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    const int owner = list_.element();
    // Returns 0 when the attribute panel is not shown or the list has no valid owner element;
    // otherwise the new record's index.
    if (window_.panel() != AttachmentPanel::Attribute || !table.isValidIndex(owner))
        return 0;
    const int index = catalog.newElementRecord();
    Tos& record = table[index];
    record.kind = kind::Attribute;
    // A window title still starting with '<', as the placeholder does, counts as not typed, so the
    // attribute's own name becomes the record name.
    record.name = window_.name().startsWith(QLatin1Char('<')) ? name_ : window_.name();
    // The attribute refers to its owner through the owner's id.
    record.refId = table[owner].id;
    record.payload = payload({group_, name_, description_});
    // The record is listed before the operation ends and the list area is redrawn, and the catalog
    // is marked modified last.
    list_.addItem(index);
    kind_operation::end(window_);
    list_.updateArea();
    catalog.markModified();
    return index;
}

int AssociativeAttribute::save()
{
    Catalog& catalog = session_.catalog();
    ElementTable& table = catalog.table();
    // Into the attribute that was opened, whatever the list selects by now.
    const int index = window_.shownRecord();
    // When the window no longer shows that attribute record, the operation ends and 0 is returned
    // with nothing written.
    if (!kind_operation::stillShown(window_, table, AttachmentPanel::Attribute, kind::Attribute, index)) {
        kind_operation::end(window_);
        return 0;
    }
    Tos& record = table[index];
    record.name = window_.name();
    record.payload = payload({group_, name_, description_});
    kind_operation::end(window_);
    list_.updateArea();
    catalog.markModified();
    return index;
}

void AssociativeAttribute::refreshNames()
{
    // Called after the group changes, so the name choices match the current group_.
    names_ = distinctNames(session_.catalog(), group_);
    emit changed();
}

void AssociativeAttribute::lookUpDescription()
{
    const ElementTable& table = session_.catalog().table();
    QString group, name;
    for (int i = 1; i <= table.count(); ++i) {
        // Takes the description of the first readable attribute whose group and name match
        // exactly; without a match description_ stays as it was and nothing is emitted.
        if (groupAndName(table[i], group, name) && group == group_ && name == name_) {
            try {
                description_ = read(table[i]).description;
            } catch (const Error&) {
                continue;
            }
            emit changed();
            return;
        }
    }
}

// --- Panel13 ----------------------------------------------------------------------------

void AssociativeAttribute::openSearch()
{
    // Rebuilt on every open, so all earlier ticks are cleared.
    checkTree_ = buildCheckTree(session_.catalog());
    emit searchOpened();
    emit checkTreeChanged();
}

void AssociativeAttribute::toggle(int group, int name)
{
    // Indexes outside the check tree are ignored.
    if (group < 0 || std::size_t(group) >= checkTree_.size())
        return;
    std::vector<CheckName>& names = checkTree_[std::size_t(group)].names;
    if (name < 0 || std::size_t(name) >= names.size())
        return;
    names[std::size_t(name)].ticked = !names[std::size_t(name)].ticked;
    emit checkTreeChanged();
}

int AssociativeAttribute::search()
{
    // Old marks go first, so no ticks or no match leaves the tree unmarked and returns 0.
    search_.clearSearchMarks();
    QStringList keys;
    for (const CheckGroup& group : checkTree_) {
        for (const CheckName& name : group.names) {
            if (name.ticked)
                keys << key(group.text, name.text);
        }
    }
    if (keys.isEmpty())
        return 0;
    Catalog& catalog = session_.catalog();
    const SearchResult result = find(catalog, keys);
    if (result.best == 0)
        return 0;
    CatalogTree& tree = catalog.tree();
    std::unordered_set<TreeNode*> opened;
    std::vector<TreeNode*> toExpand;
    for (TreeNode* node : result.bestNodes) {
        // Climbs from each best node's parent; the set ends a climb at an ancestor already
        // visited, so shared ancestors are walked once and only collapsed ones are collected.
        for (TreeNode* up = node->parent(); up && opened.insert(up).second; up = up->parent()) {
            if (!up->isExpanded())
                toExpand.push_back(up);
        }
    }
    // All image and expansion changes happen inside one beginUpdate and endUpdate pair; the best
    // count is returned.
    tree.beginUpdate();
    for (TreeNode* node : result.marked)
        tree.setImage(node, CatalogSearch::markedImage(node->image()));
    for (TreeNode* node : toExpand)
        tree.setExpanded(node, true);
    tree.endUpdate();
    return result.best;
}

void AssociativeAttribute::clearMarks()
{
    // Marks left by a search are removed through the catalog search object.
    search_.clearSearchMarks();
}

} // namespace corvane
