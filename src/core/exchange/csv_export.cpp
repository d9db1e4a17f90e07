/*
 * Writes the client records of catalog branches as a semicolon-separated windows-1251 table.
 * table() walks each branch in tree order. For each client with a card payload, appendRow splits
 * the payload into numbered lines, picks and joins them into the columns of kHeader, and encodes
 * each value through a lookup table that is built once from the code page. writeTable saves the
 * table to a file. prepare(), confirm() and drop() share the chosen path, node and record index
 * between the save dialog and the later confirmation.
 */
#include "csv_export.h"

#include "catalog/session.h"
#include "exchange/attachment_files.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/host.h"

#include <QSaveFile>
#include <array>
#include <memory>

namespace corvane {

// The header order is the order in which appendRow writes values: 29 names. Every row must
// therefore keep 29 values, and the last value has no separator after it.
const QString CsvExport::kHeader = QStringLiteral(
    "Имя;Фамилия;Средняя часть имени, отчество;Имя;Псевдоним;Электронная почта;Улица;Город;Почтовый индекс;Область; "
    "Дом. адрес, страна;Домашний телефон;Домашний факс;Сотовый телефон;Личная  веб-страница;Служ.адрес, улица;"
    "Служ.адрес, город;Служ. адрес, почтовый код;Служ. адрес, область;Служ. адрес, страна;Служебная  веб-страница;"
    "Служебный телефон;Служебный факс;Пейджер;Организация;Должность;Отдел;Комната;Примечания");

namespace {

// windows-1251 bytes by Unicode code point below U+10000, 0 where the code
// page has no character; built once from the code page's own table.
const std::array<char, 0x10000>& windows1251Bytes()
{
    // The table is built on the first call only. Each byte from 1 to 255 is decoded on its own. A
    // byte that gives exactly one character, other than the replacement character, is stored under
    // that character's code. Byte 0 is never stored, so an entry of 0 means the code page has no
    // byte for that code.
    static const auto table = [] {
        auto bytes = std::make_unique<std::array<char, 0x10000>>();
        bytes->fill(0);
        for (int b = 1; b < 256; ++b) {
            const QString text = codepage::fromWindows1251(QByteArray(1, char(b)));
            if (text.size() == 1 && text.at(0) != QChar::ReplacementCharacter)
                (*bytes)[text.at(0).unicode()] = char(b);
        }
        return bytes;
    }();
    return *table;
}

// The check works on the UTF-8 bytes. All four characters are ASCII, and every byte of a
// multi-byte UTF-8 sequence is 0x80 or above, so no other character can match.
bool needsQuotes(QByteArrayView value)
{
    for (const char c : value) {
        if (c == ';' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

// One value in windows-1251, quoted when it holds a separator, a quote or a
// line break. Characters the code page lacks become '?'.
void appendValue(QByteArray& out, QByteArrayView utf8)
{
    const auto& table = windows1251Bytes();
    const bool quoted = needsQuotes(utf8);
    if (quoted)
        out.append('"');
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char c = *p;
        // ASCII is copied unchanged. A double quote is written twice, because needsQuotes has
        // already opened a quoted value for it.
        if (c < 0x80) {
            if (c == '"')
                out.append('"');
            out.append(char(c));
            ++p;
            continue;
        }
        // The lead byte gives the sequence length; a stray or invalid lead byte counts as length 1
        // and becomes '?'. Example: U+0401 is D0 81. D0 gives length 2 and code 0x10, and the next
        // byte adds its low six bits: (0x10 << 6) | 0x01 = 0x401, which is then looked up in the
        // table.
        int length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (end - p < length)
            length = int(end - p);
        unsigned int code = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (int i = 1; i < length; ++i)
            code = (code << 6) | (p[i] & 0x3F);
        // Four-byte sequences lie beyond the table's range, so they always become '?'.
        const char byte = length > 1 && length < 4 && code < 0x10000 ? table[code] : 0;
        out.append(byte ? byte : '?');
        p += length;
    }
    if (quoted)
        out.append('"');
}

// Card lines 0 to 72 of a payload as views into it; a missing line is empty.
constexpr int kLinesUsed = 73;
using CardLines = std::array<QByteArrayView, kLinesUsed>;

void splitCard(const QByteArray& payload, CardLines& lines)
{
    lines.fill(QByteArrayView());
    const char* d = payload.constData();
    const qsizetype n = payload.size();
    qsizetype start = 0;
    int line = 0;
    for (qsizetype i = 0; i < n && line < kLinesUsed; ++i) {
        if (d[i] != '\r' && d[i] != '\n')
            continue;
        lines[std::size_t(line++)] = QByteArrayView(d + start, i - start);
        if (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (line < kLinesUsed && start < n)
        lines[std::size_t(line)] = QByteArrayView(d + start, n - start);
}

void appendRow(QByteArray& out, const QString& name, const QByteArray& payload, QByteArray& scratch)
{
    CardLines L;
    splitCard(payload, L);
    auto column = [&](QByteArrayView value) {
        appendValue(out, value);
        out.append(';');
    };
    // skipEmpty: empty lines add no space, so that the notes of a card do
    // not come back from a round trip with spaces added at their end.
    auto joined = [&](std::initializer_list<int> numbers, bool skipEmpty) {
        // The returned view points into scratch, so it stays valid only until the next call of
        // joined. Each result is written out before the next one is made.
        scratch.clear();
        bool first = true;
        for (int k : numbers) {
            if (skipEmpty && L[std::size_t(k)].isEmpty())
                continue;
            if (!first)
                scratch.append(' ');
            scratch.append(L[std::size_t(k)]);
            first = false;
        }
        return QByteArrayView(scratch);
    };
    column(name.toUtf8());
    for (int k : {1, 3, 2, 13, 10, 17, 22, 27, 25})
        column(L[std::size_t(k)]);
    // These three lines always make three parts, and empty ones still add their space: "A", "",
    // "C" gives "A  C".
    column(joined({18, 19, 26}, false));
    for (int k : {8, 12, 7, 16, 45, 46, 50, 48, 49, 44, 41, 42})
        column(L[std::size_t(k)]);
    column(QByteArrayView()); // "Пейджер": no card line
    for (int k : {38, 37, 39, 40})
        column(L[std::size_t(k)]);
    appendValue(out, joined({58, 60, 62, 64, 66, 68, 70, 72}, true));
    out.append("\r\n");
}

} // namespace

CsvExport::CsvExport(Session& session, QObject* parent) : QObject(parent), session_(session) {}

// Each listed branch is walked in full, so a client under two overlapping branches is written
// twice. Null branches are skipped, and an empty list gives only the header with 0 rows.
QByteArray CsvExport::table(const Catalog& catalog, const std::vector<const TreeNode*>& branches, int* rows)
{
    QByteArray out = codepage::toWindows1251(kHeader);
    out.append("\r\n");
    QByteArray scratch;
    int written = 0;
    for (const TreeNode* top : branches) {
        if (!top)
            continue;
        const TreeNode* after = CatalogTree::nextAfterBranch(top);
        for (const TreeNode* n = top; n && n != after; n = CatalogTree::nextInOrder(n)) {
            const Tos& record = catalog.recordOf(n);
            if (record.kind != kind::Client || !record.payload)
                continue;
            appendRow(out, record.name, *record.payload, scratch);
            ++written;
        }
    }
    if (rows)
        *rows = written;
    return out;
}

// QSaveFile replaces path only at commit. If open fails, the write is short, or commit fails, the
// existing file is left in place and Error carries Qt's error text.
int CsvExport::writeTable(const Catalog& catalog, const std::vector<const TreeNode*>& branches, const QString& path)
{
    int rows = 0;
    const QByteArray bytes = table(catalog, branches, &rows);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось записать таблицу \"%1\": %2").arg(path, file.errorString()));
    return rows;
}

bool CsvExport::prepare()
{
    drop();
    const Catalog& catalog = session_.catalog();
    const TreeNode* node = catalog.tree().selected();
    if (!node)
        return false;
    FileDialogOptions options;
    options.title = QStringLiteral("Экспорт данных");
    options.filter = QStringLiteral("Табличная форма (csv) (*.csv)");
    options.defaultSuffix = QStringLiteral("csv");
    options.directory = AttachmentFiles::proposedFileName(catalog.recordOf(node));
    const QString path = session_.host().chooseFileToSave(options);
    if (path.isEmpty())
        return false;
    pendingPath_ = path;
    node_ = node;
    // The record index is kept beside the pointer so that confirm() can reject a different node at
    // the same address, or a node that now holds another record.
    record_ = node->data();
    return true;
}

int CsvExport::confirm()
{
    if (pendingPath_.isEmpty())
        return 0;
    // The pending state is copied and cleared first, so it is gone whether the branch is written,
    // is missing, or writeTable throws.
    const QString path = pendingPath_;
    const TreeNode* node = node_;
    const int record = record_;
    drop();
    const Catalog& catalog = session_.catalog();
    for (TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        if (n == node && n->data() == record)
            return writeTable(catalog, {n}, path);
    }
    session_.host().showWarning(QStringLiteral("Элемент, выбранный для выгрузки, удален из каталога"));
    return 0;
}

void CsvExport::drop()
{
    pendingPath_.clear();
    node_ = nullptr;
    record_ = 0;
}

} // namespace corvane
