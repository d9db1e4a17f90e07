// The dump works on the checked entries of the stream, not on a catalog: the
// nodes the stream makes are laid out by replaying the reader's level rules
// and alias resolution over indexes, without records, tree nodes or a JSON
// document in memory.
#include "catalog_json.h"

#include "stream_parser.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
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

// Strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF),
// as the decoder takes it; false as well for a leading byte-order mark,
// which the decoder would drop.
bool isPlainUtf8(const QByteArray& bytes)
{
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* const end = at + bytes.size();
    if (bytes.size() >= 3 && at[0] == 0xEF && at[1] == 0xBB && at[2] == 0xBF)
        return false;
    while (at != end) {
        // Plain ASCII eight bytes at a time.
        while (end - at >= 8) {
            quint64 word;
            std::memcpy(&word, at, 8);
            if (word & 0x8080808080808080ULL)
                break;
            at += 8;
        }
        if (at == end)
            break;
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int more;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - at <= more)
            return false;
        if (at[1] < low || at[1] > high)
            return false;
        for (int i = 2; i <= more; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return false;
        }
        at += more + 1;
    }
    return true;
}

class JsonWriter
{
public:
    JsonWriter(const QByteArray& stream, const JsonSink& sink) : bytes_(stream.constData()), sink_(sink)
    {
        out_.reserve(kPiece + kPiece / 4);
    }

    void raw(const char* text) { out_.append(text); }
    void indent(int depth)
    {
        static const char spaces[] = "                    "; // the deepest indent, 5 levels
        out_.append(spaces, 4 * depth);
    }

    void key(int depth, const char* name)
    {
        indent(depth);
        out_.append('"');
        out_.append(name);
        out_.append("\": ");
    }

    void string(const QString& text) { escaped(text.toUtf8()); }

    // Stretches that need no escape (nearly all text) are copied whole.
    void escaped(const QByteArray& utf8)
    {
        static const char hex[] = "0123456789abcdef";
        out_.append('"');
        const char* at = utf8.constData();
        const char* const end = at + utf8.size();
        while (at != end) {
            const char* plain = at;
            // Eight bytes at a time while none of them is a control
            // character, a quote or a backslash.
            while (end - plain >= 8) {
                quint64 word;
                std::memcpy(&word, plain, 8);
                constexpr quint64 ones = 0x0101010101010101ULL;
                constexpr quint64 highs = 0x8080808080808080ULL;
                const quint64 control = (word - ones * 0x20) & ~word;
                const quint64 quote = word ^ (ones * '"');
                const quint64 backslash = word ^ (ones * '\\');
                const quint64 special =
                    control | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash);
                if (special & highs)
                    break;
                plain += 8;
            }
            while (plain != end && static_cast<unsigned char>(*plain) >= 0x20 && *plain != '"' && *plain != '\\')
                ++plain;
            out_.append(at, plain - at);
            if (plain == end)
                break;
            const auto u = static_cast<unsigned char>(*plain);
            switch (u) {
            case '"':
                out_.append("\\\"", 2);
                break;
            case '\\':
                out_.append("\\\\", 2);
                break;
            case '\b':
                out_.append("\\b", 2);
                break;
            case '\f':
                out_.append("\\f", 2);
                break;
            case '\n':
                out_.append("\\n", 2);
                break;
            case '\r':
                out_.append("\\r", 2);
                break;
            case '\t':
                out_.append("\\t", 2);
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xf]};
                out_.append(escape, 6);
            }
            }
            at = plain + 1;
        }
        out_.append('"');
    }

    void number(qint64 value) { out_.append(QByteArray::number(value)); }

    // Straight into the output, without a temporary copy of the encoding.
    void appendBase64(const QByteArray& bytes)
    {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
        const qsizetype size = bytes.size();
        const qsizetype start = out_.size();
        out_.resize(start + (size + 2) / 3 * 4);
        char* o = out_.data() + start;
        qsizetype i = 0;
        for (; i + 3 <= size; i += 3) {
            const quint32 v = (quint32(in[i]) << 16) | (quint32(in[i + 1]) << 8) | in[i + 2];
            *o++ = alphabet[v >> 18];
            *o++ = alphabet[(v >> 12) & 63];
            *o++ = alphabet[(v >> 6) & 63];
            *o++ = alphabet[v & 63];
        }
        if (i < size) {
            const quint32 v = (quint32(in[i]) << 16) | (i + 1 < size ? quint32(in[i + 1]) << 8 : 0);
            *o++ = alphabet[v >> 18];
            *o++ = alphabet[(v >> 12) & 63];
            *o++ = i + 1 < size ? alphabet[(v >> 6) & 63] : '=';
            *o++ = '=';
        }
    }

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
            appendBase64(payload);
            out_.append('"');
            if (isPlainUtf8(payload)) {
                // Valid UTF-8 goes out as it is: decoding and encoding it
                // again would give the same bytes at twice the cost.
                raw(",\n");
                key(depth, "payload_text");
                escaped(payload);
            } else if (!payload.startsWith("\xEF\xBB\xBF")) {
                // not UTF-8: no text of it
            } else {
                // A leading byte-order mark is dropped by the decoder.
                QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QString text = decoder.decode(payload);
                if (!decoder.hasError()) {
                    raw(",\n");
                    key(depth, "payload_text");
                    string(text);
                }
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
    // Opening refuses a stream that begins with an alias of an element it
    // does not hold (the catalog it is read into is empty); so does the dump.
    const StreamEntry& first = entries.front();
    if (isAliasEntry(first) && std::none_of(entries.begin(), entries.end(), [&first](const StreamEntry& entry) {
            return entry.element && entry.id == first.id && !isAliasEntry(entry);
        }))
        throw Error(QStringLiteral("Поток каталога поврежден: байт 0: первый элемент \"%1\" показывает элемент с Id %2, "
                                   "которого нет ни в потоке, ни в каталоге")
                        .arg(QString::fromUtf8(stream.constData() + first.nameAt, std::min<qint32>(first.nameSize, 40)))
                        .arg(first.id));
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
