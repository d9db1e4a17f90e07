// Writer and reader of the catalog stream. The reader works in two passes:
// the first walks the whole stream over raw bytes and checks every item
// (nothing in the catalog changes yet), the second builds records and nodes
// from the checked entries. A damaged stream therefore never leaves half a
// branch behind, and no length field is trusted before it is checked
// against what is left of the input.
#include "catalog_stream.h"

#include "stream_parser.h"

#include "catalog/catalog.h"
#include "catalog/images.h"
#include "platform/error.h"
#include "platform/page_warmer.h"
#include "platform/regional.h"

#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace corvane {
namespace {

constexpr qint64 kMinInt32 = std::numeric_limits<qint32>::min();
constexpr qint64 kMaxInt32 = std::numeric_limits<qint32>::max();
constexpr qint64 kMinInt64 = std::numeric_limits<qint64>::min();
constexpr qint64 kMaxInt64 = std::numeric_limits<qint64>::max();

// Visits a branch in absolute order with each node's level, without asking
// the tree for levels (that walks up to the root every time).
template <typename Visitor> void forEachInBranch(TreeNode* root, int rootLevel, Visitor&& visit)
{
    TreeNode* n = root;
    int level = rootLevel;
    for (;;) {
        visit(n, level);
        if (n->hasChildren()) {
            n = n->firstChild();
            ++level;
            continue;
        }
        for (;;) {
            if (n == root)
                return;
            if (TreeNode* sibling = n->nextSibling()) {
                n = sibling;
                break;
            }
            n = n->parent();
            --level;
        }
    }
}

template <typename Visitor> void forEachInTree(const CatalogTree& tree, Visitor&& visit)
{
    for (int row = 0; row < tree.rootCount(); ++row)
        forEachInBranch(tree.top()->child(row), 0, visit);
}

// ---------------------------------------------------------------- writing

class StreamWriter
{
public:
    explicit StreamWriter(QByteArray& out) : out_(out) {}
    // Hands the stream on in pieces instead of keeping it whole in out.
    StreamWriter(QByteArray& out, const StreamSink& sink) : out_(out), sink_(&sink) {}

    // After each record: a piece full enough goes on to the sink.
    void recordDone()
    {
        if (sink_ && out_.size() >= kPiece)
            flush();
    }
    void flush()
    {
        if (sink_ && !out_.isEmpty()) {
            (*sink_)(out_.constData(), out_.size());
            out_.resize(0);
        }
    }

    void string(const char* data, qsizetype size)
    {
        char prefix[4];
        qToLittleEndian<qint32>(qint32(size), prefix);
        out_.append(prefix, 4);
        out_.append(data, size);
    }
    void string(const QByteArray& bytes) { string(bytes.constData(), bytes.size()); }
    void text(const QString& text) { string(text.toUtf8()); }

    void number(qint64 value)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        string(digits, result.ptr - digits);
    }

    void moment(double value)
    {
        // Most records keep the zero date-time; formatting it once per
        // distinct value keeps the writer linear in bytes, not in dates.
        if (!hasMoment_ || value != lastMoment_) {
            lastMomentText_ = Regional::formatDateTime(value).toUtf8();
            lastMoment_ = value;
            hasMoment_ = true;
        }
        string(lastMomentText_);
    }

    void payload(const std::optional<QByteArray>& payload)
    {
        if (!payload) {
            string("-1", 2);
            return;
        }
        number(payload->size());
        if (sink_ && payload->size() >= kPiece) {
            // A large payload goes on as it is rather than through a copy.
            flush();
            (*sink_)(payload->constData(), payload->size());
            return;
        }
        out_.append(*payload);
    }

    // Items 1-3 and 5-10 of an element entry, items 1-9 of an attachment.
    void record(const Tos& record, std::optional<int> level, bool alias)
    {
        string(&record.kind, 1);
        text(record.name);
        text(record.text);
        if (level)
            number(*level);
        number(record.id);
        number(alias ? record.id : record.refId);
        number(record.limit);
        moment(record.value);
        number(record.flag ? -1 : 0);
        payload(record.payload);
    }

