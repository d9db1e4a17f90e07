// The dump works on the checked entries of the stream, not on a catalog: the
// nodes the stream makes are laid out by replaying the reader's level rules
// and alias resolution over indexes, without records, tree nodes or a JSON
// document in memory.
#include "catalog_json.h"

#include "stream_parser.h"

#include <QStringDecoder>
#include <algorithm>
#include <unordered_map>

namespace corvane {
namespace {

constexpr qsizetype kPiece = 1 << 20;

bool isAliasEntry(const StreamEntry& entry)
{
    return entry.id == entry.refId && entry.id != 0;
}

// One node of the catalog the stream reads to.
struct DumpNode
{
    std::size_t entry; // the element entry of the node
    std::size_t shown; // the entry whose record the node shows (the target for an alias)
    int level;
    bool alias = false;
    bool removed = false;
};

// Replays the reader onto a catalog holding one root node: the first element
// lands on that root, the others follow by relative levels, then aliases
// are resolved to the first element of their id or dropped with their branch.
std::vector<DumpNode> layOut(const std::vector<StreamEntry>& entries)
{
    std::vector<DumpNode> nodes;
    std::optional<qint64> previousLevel;
    int depth = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StreamEntry& entry = entries[i];
        if (!entry.element)
            continue;
        if (previousLevel) {
            qint64 level = entry.level;
            while (level < *previousLevel) {
                if (depth == 0) {
                    previousLevel = level;
                    break;
                }
                --depth;
                *previousLevel -= 1;
            }
            if (level != *previousLevel)
                ++depth;
        }
        previousLevel = entry.level;
        nodes.push_back({i, i, depth});
    }

    std::unordered_map<qint64, std::size_t> firstElement;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const StreamEntry& entry = entries[nodes[n].entry];
        if (entry.refId != entry.id)
            firstElement.try_emplace(entry.id, n);
    }
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (nodes[n].removed || !isAliasEntry(entries[nodes[n].entry]))
            continue;
        const qint64 target = entries[nodes[n].entry].refId;
        std::optional<std::size_t> found;
        if (const auto it = firstElement.find(target); it != firstElement.end()) {
            if (!nodes[it->second].removed) {
                found = it->second;
            } else {
                for (std::size_t m = 0; m < nodes.size() && !found; ++m) {
                    const StreamEntry& other = entries[nodes[m].entry];
                    if (!nodes[m].removed && other.id == target && other.refId != other.id)
                        found = m;
                }
            }
        }
        if (found) {
            nodes[n].alias = true;
            nodes[n].shown = nodes[*found].entry;
            continue;
        }
        for (std::size_t m = n; m < nodes.size() && (m == n || nodes[m].level > nodes[n].level); ++m)
            nodes[m].removed = true;
    }
    return nodes;
}

class JsonWriter
{
public:
    JsonWriter(const QByteArray& stream, const JsonSink& sink) : bytes_(stream.constData()), sink_(sink)
    {
        out_.reserve(kPiece + kPiece / 4);
    }

    void raw(const char* text) { out_.append(text); }
    void indent(int depth) { out_.append(QByteArray(4 * depth, ' ')); }

    void key(int depth, const char* name)
    {
        indent(depth);
        out_.append('"');
        out_.append(name);
        out_.append("\": ");
    }

