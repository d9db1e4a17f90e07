/*
 * Writes clients as vCard 3.0 or 4.0 text. For each client, appendCard splits the payload into
 * card lines and writes FN, then each mapped line through the groups exportGroups builds from the
 * VcardMapping rows. Lines without a row follow as X-CORVANE-F properties, then the note line, the
 * additional text, the first image as PHOTO and the kept properties, each folded by appendFolded.
 * cards walks the given branches in tree order and joins the cards; writeFile saves them in one
 * QSaveFile commit.
 */
#include "vcard_export.h"

#include "cards/card_editor.h"
#include "catalog/catalog.h"
#include "platform/error.h"
#include "vcard_mapping.h"

#include <QSaveFile>

namespace corvane {

namespace {

// This is the line length limit of the vCard standards, in octets, not counting the CRLF.
constexpr int kFoldWidth = 75;

bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The lead byte gives the length: 110xxxxx means two bytes, 1110xxxx three and 11110xxx
        // four. A stray continuation byte gives 0 and fails, as do C0 and C1, which can only begin
        // overlong forms. Example: "Ж" is D0 96, length 2, and 96 is a continuation byte, so it
        // passes.
        const int length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || end - p < length || c == 0xC0 || c == 0xC1)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += length;
    }
    return true;
}

// The card's lines as views into its UTF-8 text, 86 at least (line 0 is
// unused). A payload that is no clean UTF-8 is first made so the way a
// conversion to text and back would, so every byte written is UTF-8.
class CardLines
{
public:
    explicit CardLines(const Tos& record)
    {
        if (record.payload) {
            const QByteArray& payload = *record.payload;
            // A UTF-8 byte order mark also sends the payload down the re-encoding path, as any
            // invalid byte does. A null payload leaves bytes_ and every line empty.
            if (isValidUtf8(payload) && !payload.startsWith("\xEF\xBB\xBF")) {
                bytes_ = payload;
            } else {
                bytes_ = QString::fromUtf8(payload).toUtf8();
            }
        }
        qsizetype start = 0;
        const qsizetype size = bytes_.size();
        const char* data = bytes_.constData();
        // CR, LF and CRLF each end one line: "a\r\nb\rc" gives "a", "b", "c". Text after the last
        // break is one more line. The views point into bytes_, which this object owns.
        for (qsizetype i = 0; i < size; ++i) {
            const char c = data[i];
            if (c != '\r' && c != '\n')
                continue;
            lines_.push_back(QByteArrayView(data + start, i - start));
            if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        if (start < size)
            lines_.push_back(QByteArrayView(data + start, size - start));
        // Padding up to index 85 lets callers read any card line without a size check. Lines from
        // 86 on exist only when the payload has them.
        while (lines_.size() <= 85)
            lines_.push_back(QByteArrayView());
    }

    QByteArrayView at(std::size_t k) const { return lines_[k]; }
    std::size_t size() const { return lines_.size(); }

private:
    QByteArray bytes_;
    std::vector<QByteArrayView> lines_;
};

// The escaped form of UTF-8 text: the escaped characters are all ASCII, so
// the bytes are escaped as the characters would be.
void appendEscaped(QByteArray& out, QByteArrayView text)
{
    const char* data = text.data();
    const qsizetype size = text.size();
    // Example: "a;b\r\nc" becomes "a\;b\nc", with a literal backslash-n. Runs without such
    // characters are copied in one append each.
    qsizetype plain = 0; // start of the run not yet copied
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\\' && c != ',' && c != ';' && c != '\r' && c != '\n')
            continue;
        out.append(data + plain, i - plain);
        if (c == '\r') {
            if (i + 1 < size && data[i + 1] == '\n')
                ++i;
            out.append("\\n", 2);
        } else if (c == '\n') {
            out.append("\\n", 2);
        } else {
            out.append('\\');
            out.append(c);
        }
        plain = i + 1;
    }
    out.append(data + plain, size - plain);
}