    static constexpr qsizetype kPiece = 1 << 20;

private:
    QByteArray& out_;
    const StreamSink* sink_ = nullptr;
    QByteArray lastMomentText_;
    double lastMoment_ = 0;
    bool hasMoment_ = false;
};

// ---------------------------------------------------------------- reading

// A payload shares the buffer of the stream it was read from instead of
// being copied out of it: opening a large catalog then touches its memory
// once instead of twice, and closing it frees one block instead of one per
// record. The buffer lives while any record still holds a part of it; a
// payload that is changed gets a buffer of its own (copy on write). Such a
// part is not followed by a terminating zero, like QByteArray::fromRawData;
// and a copy grown by appending is given room for the bytes before the
// part too (Qt keeps the free space in front when it grows an array), which
// is address space only: those pages are never touched.
QByteArray sharedPart(const QByteArray& whole, qsizetype at, qsizetype size)
{
    QByteArray::DataPointer& data = const_cast<QByteArray&>(whole).data_ptr();
    if (size == 0 || !data.d_ptr())
        return QByteArray(whole.constData() + at, size);
    // Reserved capacity would make a part that grows in place ask for the
    // whole buffer's size.
    data.clearFlag(QArrayData::CapacityReserved);
    data.d_ptr()->ref();
    return QByteArray(QByteArray::DataPointer(data.d_ptr(), data.data() + at, size));
}

// The elements of the tree by id, each id's positions in absolute order.
// A position whose branch was dropped is skipped once and for all, so
// all lookups together stay linear.
class ElementIndex
{
public:
    explicit ElementIndex(std::size_t size) : nextSameId_(size, kNone) {}

    // Positions must come in reverse absolute order.
    void add(qint64 id, std::size_t position)
    {
        auto [slot, fresh] = first_.try_emplace(id, position);
        if (!fresh) {
            nextSameId_[position] = slot->second;
            slot->second = position;
        }
    }

    std::optional<std::size_t> first(qint64 id, const std::vector<bool>& removed)
    {
        const auto found = first_.find(id);
        if (found == first_.end())
            return std::nullopt;
        std::size_t& position = found->second;
        while (position != kNone && removed[position])
            position = nextSameId_[position];
        if (position == kNone)
            return std::nullopt;
        return position;
    }

private:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::unordered_map<qint64, std::size_t> first_;
    std::vector<std::size_t> nextSameId_;
};

// Builds the checked entries into the catalog. Nothing here can fail on
// account of the stream.
class StreamGraft
{
public:
    StreamGraft(Catalog& catalog, const QByteArray& stream)
        : catalog_(catalog), tree_(catalog.tree()), table_(catalog.table()), stream_(stream), bytes_(stream.constData())
    {}

    void apply(const std::vector<StreamEntry>& entries)
    {
        anchor_ = tree_.selected();
        TreeNode* selectedBefore = anchor_;
        current_ = anchor_;
        int height = 0;
        for (TreeNode* n = anchor_; n; n = n->parent())
            anchorLine_.emplace(n, height++);

        table_.reserve(entries.size());
        {
            // The new records' pages are faulted in on the other core while
            // this one builds them.
            const auto [room, roomSize] = table_.roomFor(entries.size());
            PageWarmer warmer(room, roomSize);
            for (const StreamEntry& entry : entries)
                addRecord(entry);
        }
        if (previousLevel_)
            climbTo(0);
        // New nodes are born collapsed, so collapsing the highest node that
        // was climbed to, once, leaves what collapsing on every climb would.
        if (highestClimbed_)
            tree_.collapseBranch(highestClimbed_);

        restoreAliases();
        catalog_.updateAllGroupImages();
        if (anchorRemoved_)
            tree_.select(anchorFallback_ ? anchorFallback_ : tree_.first());
        else
            tree_.select(selectedBefore);
    }

private:
    QString textAt(qsizetype at, qint32 size) const { return QString::fromUtf8(bytes_ + at, size); }

