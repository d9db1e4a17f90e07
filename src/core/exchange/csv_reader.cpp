/*
 * Reads a delimited text table as records of fields. The constructor detects the encoding,
 * converts the input to UTF-8 in data_, refuses binary or empty input, and reads the first record
 * as the header; each next() then reads one more record from pos_. readRecord copies the record's
 * field text into buffer_ and keeps a start and a length per field in spans_. As a result, field()
 * returns views that stay valid only until the next record is read. A line without quotes is split
 * directly; a line with quotes is first scanned for its extent, which may cross line breaks inside
 * quotes, and is then unquoted.
 */
#include "csv_reader.h"

#include "platform/code_page.h"
#include "platform/error.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace corvane {

namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p < end) {
        // Runs of plain ASCII eight bytes at a time.
        while (end - p >= 8) {
            // The mask holds the high bit of each of the eight bytes, so any set bit leaves the
            // fast path at that word.
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // Example: E2 82 AC has length 3 and gives code 0x20AC, which meets the minimum 0x800 and
        // passes. C0 80 gives 0, below 0x80, so it is an overlong form and fails. A lone byte 80
        // to BF, or a lead byte F8 or above, fails at once.
        int length = 0;
        unsigned int minimum = 0;
        unsigned int code = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if (!isContinuation(p[i]))
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

// windows-1251 to UTF-8 through a table of the 128 upper bytes, built once.
QByteArray windows1251ToUtf8(const QByteArray& bytes, qsizetype from)
{
    // Built on the first call: each upper byte is decoded on its own and kept as its UTF-8 bytes.
    // ASCII bytes are copied as they are.
    static const std::array<QByteArray, 128> upper = [] {
        std::array<QByteArray, 128> table;
        for (int i = 0; i < 128; ++i)
            table[std::size_t(i)] = codepage::fromWindows1251(QByteArray(1, char(0x80 + i))).toUtf8();
        return table;
    }();
    QByteArray out;
    out.reserve((bytes.size() - from) * 2);
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
            out.append(char(c));
        else
            out.append(upper[c - 0x80]);
    }
    return out;
}

// Text tables hold no NUL and hardly any other control characters; a
// picture, an archive or a catalog file holds plenty. The NUL is looked for
// everywhere, the other control characters in the first megabyte.
bool looksBinary(const QByteArray& data, qsizetype from)
{
    const qsizetype size = data.size() - from;
    if (std::memchr(data.constData() + from, 0, std::size_t(size)))
        return true;
    const qsizetype sample = std::min<qsizetype>(size, 1 << 20);
    qsizetype controls = 0;
    for (qsizetype i = from; i < from + sample; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f')
            ++controls;
    }
    // The limit is more than one percent of the sample. With 1000 sampled bytes, 11 control
    // characters mark the data as binary and 10 do not. Empty data has a sample of 0 and is never
    // binary.
    return controls > sample / 100;
}

} // namespace

CsvReader::CsvReader(const QByteArray& bytes)
{
    // The order of the tests matters. A byte order mark decides first, then strict UTF-8, and only
    // data that is not valid UTF-8 is taken as windows-1251.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding_ = Encoding::Utf8WithMark;
        // With the UTF-8 mark, the bytes are kept as they are without validation, and reading
        // starts after the three mark bytes.
        data_ = bytes;
        begin_ = 3;
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        encoding_ = Encoding::Utf16;
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(bytes.constData() + 2, bytes.size() - 2));
        if (decoder.hasError())
            throw Error(QStringLiteral("файл не является текстовой таблицей"));
        // The UTF-16 text, without its mark, is stored as UTF-8, so every encoding ends up as
        // UTF-8 in data_.
        data_ = text.toUtf8();
    } else if (isValidUtf8(bytes.constData(), bytes.size())) {
        encoding_ = Encoding::Utf8;
        data_ = bytes;
    } else {
        encoding_ = Encoding::Windows1251;
        if (looksBinary(bytes, 0))
            throw Error(QStringLiteral("файл не является текстовой таблицей"));
        data_ = windows1251ToUtf8(bytes, 0);
    }
    if (data_.size() == begin_)
        throw Error(QStringLiteral("в файле нет данных"));
    if (looksBinary(data_, begin_))
        throw Error(QStringLiteral("файл не является текстовой таблицей"));
    pos_ = begin_;
    // The first record is the header, and at least one of its cells must hold more than blanks.
    readRecord();
    header_ = fields();
    bool named = false;
    for (const QString& column : std::as_const(header_))
        named = named || !column.trimmed().isEmpty();
    if (!named)
        throw Error(QStringLiteral("в первой строке нет заголовков столбцов"));
    // Reset after the header, so next() numbers the first data record 1.
    record_ = 0;
}

CsvReader CsvReader::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть таблицу \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Не удалось прочитать таблицу \"%1\": %2").arg(path, file.errorString()));
    try {
        return CsvReader(bytes);
    } catch (const Error& error) {
        throw error.withContext(QStringLiteral("Таблица \"%1\" не загружена").arg(path));
    }
}

bool CsvReader::next()
{
    if (!readRecord())
        return false;
    ++record_;
    return true;
}

QByteArrayView CsvReader::field(int column) const
{
    // A column past the end of this record gives an empty view, so a short row reads as empty
    // fields.
    if (column < 0 || column >= int(spans_.size()))
        return {};
    const auto& span = spans_[std::size_t(column)];
    return QByteArrayView(buffer_.constData() + span.first, span.second);
}