// The mapping table as export walks it: per group of rows its head
// ("TEL;TYPE=work") and the card lines written through it.
struct ExportGroup
{
    QByteArray head;
    // True when the rows carry component numbers. The group then writes one property with
    // ';'-separated parts instead of one property per line.
    bool structured = false;
    bool isName = false;
    int minimumParts = 0;                        // N and ADR always carry all their components
    std::vector<std::pair<int, int>> components; // component, card line
    std::vector<int> lines;                      // whole values
    bool date = false;
};

const std::vector<ExportGroup>& exportGroups()
{
    static const std::vector<ExportGroup> groups = [] {
        std::vector<ExportGroup> made;
        const auto& rows = VcardMapping::rows();
        // Consecutive rows with the same property and types form one group. A row counts only for
        // a line whose export row it is, so a card line reached by several rows is written once.
        for (std::size_t i = 0; i < rows.size();) {
            std::size_t end = i + 1;
            while (end < rows.size() && qstrcmp(rows[end].property, rows[i].property) == 0 &&
                   qstrcmp(rows[end].types, rows[i].types) == 0)
                ++end;
            ExportGroup group;
            // Example: property "TEL" with types "work" gives "TEL;TYPE=work:", and empty types
            // give "TEL:".
            group.head = QByteArray(rows[i].property) +
                         (*rows[i].types ? QByteArray(";TYPE=") + rows[i].types : QByteArray()) + ":";
            group.structured = rows[i].component >= 0;
            group.isName = qstrcmp(rows[i].property, "N") == 0;
            group.minimumParts = group.isName ? 5 : qstrcmp(rows[i].property, "ADR") == 0 ? 7 : 0;
            group.date = rows[i].value == VcardMapping::Value::Date;
            for (std::size_t r = i; r < end; ++r) {
                if (group.structured) {
                    // A structured row's value comes from its first line.
                    const int line = rows[r].lines[0];
                    if (VcardMapping::exportRow(line) == &rows[r])
                        group.components.push_back({rows[r].component, line});
                } else {
                    for (const int line : rows[r].lines) {
                        if (line != 0 && VcardMapping::exportRow(line) == &rows[r])
                            group.lines.push_back(line);
                    }
                }
            }
            made.push_back(std::move(group));
            i = end;
        }
        return made;
    }();
    return groups;
}

QByteArray photoLine(const QByteArray& bytes, const QString& suffix, VcardExport::Version version)
{
    // ".JPG" and "" both give "jpeg"; other suffixes pass lower-cased. For example, ".png" gives
    // "data:image/png" in 4.0 and "TYPE=PNG" in 3.0. The base64 text is one long line for
    // appendFolded to fold.
    QString type = suffix.mid(suffix.startsWith(QLatin1Char('.')) ? 1 : 0).toLower();
    if (type == QLatin1String("jpg") || type.isEmpty())
        type = QStringLiteral("jpeg");
    if (version == VcardExport::Version::V4)
        return "PHOTO:data:image/" + type.toLatin1() + ";base64," + bytes.toBase64();
    return "PHOTO;ENCODING=b;TYPE=" + type.toUpper().toLatin1() + ":" + bytes.toBase64();
}

// A kept line may be written back only when it is a property of the card,
// never the card's own frame.
bool isWritableKeptLine(const QString& line)
{
    // The name is the text before the first colon, cut at its first semicolon. "TEL;TYPE=cell:+1"
    // gives "TEL" and passes, while ":x", "BEGIN:VCARD" and names with spaces or non-ASCII letters
    // fail. '.' admits group prefixes such as "item1.TEL".
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString name = line.left(colon);
    if (const qsizetype semicolon = name.indexOf(QLatin1Char(';')); semicolon >= 0)
        name.truncate(semicolon);
    name = name.trimmed().toUpper();
    if (name.isEmpty() || name == QLatin1String("BEGIN") || name == QLatin1String("END") ||
        name == QLatin1String("VERSION"))
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

} // namespace

// This is the QString form of appendEscaped. Backslash, comma and semicolon get a backslash, and
// CR, LF and CRLF each become "\n".
QString VcardExport::escape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            out.append(QLatin1Char('\\'));
            out.append(c);
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out.append(QLatin1String("\\n"));
        } else if (c == QLatin1Char('\n')) {
            out.append(QLatin1String("\\n"));
        } else {
            out.append(c);
        }
    }
    return out;
}