    void addRecord(const StreamEntry& entry)
    {
        const int index = table_.newElementRecordWithId(entry.id);
        {
            Tos& record = table_[index];
            record.kind = entry.kind;
            record.name = textAt(entry.nameAt, entry.nameSize);
            record.text = textAt(entry.textAt, entry.textSize);
            record.refId = entry.refId;
            record.limit = entry.limit;
            record.value = entry.value;
            record.flag = entry.flag;
            // An alias entry repeats its element's payload, and its record
            // is abandoned once the alias is restored: an empty payload
            // keeps "has one" without copying the card a second time.
            const bool aliasEntry = entry.element && entry.id == entry.refId && entry.id != 0;
            if (entry.payloadSize >= 0)
                record.payload = aliasEntry ? QByteArray() : sharedPart(stream_, entry.payloadAt, entry.payloadSize);
        }
        if (entry.element)
            placeElement(entry, index);
        else
            table_[previousRecord_].next = index;
        previousRecord_ = index;
    }

    void placeElement(const StreamEntry& entry, int index)
    {
        const int image = entry.kind == kind::Client ? image::Client : image::Group;
        if (!previousLevel_) {
            // Without a selection the stream's first element becomes a new
            // root-level node rather than landing nowhere.
            if (!current_) {
                anchor_ = current_ = tree_.addChild(nullptr, table_[index].name, image, index);
                anchorLine_.emplace(anchor_, 0);
            }
            tree_.setData(current_, index);
        } else {
            climbTo(entry.level);
            TreeNode* parent = entry.level == *previousLevel_ ? current_->parent() : current_;
            current_ = tree_.addChild(parent, table_[index].name, image, index);
        }
        previousLevel_ = entry.level;
        tree_.setImage(current_, image);
    }

    // Goes up to the parent while the level is above the given one. Above
    // the root level every further step would collapse the same node again.
    void climbTo(qint64 level)
    {
        while (level < *previousLevel_) {
            TreeNode* parent = current_->parent();
            if (parent)
                current_ = parent;
            noteClimbed(current_);
            if (!parent) {
                previousLevel_ = qint32(std::max<qint64>(level, kMinInt32));
                break;
            }
            previousLevel_ = *previousLevel_ - 1;
        }
    }

    void noteClimbed(TreeNode* node)
    {
        // Only the anchor and its ancestors hold nodes that were there
        // before the read; they lie on one line, so the highest one covers
        // the others.
        const auto found = anchorLine_.find(node);
        if (found != anchorLine_.end() && found->second > highestHeight_) {
            highestClimbed_ = node;
            highestHeight_ = found->second;
        }
    }

    bool isAliasEntry(const Tos& record) const { return record.id == record.refId && record.id != 0; }
    bool isElementOfItsOwn(const Tos& record) const
    {
        return kind::isElement(record.kind) && record.refId != record.id;
    }

