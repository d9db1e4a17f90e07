#include "vcard_export.h"

#include "cards/card_editor.h"
#include "catalog/catalog.h"
#include "platform/error.h"
#include "vcard_mapping.h"

#include <QSaveFile>

namespace corvane {

namespace {

constexpr int kFoldWidth = 75;

// Payload lines without building a QStringList per card line twice.
QStringList linesOf(const Tos& record)
{
    QStringList lines = record.payload ? CardEditor::payloadLines(*record.payload) : QStringList();
    while (lines.size() <= 85)
        lines.append(QString());
    return lines;
}

QByteArray typeParameter(const char* types)
{
    return *types ? QByteArray(";TYPE=") + types : QByteArray();
}

QByteArray photoLine(const QByteArray& bytes, const QString& suffix, VcardExport::Version version)
{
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
    const Tos& record = catalog.table()[recordIndex];
    const QStringList lines = linesOf(record);
    auto field = [&](int k) -> const QString& {
        return lines.at(k);
    };
    const bool v4 = version == Version::V4;

    QByteArray out;
    out.reserve(2048);
    auto put = [&](const QByteArray& line) {
        appendFolded(out, line);
    };
    put("BEGIN:VCARD");
    put(v4 ? "VERSION:4.0" : "VERSION:3.0");
    QString formatted = QString(record.name).replace(QLatin1String("\r\n"), QLatin1String(" ")).simplified();
    put("FN:" + escape(formatted).toUtf8());

    // The mapped lines, each through the row that exports it.
    const auto& rows = VcardMapping::rows();
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t end = i + 1;
        while (end < rows.size() && qstrcmp(rows[end].property, rows[i].property) == 0 &&
               qstrcmp(rows[end].types, rows[i].types) == 0)
            ++end;
        const QByteArray head = QByteArray(rows[i].property) + typeParameter(rows[i].types);
        if (rows[i].component >= 0) {
            QStringList parts;
            bool any = false;
            for (std::size_t r = i; r < end; ++r) {
                const int line = rows[r].lines[0];
                if (VcardMapping::exportRow(line) != &rows[r])
                    continue;
                const int c = rows[r].component;
                while (parts.size() <= c)
                    parts.append(QString());
                parts[c] = escape(field(line));
                any = any || !field(line).isEmpty();
            }
            const bool isName = qstrcmp(rows[i].property, "N") == 0;
            if (isName)
                while (parts.size() < 5)
                    parts.append(QString());
            if (rows[i].property == QByteArrayView("ADR"))
                while (parts.size() < 7)
                    parts.append(QString());
            // 3.0 requires N on every card.
            if (any || (isName && !v4))
                put(head + ":" + parts.join(QLatin1Char(';')).toUtf8());
        } else {
            for (const int line : rows[i].lines) {
                if (line == 0 || VcardMapping::exportRow(line) != &rows[i] || field(line).isEmpty())
                    continue;
                QString value = field(line);
                if (rows[i].value == VcardMapping::Value::Date) {
                    value = VcardMapping::vcardDate(value, v4);
                    if (value.isEmpty())
                        continue; // not a date: written below as an X-CORVANE line
                    put(head + ":" + value.toUtf8());
                    continue;
                }
                put(head + ":" + escape(value).toUtf8());
            }
        }
        i = end;
    }

    // Lines without a row of their own, and a birth date that is no date.
    for (int k = 1; k <= 85; ++k) {
        if (field(k).isEmpty() || k == VcardMapping::kNoteField)
            continue;
        const VcardMapping::Row* row = VcardMapping::exportRow(k);
        const bool undated =
            row && row->value == VcardMapping::Value::Date && VcardMapping::vcardDate(field(k), v4).isEmpty();
        if (!row || undated)
            put(VcardMapping::genericProperty(k) + ":" + escape(field(k)).toUtf8());
    }
    if (!field(VcardMapping::kNoteField).isEmpty())
        put(QByteArray("NOTE;") + VcardMapping::kNoteFieldParameter + "=" +
            QByteArray::number(VcardMapping::kNoteField) + ":" + escape(field(VcardMapping::kNoteField)).toUtf8());

    QStringList note;
    QStringList kept;
    for (qsizetype i = 86; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.startsWith(VcardMapping::kKeptPrefix) &&
            isWritableKeptLine(line.mid(VcardMapping::kKeptPrefix.size())))
            kept.append(line.mid(VcardMapping::kKeptPrefix.size()));
        else
            note.append(line);
    }
    if (!note.isEmpty())
        put("NOTE:" + escape(note.join(QLatin1Char('\n'))).toUtf8());

    // The first picture of the client is its photo.
    for (int i = record.next; i > 0; i = catalog.table()[i].next) {
        const Tos& attachment = catalog.table()[i];
        if (attachment.kind == kind::Image && attachment.payload && !attachment.payload->isEmpty()) {
            put(photoLine(*attachment.payload, attachment.text, version));
            break;
        }
    }
    for (const QString& line : kept)
        put(line.toUtf8());
    put("END:VCARD");
    return out;
}

QByteArray VcardExport::cards(const Catalog& catalog, const std::vector<const TreeNode*>& branches, Version version,
                              int* count)
{
    QByteArray out;
    int written = 0;
    for (const TreeNode* branch : branches) {
        const TreeNode* stop = CatalogTree::nextAfterBranch(branch);
        for (const TreeNode* n = branch; n && n != stop; n = CatalogTree::nextInOrder(n)) {
            const int index = n->data();
            if (!catalog.table().isValidIndex(index) || catalog.table()[index].kind != kind::Client)
                continue;
            out.append(card(catalog, index, version));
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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
    return count;
}

} // namespace corvane