void VcardExport::appendFolded(QByteArray& out, const QByteArray& line)
{
    qsizetype pos = 0;
    int width = kFoldWidth;
    // Example: a 200-byte ASCII line gives 75 bytes, then 74 after the leading space, then the
    // last 51. A cut that falls inside a character moves back to its first byte, which shortens
    // that segment.
    while (line.size() - pos > width) {
        qsizetype cut = pos + width;
        // Never between the bytes of one UTF-8 character.
        while (cut > pos && (static_cast<unsigned char>(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        out.append(line.constData() + pos, cut - pos);
        out.append("\r\n ");
        pos = cut;
        width = kFoldWidth - 1; // the leading space counts
    }
    out.append(line.constData() + pos, line.size() - pos);
    out.append("\r\n");
}

QByteArray VcardExport::card(const Catalog& catalog, int recordIndex, Version version)
{
    QByteArray out;
    out.reserve(2048);
    // Here the line buffer lives for one call. cards shares one buffer across all records so its
    // room is reused.
    QByteArray scratch;
    appendCard(out, scratch, catalog, recordIndex, version);
    return out;
}

void VcardExport::appendCard(QByteArray& out, QByteArray& line, const Catalog& catalog, int recordIndex,
                             Version version)
{
    const Tos& record = catalog.table()[recordIndex];
    const CardLines lines(record);
    const bool v4 = version == Version::V4;

    // Each content line is made in line, then folded into out.
    auto start = [&](QByteArrayView head) {
        line.truncate(0);
        line.append(head);
    };
    auto put = [&] {
        appendFolded(out, line);
    };
    start("BEGIN:VCARD");
    put();
    start(v4 ? "VERSION:4.0" : "VERSION:3.0");
    put();
    // FN goes on every card. Line breaks in the name become spaces, and simplified() collapses
    // runs of white space.
    const QString formatted = QString(record.name).replace(QLatin1String("\r\n"), QLatin1String(" ")).simplified();
    start("FN:");
    line.append(escape(formatted).toUtf8());
    put();

    // The mapped lines, each through the row that exports it.
    for (const ExportGroup& group : exportGroups()) {
        if (group.structured) {
            bool any = false;
            // parts is the larger of minimumParts and the highest component plus one. An ADR with
            // only component 2 filled is written as ";;Street;;;;", which is seven parts.
            int parts = group.minimumParts;
            for (const auto& [component, k] : group.components) {
                parts = std::max(parts, component + 1);
                any = any || !lines.at(std::size_t(k)).isEmpty();
            }
            // 3.0 requires N on every card.
            if (!any && !(group.isName && !v4))
                continue;
            start(group.head);
            for (int c = 0; c < parts; ++c) {
                if (c > 0)
                    line.append(';');
                for (const auto& [component, k] : group.components) {
                    if (component == c) {
                        appendEscaped(line, lines.at(std::size_t(k)));
                        break;
                    }
                }
            }
            put();
            continue;
        }
        for (const int k : group.lines) {
            const QByteArrayView value = lines.at(std::size_t(k));
            if (value.isEmpty())
                continue;
            if (group.date) {
                const QByteArray date = VcardMapping::vcardDate(value, v4);
                if (date.isEmpty())
                    continue; // not a date: written below as an X-CORVANE line
                start(group.head);
                line.append(date);
                put();
                continue;
            }
            start(group.head);
            appendEscaped(line, value);
            put();
        }
    }

    // Lines without a row of their own, and a birth date that is no date.
    for (int k = 1; k <= 85; ++k) {
        const QByteArrayView value = lines.at(std::size_t(k));
        if (value.isEmpty() || k == VcardMapping::kNoteField)
            continue;
        const VcardMapping::Row* row = VcardMapping::exportRow(k);
        const bool undated =
            row && row->value == VcardMapping::Value::Date && VcardMapping::vcardDate(value, v4).isEmpty();
        // A line with no export row, or a date line vcardDate cannot read, is written as
        // "X-CORVANE-F" plus its number. So line k holding "x" gives "X-CORVANE-Fk:x". The note
        // line is skipped here and written next.
        if (!row || undated) {
            start("X-CORVANE-F");
            line.append(QByteArray::number(k));
            line.append(':');
            appendEscaped(line, value);
            put();
        }
    }
    if (const QByteArrayView note = lines.at(VcardMapping::kNoteField); !note.isEmpty()) {
        // The note line's NOTE carries kNoteFieldParameter set to its line number, unlike the NOTE
        // of the additional text.
        start("NOTE;");
        line.append(VcardMapping::kNoteFieldParameter);
        line.append('=');
        line.append(QByteArray::number(VcardMapping::kNoteField));
        line.append(':');
        appendEscaped(line, note);
        put();
    }

    const QByteArray keptPrefix = VcardMapping::kKeptPrefix.toUtf8();
    std::vector<QByteArrayView> kept;
    bool noted = false;
    // Lines from 86 on are the additional text. A line that starts with the kept prefix and names
    // a writable property is held back and later written as it stands, unescaped. All others,
    // empty ones included, form one NOTE: "a" and "b" give "NOTE:a\nb".
    for (std::size_t i = 86; i < lines.size(); ++i) {
        const QByteArrayView text = lines.at(i);
        if (text.startsWith(keptPrefix) && isWritableKeptLine(QString::fromUtf8(text.sliced(keptPrefix.size())))) {
            kept.push_back(text.sliced(keptPrefix.size()));
            continue;
        }
        // The additional text is one NOTE, its lines joined by escaped breaks.
        if (!noted)
            start("NOTE:");
        else
            line.append("\\n", 2);
        noted = true;
        appendEscaped(line, text);
    }
    if (noted)
        put();

    // The first picture of the client is its photo.
    for (int i = record.next; i > 0; i = catalog.table()[i].next) {
        // Attachments follow the client through next. The image's text gives the suffix for the
        // PHOTO type.
        const Tos& attachment = catalog.table()[i];
        if (attachment.kind == kind::Image && attachment.payload && !attachment.payload->isEmpty()) {
            appendFolded(out, photoLine(*attachment.payload, attachment.text, version));
            break;
        }
    }
    for (const QByteArrayView text : kept) {
        start(text);
        put();
    }
    start("END:VCARD");
    put();
}

QByteArray VcardExport::cards(const Catalog& catalog, const std::vector<const TreeNode*>& branches, Version version,
                              int* count)
{
    QByteArray out;
    QByteArray line;
    int written = 0;
    // A card's vCard is a little larger than its payload: room for all of
    // them at once spares copying hundreds of megabytes while growing.
    qsizetype expected = 0;
    // The first pass sums payload size × 3/2 + 256 over the clients, so a 1000-byte payload counts
    // 1756. A client with no payload counts nothing here but is still written below.
    for (const TreeNode* branch : branches) {
        const TreeNode* stop = CatalogTree::nextAfterBranch(branch);
        for (const TreeNode* n = branch; n && n != stop; n = CatalogTree::nextInOrder(n)) {
            const int index = n->data();
            if (catalog.table().isValidIndex(index) && catalog.table()[index].kind == kind::Client &&
                catalog.table()[index].payload)
                expected += catalog.table()[index].payload->size() * 3 / 2 + 256;
        }
    }
    out.reserve(expected);
    for (const TreeNode* branch : branches) {
        const TreeNode* stop = CatalogTree::nextAfterBranch(branch);
        // Nodes run from branch up to the node after that branch, in tree order. Invalid indexes
        // and non-client records are skipped.
        for (const TreeNode* n = branch; n && n != stop; n = CatalogTree::nextInOrder(n)) {
            const int index = n->data();
            if (!catalog.table().isValidIndex(index) || catalog.table()[index].kind != kind::Client)
                continue;
            appendCard(out, line, catalog, index, version);
            ++written;
        }
    }
    if (count)
        *count = written;
    return out;
}

int VcardExport::writeFile(const Catalog& catalog, const std::vector<const TreeNode*>& branches, const QString& path,
                           Version version)
{
    int count = 0;
    const QByteArray bytes = cards(catalog, branches, version, &count);
    QSaveFile file(path);
    // The whole text is built before the file opens. A failed write or commit throws and leaves
    // any earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
    return count;
}

} // namespace corvane