    // Every node of the tree is examined once, in absolute order, from a
    // list taken beforehand; an alias resolves to the first element in
    // absolute order that carries its target's id, found through an index
    // built once. Dropped aliases leave the tree together at the end, so
    // their siblings are renumbered once rather than once per alias.
    void restoreAliases()
    {
        std::vector<TreeNode*> nodes;
        std::vector<int> levels;
        nodes.reserve(std::size_t(tree_.nodeCount()));
        levels.reserve(std::size_t(tree_.nodeCount()));
        forEachInTree(tree_, [&](TreeNode* n, int level) {
            nodes.push_back(n);
            levels.push_back(level);
        });

        ElementIndex elements(nodes.size());
        bool anyAlias = false;
        for (std::size_t i = nodes.size(); i-- > 0;) {
            const Tos& record = catalog_.recordOf(nodes[i]);
            if (isElementOfItsOwn(record))
                elements.add(record.id, i);
            else if (isAliasEntry(record))
                anyAlias = true;
        }
        if (!anyAlias)
            return;

        std::vector<bool> removed(nodes.size(), false);
        std::vector<TreeNode*> dropped;
        std::vector<std::pair<std::size_t, std::size_t>> resolved; // alias, element
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (removed[i])
                continue;
            TreeNode* node = nodes[i];
            Tos& record = catalog_.recordOf(node);
            if (!isAliasEntry(record))
                continue;
            const qint64 target = record.refId;
            record.id = 0;
            if (const std::optional<std::size_t> found = elements.first(target, removed)) {
                showAlias(node, Catalog::recordOfNode(nodes[*found]));
                resolved.emplace_back(i, *found);
                continue;
            }
            std::size_t end = i + 1;
            while (end < nodes.size() && levels[end] > levels[i])
                ++end;
            for (std::size_t j = i; j < end; ++j) {
                removed[j] = true;
                if (nodes[j] == anchor_) {
                    anchorRemoved_ = true;
                    anchorFallback_ = node->parent();
                }
            }
            dropped.push_back(node);
        }
        keepElementsShown(nodes, removed, resolved, elements);
        tree_.removeBranches(dropped);
    }

    // The node shows its element under the element's own name: that is the
    // name the writer gives the alias entry.
    void showAlias(TreeNode* node, int element)
    {
        tree_.setData(node, element);
        tree_.setText(node, table_[element].name);
        tree_.setImage(node, table_[element].kind == kind::Client ? image::ClientAlias : image::GroupAlias);
    }

    // An alias may have resolved to an element that a later dropped alias
    // then took away with its branch. Left so, the alias would be the only
    // node of that element and be written as an alias entry without
    // attachments, which the next read drops: the element would be lost at
    // the next save. Such an alias shows the next element with the same id
    // that stays, or else becomes the element's own node.
    void keepElementsShown(const std::vector<TreeNode*>& nodes, const std::vector<bool>& removed,
                           const std::vector<std::pair<std::size_t, std::size_t>>& resolved, ElementIndex& elements)
    {
        std::unordered_map<int, TreeNode*> adopted;
        for (const auto& [alias, element] : resolved) {
            if (removed[alias] || !removed[element])
                continue;
            TreeNode* node = nodes[alias];
            const int record = Catalog::recordOfNode(nodes[element]);
            if (const std::optional<std::size_t> other = elements.first(table_[record].id, removed)) {
                showAlias(node, Catalog::recordOfNode(nodes[*other]));
                continue;
            }
            if (adopted.try_emplace(record, node).second)
                tree_.setImage(node, table_[record].kind == kind::Client ? image::Client : image::Group);
        }
    }

    Catalog& catalog_;
    CatalogTree& tree_;
    ElementTable& table_;
    const QByteArray& stream_;
    const char* bytes_;
    TreeNode* anchor_ = nullptr;
    TreeNode* current_ = nullptr;
    // The anchor and its ancestors, each with its height above the anchor.
    std::unordered_map<const TreeNode*, int> anchorLine_;
    TreeNode* highestClimbed_ = nullptr;
    int highestHeight_ = -1;
    std::optional<qint32> previousLevel_;
    int previousRecord_ = 0;
    bool anchorRemoved_ = false;
    TreeNode* anchorFallback_ = nullptr;
};

// The first element lands on the selected node. When it is an alias entry
// whose element is neither in the stream nor in the tree, restoring aliases
// would drop that node with its whole branch: a paste would lose the
// user's element and everything under it, an open would leave no tree at
// all. Such a stream is refused before anything changes.
void refuseLostAnchor(const Catalog& catalog, const QByteArray& stream, const std::vector<StreamEntry>& entries)
{
    if (entries.empty())
        return;
    const StreamEntry& first = entries.front();
    if (first.id != first.refId || first.id == 0)
        return;
    for (const StreamEntry& entry : entries) {
        if (entry.element && entry.id == first.id && entry.refId != entry.id)
            return;
    }
    const TreeNode* anchor = catalog.tree().selected();
    for (TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        const Tos& record = catalog.recordOf(n);
        if (n != anchor && kind::isElement(record.kind) && record.id == first.id && record.refId != record.id)
            return;
    }
    throw Error(QStringLiteral("Поток каталога поврежден: байт 0: первый элемент \"%1\" показывает элемент с Id %2, "
                               "которого нет ни в потоке, ни в каталоге")
                    .arg(QString::fromUtf8(stream.constData() + first.nameAt, std::min<qint32>(first.nameSize, 40)))
                    .arg(first.id));
}

} // namespace