QStringList CsvReader::fields() const
{
    QStringList list;
    list.reserve(fieldCount());
    for (int i = 0; i < fieldCount(); ++i)
        list << QString::fromUtf8(field(i));
    return list;
}

bool CsvReader::readRecord()
{
    // resize, not clear: the buffer keeps its memory from record to record.
    buffer_.resize(0);
    spans_.clear();
    const char* d = data_.constData();
    const qsizetype n = data_.size();
    const qsizetype start = pos_;
    // At the end of the data there is no record left. An empty line before that point still gives
    // a record with one empty field.
    if (start >= n)
        return false;

    // Most lines hold no quote: their extent is the line and they split at
    // every separator, found with memchr.
    {
        const char* lf = static_cast<const char*>(std::memchr(d + start, '\n', std::size_t(n - start)));
        qsizetype eol = lf ? lf - d : n;
        if (const void* cr = std::memchr(d + start, '\r', std::size_t(eol - start)))
            eol = static_cast<const char*>(cr) - d;
        const std::size_t length = std::size_t(eol - start);
        if (!std::memchr(d + start, '"', length)) {
            // The separator is chosen per line: ';' when the line holds one, otherwise ','.
            // Example: a;b,c splits into "a" and "b,c".
            const char separator = std::memchr(d + start, ';', length) ? ';' : ',';
            buffer_.append(d + start, qsizetype(length));
            const char* b = buffer_.constData();
            qsizetype from = 0;
            while (const void* at = std::memchr(b + from, separator, std::size_t(buffer_.size() - from))) {
                const qsizetype cut = static_cast<const char*>(at) - b;
                spans_.emplace_back(from, cut - from);
                from = cut + 1;
            }
            spans_.emplace_back(from, buffer_.size() - from);
            pos_ = eol;
            if (pos_ < n)
                pos_ += (d[pos_] == '\r' && pos_ + 1 < n && d[pos_ + 1] == '\n') ? 2 : 1;
            return true;
        }
    }

    // A line with quotes: first the record's extent and separator. A quote
    // opens a quoted part only at the start of a field, whichever of the two
    // separators ended the field before.
    bool inQuote = false;
    bool fieldStart = true;
    bool semicolon = false;
    qsizetype i = start;
    for (; i < n; ++i) {
        const char c = d[i];
        if (inQuote) {
            if (c == '"') {
                if (i + 1 < n && d[i + 1] == '"')
                    ++i;
                else
                    inQuote = false;
            }
            continue;
        }
        if (c == '\r' || c == '\n')
            break;
        if (c == '"' && fieldStart) {
            inQuote = true;
            fieldStart = false;
            continue;
        }
        // Only a ';' outside quotes counts toward choosing the separator here.
        semicolon = semicolon || c == ';';
        fieldStart = c == ';' || c == ',';
    }
    bool quotes = true;
    qsizetype end = i;
    if (inQuote) {
        // A quote that never closes would swallow the rest of the table:
        // this line is read as it stands instead.
        quotes = false;
        end = start;
        while (end < n && d[end] != '\r' && d[end] != '\n')
            ++end;
        semicolon = std::memchr(d + start, ';', std::size_t(end - start)) != nullptr;
    }
    pos_ = end;
    if (pos_ < n)
        pos_ += (d[pos_] == '\r' && pos_ + 1 < n && d[pos_ + 1] == '\n') ? 2 : 1;

    const char separator = semicolon ? ';' : ',';
    buffer_.reserve(end - start);
    qsizetype fieldBegin = 0;
    bool atStart = true;
    bool quoted = false;
    // The second pass copies the record into buffer_, dropping enclosing quotes and halving
    // doubled quotes, and records each field's span.
    for (qsizetype j = start; j < end; ++j) {
        const char c = d[j];
        // A line break inside the extent comes from a quoted part. CR LF, or a lone CR or LF,
        // becomes one space, so the field keeps to one line.
        if (c == '\r' || c == '\n') {
            if (c == '\r' && j + 1 < end && d[j + 1] == '\n')
                ++j;
            buffer_.append(' ');
            atStart = false;
            continue;
        }
        // Inside quotes, two quotes give one and a single quote ends the quoted part. Text after
        // that quote, up to the separator, joins the field, so "ab"c gives abc.
        if (quoted) {
            if (c != '"')
                buffer_.append(c);
            else if (j + 1 < end && d[j + 1] == '"')
                buffer_.append('"'), ++j;
            else
                quoted = false;
            continue;
        }
        if (c == separator) {
            spans_.emplace_back(fieldBegin, buffer_.size() - fieldBegin);
            fieldBegin = buffer_.size();
            atStart = true;
            continue;
        }
        // A quote opens a quoted part only at the start of a field. Anywhere else, or when the
        // line's quote never closed, it is copied as text: a"b;c gives a"b and c.
        if (c == '"' && atStart && quotes) {
            quoted = true;
            atStart = false;
            continue;
        }
        atStart = false;
        // The plain run up to the next character that means something.
        qsizetype k = j + 1;
        while (k < end && d[k] != separator && d[k] != '\r' && d[k] != '\n' && d[k] != '"')
            ++k;
        buffer_.append(d + j, k - j);
        j = k - 1;
    }
    // The last field has no separator after it, so it is closed here, and every record has at
    // least one field.
    spans_.emplace_back(fieldBegin, buffer_.size() - fieldBegin);
    return true;
}

} // namespace corvane