    void string(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        out_.append('"');
        static const char hex[] = "0123456789abcdef";
        for (const char c : utf8) {
            const auto u = static_cast<unsigned char>(c);
            switch (u) {
            case '"':
                out_.append("\\\"");
                break;
            case '\\':
                out_.append("\\\\");
                break;
            case '\b':
                out_.append("\\b");
                break;
            case '\f':
                out_.append("\\f");
                break;
            case '\n':
                out_.append("\\n");
                break;
            case '\r':
                out_.append("\\r");
                break;
            case '\t':
                out_.append("\\t");
                break;
            default:
                if (u < 0x20) {
                    const char escape[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xf]};
                    out_.append(escape, 6);
                } else {
                    out_.append(c);
                }
            }
        }
        out_.append('"');
    }

    void number(qint64 value) { out_.append(QByteArray::number(value)); }

    // The record's fields in sorted key order, from "flag" on; extra keys of
    // an element ("alias", "attachments", "level") are slotted in by the
    // caller's order.
    void recordFields(const StreamEntry& record, qint64 refId, int depth, std::optional<int> level)
    {
        key(depth, "flag");
        raw(record.flag ? "true" : "false");
        raw(",\n");
        key(depth, "id");
        number(record.id);
        raw(",\n");
        key(depth, "kind");
        string(QString(QChar::fromLatin1(record.kind)));
        raw(",\n");
        if (level) {
            key(depth, "level");
            number(*level);
            raw(",\n");
        }
        key(depth, "limit");
        number(record.limit);
        raw(",\n");
        key(depth, "name");
        string(QString::fromUtf8(bytes_ + record.nameAt, record.nameSize));
        raw(",\n");
        key(depth, "payload");
        if (record.payloadSize < 0) {
            raw("null");
        } else {
            const QByteArray payload = QByteArray::fromRawData(bytes_ + record.payloadAt, record.payloadSize);
            out_.append('"');
            out_.append(payload.toBase64());
            out_.append('"');
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = decoder.decode(payload);
            if (!decoder.hasError()) {
                raw(",\n");
                key(depth, "payload_text");
                string(text);
            }
        }
        raw(",\n");
        key(depth, "refid");
        number(refId);
        raw(",\n");
        key(depth, "text");
        string(QString::fromUtf8(bytes_ + record.textAt, record.textSize));
        raw(",\n");
        key(depth, "value");
        if (!hasMoment_ || record.value != lastMoment_) {
            lastMomentText_ = Regional::formatDateTime(record.value);
            lastMoment_ = record.value;
            hasMoment_ = true;
        }
        string(lastMomentText_);
        raw("\n");
    }

    void flushIfFull()
    {
        if (out_.size() >= kPiece)
            flush();
    }
    void flush()
    {
        if (!out_.isEmpty())
            sink_(out_);
        out_.clear();
    }

private:
    const char* bytes_;
    const JsonSink& sink_;
    QByteArray out_;
    QString lastMomentText_;
    double lastMoment_ = 0;
    bool hasMoment_ = false;
};

} // namespace

void writeCatalogJson(const QByteArray& stream, const JsonSink& sink)
{
    const std::vector<StreamEntry> entries = StreamParser(stream).parse();
    if (std::none_of(entries.begin(), entries.end(),
                     [](const StreamEntry& entry) { return entry.element && !isAliasEntry(entry); }))
        throw Error(QStringLiteral("в нем нет ни одного элемента каталога"));
    const std::vector<DumpNode> nodes = layOut(entries);

    JsonWriter json(stream, sink);
    json.raw("{\n    \"nodes\": [\n");
    bool firstNode = true;
    for (const DumpNode& node : nodes) {
        if (node.removed)
            continue;
        if (!firstNode)
            json.raw(",\n");
        firstNode = false;
        const StreamEntry& record = entries[node.shown];
        json.raw("        {\n");
        json.key(3, "alias");
        json.raw(node.alias ? "true" : "false");
        json.raw(",\n");
        json.key(3, "attachments");
        json.raw("[\n");
        if (!node.alias) {
            bool firstAttachment = true;
            for (std::size_t i = node.entry + 1; i < entries.size() && !entries[i].element; ++i) {
                if (!firstAttachment)
                    json.raw(",\n");
                firstAttachment = false;
                json.raw("                {\n");
                json.recordFields(entries[i], entries[i].refId, 5, std::nullopt);
                json.raw("                }");
            }
            if (!firstAttachment)
                json.raw("\n");
        }
        json.raw("            ],\n");
        json.recordFields(record, node.alias ? record.id : record.refId, 3, node.level);
        json.raw("        }");
        json.flushIfFull();
    }
    if (!firstNode)
        json.raw("\n");
    json.raw("    ]\n}\n");
    json.flush();
}

} // namespace corvane