namespace {

// Visits every record the range writes, in the order written: each node's
// record, then its chain unless the node is an alias.
template <typename Visit>
void forEachWrittenRecord(const Catalog& catalog, StreamRange range, bool headAliasAsElement, Visit&& visit)
{
    const CatalogTree& tree = catalog.tree();
    const ElementTable& table = catalog.table();
    const TreeNode* head = range == StreamRange::Tree ? nullptr : tree.selected();
    auto node = [&](const TreeNode* n, int level) {
        const bool alias = image::isAlias(n->image()) && !(headAliasAsElement && n == head);
        visit(catalog.recordOf(n), std::optional<int>(level), alias);
        if (!alias)
            table.forEachInChain(Catalog::recordOfNode(n), [&](int i) { visit(table[i], std::nullopt, false); });
    };
    TreeNode* selected = tree.selected();
    switch (range) {
    case StreamRange::Node:
        if (selected)
            node(selected, CatalogTree::level(selected));
        break;
    case StreamRange::Branch:
        if (selected)
            forEachInBranch(selected, CatalogTree::level(selected), node);
        break;
    case StreamRange::Tree:
        forEachInTree(tree, node);
        break;
    }
}

QByteArray writeStream(const Catalog& catalog, StreamRange range, bool headAliasAsElement)
{
    auto forEachRecord = [&](auto&& visit) {
        forEachWrittenRecord(catalog, range, headAliasAsElement, visit);
    };

    // One cheap pass for an upper bound of the size, so the payloads are
    // copied once instead of again on every reallocation of a growing buffer.
    qint64 bound = 8;
    forEachRecord([&](const Tos& record, std::optional<int>, bool) {
        constexpr qint64 kItems = 10 * 4 + 1 + 5 * 20 + 24; // prefixes, kind, numbers, date-time
        bound += kItems + 3 * (record.name.size() + record.text.size()) + (record.payload ? record.payload->size() : 0);
    });
    QByteArray out;
    out.reserve(qsizetype(bound));
    StreamWriter writer(out);
    forEachRecord(
        [&](const Tos& record, std::optional<int> level, bool alias) { writer.record(record, level, alias); });
    writer.string("#", 1);
    return out;
}

} // namespace

QByteArray writeCatalogStream(const Catalog& catalog, StreamRange range)
{
    return writeStream(catalog, range, false);
}

QByteArray writeCatalogStreamForFile(const Catalog& catalog, StreamRange range)
{
    return writeStream(catalog, range, true);
}

void writeCatalogStreamForFile(const Catalog& catalog, StreamRange range, const StreamSink& sink)
{
    QByteArray piece;
    piece.reserve(StreamWriter::kPiece * 2);
    StreamWriter writer(piece, sink);
    forEachWrittenRecord(catalog, range, true, [&](const Tos& record, std::optional<int> level, bool alias) {
        writer.record(record, level, alias);
        writer.recordDone();
    });
    writer.string("#", 1);
    writer.flush();
}

void readCatalogStream(Catalog& catalog, const QByteArray& stream, StreamOrigin origin)
{
    // Checked whole before the first change: a throw here leaves the catalog
    // as it was.
    const std::vector<StreamEntry> entries = StreamParser(stream).parse();
    if (origin == StreamOrigin::File && std::none_of(entries.begin(), entries.end(), [](const StreamEntry& entry) {
            return entry.element && !(entry.id == entry.refId && entry.id != 0);
        }))
        throw Error(QStringLiteral("в нем нет ни одного элемента каталога"));
    refuseLostAnchor(catalog, stream, entries);
    CatalogTree& tree = catalog.tree();
    tree.beginUpdate();
    try {
        StreamGraft(catalog, stream).apply(entries);
    } catch (...) {
        tree.endUpdate();
        throw;
    }
    tree.endUpdate();
}

} // namespace corvane
