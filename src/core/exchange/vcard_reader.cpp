#include "vcard_reader.h"

#include "platform/code_page.h"
#include "platform/error.h"

#include <QFile>
#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace corvane {

namespace {

enum class Charset { Utf8, Windows1251 };

enum class Utf8 { Strict, Lenient, Invalid };

// One pass over the file. Lenient: the byte patterns of UTF-8, which the
// reader takes as UTF-8; Strict besides: no overlong forms, surrogates or
// code points past U+10FFFF, so the bytes are exactly the text they decode
// to and can be stored as they are.
Utf8 checkUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    bool strict = true;
    while (p < end) {
        // Long runs of ASCII are passed eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // Two-byte characters (Cyrillic, most of a Russian card) need no
        // check beyond the form.
        if (c >= 0xC2 && c < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            p += 2;
            continue;
        }
        const int length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || end - p < length || c == 0xC0 || c == 0xC1)
            return Utf8::Invalid;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return Utf8::Invalid;
        }
        const unsigned char second = p[1];
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) || (c == 0xF0 && second < 0x90) ||
            (c == 0xF4 && second >= 0x90) || c > 0xF4)
            strict = false;
        p += length;
    }
    return strict ? Utf8::Strict : Utf8::Lenient;
}

[[noreturn]] void fail(int line, const QString& what)
{
    throw Error(QStringLiteral("Файл vCard не прочитан: строка %1: %2").arg(line).arg(what));
}

// A line joined from its folded pieces, with the number of its first line.
// An unfolded line is a view into the file's bytes; only a folded one is
// copied together.
struct LogicalLine
{
    int line = 0;
    QByteArrayView text;
    qsizetype colon = -1; // the value colon when the first piece holds it (folding only adds at the end)
    QByteArray joined;
    bool quotedPrintable = false;

    void append(QByteArrayView piece)
    {
        if (joined.isEmpty())
            joined = text.toByteArray();
        joined.append(piece);
        text = joined;
    }
    void chop()
    {
        text.chop(1);
        if (!joined.isEmpty())
            joined.chop(1);
    }
};

// Where the name and parameters end: the first colon outside double quotes.
qsizetype valueColon(QByteArrayView text)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return -1;
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// ASCII letters compared without case; word is upper case.
bool equalsWord(QByteArrayView text, QByteArrayView word)
{
    if (text.size() != word.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (asciiUpper(text[i]) != word[i])
            return false;
    }
    return true;
}

bool containsWord(QByteArrayView text, QByteArrayView word)
{
    for (qsizetype at = 0; at + word.size() <= text.size(); ++at) {
        if (equalsWord(text.sliced(at, word.size()), word))
            return true;
    }
    return false;
}

bool headSaysQuotedPrintable(QByteArrayView text, qsizetype colon)
{
    return containsWord(colon < 0 ? text : text.first(colon), "QUOTED-PRINTABLE");
}

// The logical lines of a file one after another. A line is complete only
// when the next one begins, since any later piece may still continue it.
class LogicalLines
{
public:
    explicit LogicalLines(QByteArrayView data) : data_(data) {}

    // The next line, valid until the following call; nullptr at the end.
    const LogicalLine* next()
    {
        for (;;) {
            if (pos_ >= data_.size()) {
                if (!open_)
                    return nullptr;
                open_ = false;
                done_ = std::move(current_);
                return &done_;
            }
            const QByteArrayView piece = nextPiece();
            if (softBreak_ && open_) {
                current_.append(piece);
            } else if (!piece.isEmpty() && (piece[0] == ' ' || piece[0] == '\t') && open_) {
                current_.append(piece.sliced(1));
            } else if (piece.trimmed().isEmpty()) {
                softBreak_ = false;
                continue;
            } else {
                const bool ready = open_;
                if (ready)
                    std::swap(done_, current_);
                current_.line = number_;
                current_.text = piece;
                current_.joined.clear();
                current_.colon = valueColon(piece);
                current_.quotedPrintable = headSaysQuotedPrintable(piece, current_.colon);
                open_ = true;
                checkSoftBreak();
                if (ready)
                    return &done_;
                continue;
            }
            checkSoftBreak();
        }
    }

private:
    QByteArrayView nextPiece()
    {
        const qsizetype end = lineEnd(pos_);
        const QByteArrayView piece = data_.sliced(pos_, end - pos_);
        ++number_;
        pos_ = end;
        if (end < data_.size())
            pos_ += (data_[end] == '\r' && end + 1 < data_.size() && data_[end + 1] == '\n') ? 2 : 1;
        return piece;
    }

    // Where the line from at ends: the next CR or LF, else the end of the
    // data. Only the line itself is looked at, whichever line ends the file
    // uses, so that a file without any CR is not searched to its end for
    // one on every line.
    qsizetype lineEnd(qsizetype at) const
    {
        const char* data = data_.data();
        const qsizetype size = data_.size();
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        while (size - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, data + at, 8);
            const std::uint64_t cr = word ^ (ones * '\r');
            const std::uint64_t lf = word ^ (ones * '\n');
            if (((cr - ones) & ~cr & highs) | ((lf - ones) & ~lf & highs))
                break;
            at += 8;
        }
        while (at < size && data[at] != '\r' && data[at] != '\n')
            ++at;
        return at;
    }

    void checkSoftBreak()
    {
        // A quoted-printable line ending in "=" goes on in the next piece.
        softBreak_ = current_.quotedPrintable && current_.text.endsWith('=');
        if (softBreak_)
            current_.chop();
    }

    QByteArrayView data_;
    qsizetype pos_ = 0;
    int number_ = 0;
    bool softBreak_ = false;
    bool open_ = false;
    LogicalLine current_;
    LogicalLine done_;
};

// Names, parameter names and TYPE words repeat on every card: each is
// made once and shared, remembered by its bytes as the file writes them.
class Words
{
public:
    // The property or parameter name in upper case.
    QByteArray upper(QByteArrayView word)
    {
        return remembered(upper_, word, [](QByteArrayView raw) {
            if (!isAscii(raw))
                return raw.toByteArray().toUpper();
            QByteArray made(raw.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < raw.size(); ++i)
                made[i] = asciiUpper(raw[i]);
            return made;
        });
    }
    // A TYPE value in lower case.
    QString lower(QByteArrayView word)
    {
        return remembered(lower_, word, [](QByteArrayView raw) {
            if (!isAscii(raw))
                return QString::fromUtf8(raw).toLower();
            QString made(raw.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < raw.size(); ++i)
                made[i] = QLatin1Char(asciiLower(raw[i]));
            return made;
        });
    }

private:
    template <typename T> struct Slot
    {
        std::string raw;
        T made;
        bool used = false;
    };
    // A name that finds its slots taken by others is made again, never
    // wrong, and a file of odd names costs no memory.
    template <typename T> using Slots = std::array<Slot<T>, 1024>;

    // A quick spread of the name over the slots: its length and its first
    // and last eight bytes, which tell apart the names files repeat
    // (X-CORVANE-F12, X-CORVANE-F13, …); a longer name that meets another
    // only costs a copy.
    static std::size_t slotOf(QByteArrayView raw)
    {
        const std::size_t size = std::size_t(raw.size());
        std::uint64_t hash = size * 0x9E3779B97F4A7C15ull;
        if (size >= 8) {
            std::uint64_t head;
            std::uint64_t tail;
            std::memcpy(&head, raw.data(), 8);
            std::memcpy(&tail, raw.data() + size - 8, 8);
            hash = (hash ^ head) * 0xFF51AFD7ED558CCDull;
            hash = (hash ^ tail ^ (hash >> 29)) * 0xC4CEB9FE1A85EC53ull;
        } else {
            for (const char c : raw)
                hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
            hash *= 0xFF51AFD7ED558CCDull;
        }
        // The top bits: a multiplication carries every lower bit up into
        // them, while the bottom ones never see the tail's last bytes.
        return std::size_t(hash >> 54);
    }

    template <typename T, typename Make> static T remembered(Slots<T>& table, QByteArrayView raw, Make make)
    {
        static_assert(std::tuple_size_v<Slots<T>> == 1024, "slotOf gives ten bits");
        // Two slots per name, so that two names of a file that meet in one
        // do not push each other out on every card.
        const std::size_t at = slotOf(raw);
        Slot<T>& first = table[at];
        Slot<T>& second = table[(at + 1) % table.size()];
        for (const Slot<T>* candidate : {&first, &second}) {
            if (candidate->used && candidate->raw.size() == std::size_t(raw.size()) &&
                std::memcmp(candidate->raw.data(), raw.data(), candidate->raw.size()) == 0)
                return candidate->made;
        }
        Slot<T>& slot = first.used ? second : first;
        slot.raw.assign(raw.data(), std::size_t(raw.size()));
        slot.made = make(raw);
        slot.used = true;
        return slot.made;
    }

    Slots<QByteArray> upper_;
    Slots<QString> lower_;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '=' && i + 2 < text.size() + 0 && hexDigit(text.at(i + 1)) >= 0 && hexDigit(text.at(i + 2)) >= 0) {
            out.append(char(hexDigit(text.at(i + 1)) * 16 + hexDigit(text.at(i + 2))));
            i += 2;
        } else {
            out.append(c); // a stray "=" is kept: lenient with old writers
        }
    }
    return out;
}

QByteArrayView unquote(QByteArrayView text)
{
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        return text.sliced(1, text.size() - 2);
    return text;
}

// Calls part with each piece between the separators outside double quotes.
template <typename Part> void splitOutsideQuotes(QByteArrayView text, char separator, Part part)
{
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted) {
            part(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    part(text.sliced(start));
}

QString decodeText(QByteArrayView bytes, const QString& charset, Charset fileCharset, int line)
{
    if (charset.isEmpty())
        return fileCharset == Charset::Utf8 ? QString::fromUtf8(bytes) : codepage::fromWindows1251(bytes.toByteArray());
    const QString name = charset.toLower();
    if (name == QLatin1String("utf-8") || name == QLatin1String("utf8"))
        return QString::fromUtf8(bytes);
    if (name == QLatin1String("windows-1251") || name == QLatin1String("cp1251"))
        return codepage::fromWindows1251(bytes.toByteArray());
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid())
        fail(line, QStringLiteral("неизвестная кодировка %1").arg(charset));
    return decoder.decode(bytes);
}

// How the values of a file are read: their charset, and whether values
// that are UTF-8 already are left as bytes.
struct ValueReading
{
    Charset fileCharset = Charset::Utf8;
    bool inPlace = false; // only for a file of strict UTF-8
};

bool isUtf8Name(const QString& charset)
{
    return charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 ||
           charset.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0;
}

// Fills property, which is fresh, from the line.
void parseProperty(const LogicalLine& logical, const ValueReading& reading, Words& words, VcardProperty& property)
{
    const Charset fileCharset = reading.fileCharset;
    const qsizetype colon = logical.colon >= 0 ? logical.colon : valueColon(logical.text);
    if (colon <= 0)
        fail(logical.line, QStringLiteral("строка не является свойством vCard (нет двоеточия)"));
    property.line = logical.line;
    const QByteArrayView head = logical.text.first(colon);

    QString encoding;
    QString charset;
    bool first = true;
    splitOutsideQuotes(head, ';', [&](QByteArrayView parameter) {
        if (first) {
            first = false;
            QByteArrayView name = parameter.trimmed();
            // A group prefix ("item1.TEL") is dropped.
            for (qsizetype dot = name.size() - 1; dot >= 0; --dot) {
                if (name[dot] == '.') {
                    name = name.sliced(dot + 1);
                    break;
                }
            }
            if (name.isEmpty())
                fail(logical.line, QStringLiteral("у свойства нет имени"));
            property.name = words.upper(name);
            return;
        }
        if (parameter.trimmed().isEmpty())
            return;
        const qsizetype equals = parameter.indexOf('=');
        QByteArray key;
        QByteArrayView value;
        if (equals < 0) {
            // vCard 2.1 writes bare words: TEL;CELL, NOTE;QUOTED-PRINTABLE.
            value = parameter.trimmed();
            key = (equalsWord(value, "QUOTED-PRINTABLE") || equalsWord(value, "BASE64") || equalsWord(value, "B") ||
                   equalsWord(value, "8BIT") || equalsWord(value, "7BIT"))
                      ? QByteArray("ENCODING")
                      : QByteArray("TYPE");
        } else {
            key = words.upper(parameter.first(equals).trimmed());
            value = parameter.sliced(equals + 1).trimmed();
        }
        if (key == "TYPE") {
            splitOutsideQuotes(value, ',', [&](QByteArrayView type) {
                splitOutsideQuotes(unquote(type), ',', [&](QByteArrayView word) {
                    if (!word.trimmed().isEmpty())
                        property.types.append(words.lower(word.trimmed()));
                });
            });
        } else if (key == "ENCODING") {
            encoding = QString::fromUtf8(unquote(value)).toUpper();
        } else if (key == "CHARSET") {
            charset = QString::fromUtf8(unquote(value));
        } else {
            property.parameters.append({key, QString::fromUtf8(unquote(value))});
        }
    });

    const QByteArrayView raw = logical.text.sliced(colon + 1);
    if (encoding == QLatin1String("B") || encoding == QLatin1String("BASE64")) {
        QByteArray compact = raw.toByteArray();
        compact.replace(' ', QByteArray()).replace('\t', QByteArray());
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            fail(logical.line, QStringLiteral("значение в base64 повреждено"));
        property.binary = std::move(*decoded);
        property.isBinary = true;
        property.value = QString::fromLatin1(compact);
        property.parameters.append(
            {"ENCODING", encoding == QLatin1String("B") ? QStringLiteral("b") : QStringLiteral("BASE64")});
    } else if (encoding == QLatin1String("QUOTED-PRINTABLE") || logical.quotedPrintable) {
        property.value = decodeText(decodeQuotedPrintable(raw), charset, fileCharset, logical.line);
        // A decoded line break belongs to the text; in a content line it is
        // written escaped.
        property.value.replace(QLatin1String("\r\n"), QLatin1String("\\n"))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    } else if (reading.inPlace && encoding.isEmpty() && (charset.isEmpty() || isUtf8Name(charset)) &&
               !raw.startsWith("\xEF\xBB\xBF")) {
        // A leading byte-order mark is dropped by the conversion to text,
        // so only such a value takes that way.
        property.utf8 = raw;
        property.inUtf8 = true;
    } else {
        property.value = decodeText(raw, charset, fileCharset, logical.line);
    }
}

} // namespace

QString VcardProperty::parameter(const QByteArray& name) const
{
    for (const auto& [key, value] : parameters) {
        if (key == name)
            return value;
    }
    return {};
}

QString VcardProperty::contentLine() const
{
    QString line = QString::fromLatin1(name);
    if (!types.isEmpty())
        line += QStringLiteral(";TYPE=") + types.join(QLatin1Char(','));
    for (const auto& [key, value] : parameters) {
        const bool quote =
            value.contains(QLatin1Char(':')) || value.contains(QLatin1Char(';')) || value.contains(QLatin1Char(','));
        line += QLatin1Char(';') + QString::fromLatin1(key) + QLatin1Char('=') +
                (quote ? QLatin1Char('"') + value + QLatin1Char('"') : value);
    }
    return line + QLatin1Char(':') + text();
}

std::vector<VcardCard> VcardReader::read(const QByteArray& input)
{
    std::vector<VcardCard> cards;
    forEachCard(input, [&](VcardCard& card) { cards.push_back(std::move(card)); });
    return cards;
}

void VcardReader::forEachCard(const QByteArray& input, const std::function<void(VcardCard&)>& take)
{
    readCards(input, take, false);
}

void VcardReader::forEachCardInPlace(const QByteArray& input, const std::function<void(VcardCard&)>& take)
{
    readCards(input, take, true);
}

void VcardReader::readCards(const QByteArray& input, const std::function<void(VcardCard&)>& take, bool inPlace)
{
    QByteArray data = input;
    ValueReading reading;
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16);
        data = QString(decoder.decode(data)).toUtf8();
    } else if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
    }
    const Utf8 utf8 = checkUtf8(data);
    if (utf8 == Utf8::Invalid && !input.startsWith("\xEF\xBB\xBF") && !input.startsWith("\xFF\xFE") &&
        !input.startsWith("\xFE\xFF"))
        reading.fileCharset = Charset::Windows1251;
    reading.inPlace = inPlace && utf8 == Utf8::Strict;
    if (data.contains('\0'))
        throw Error(QStringLiteral("Файл vCard не прочитан: это не текстовый файл"));
    // The joined text of folded lines whose values are left in place, kept
    // until their card is taken.
    std::vector<QByteArray> held;

    auto words = std::make_unique<Words>();
    VcardCard card;
    bool open = false;
    int count = 0;
    std::size_t expected = 16; // properties per card, learnt from the previous one
    LogicalLines lines(data);
    while (const LogicalLine* next = lines.next()) {
        const LogicalLine& logical = *next;
        const QByteArrayView trimmed = logical.text.trimmed();
        if (equalsWord(trimmed, "BEGIN:VCARD")) {
            if (open)
                fail(logical.line,
                     QStringLiteral("новая карточка начинается внутри карточки со строки %1").arg(card.line));
            // The card's room is kept from card to card unless take moved it.
            card.version.clear();
            card.properties.clear();
            card.properties.reserve(expected);
            held.clear();
            card.line = logical.line;
            open = true;
            continue;
        }
        if (equalsWord(trimmed, "END:VCARD")) {
            if (!open)
                fail(logical.line, QStringLiteral("END:VCARD без BEGIN:VCARD"));
            open = false;
            expected = std::max(expected, card.properties.size());
            ++count;
            take(card);
            continue;
        }
        if (!open) {
            // 2.1 base64 values may run on in unindented lines; anything else
            // outside a card is not vCard.
            fail(logical.line, QStringLiteral("строка вне карточки (BEGIN:VCARD … END:VCARD)"));
        }
        if (!card.properties.empty() && card.properties.back().isBinary && valueColon(logical.text) < 0) {
            VcardProperty& last = card.properties.back();
            last.value += QString::fromLatin1(trimmed);
            auto decoded =
                QByteArray::fromBase64Encoding(last.value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail(logical.line, QStringLiteral("значение в base64 повреждено"));
            last.binary = std::move(*decoded);
            continue;
        }
        // Made in its place in the card: a property is large enough for a
        // move per line to show.
        VcardProperty& property = card.properties.emplace_back();
        parseProperty(logical, reading, *words, property);
        if (property.inUtf8 && !logical.joined.isEmpty())
            held.push_back(logical.joined);
        if (property.name == "VERSION") {
            card.version = property.text().trimmed();
            card.properties.pop_back();
        }
    }
    if (open)
        fail(card.line, QStringLiteral("карточка не закончена: нет строки END:VCARD"));
    if (count == 0)
        throw Error(QStringLiteral("Файл vCard не прочитан: в нём нет ни одной карточки"));
}

std::vector<VcardCard> VcardReader::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString()));
    try {
        return read(file.readAll());
    } catch (const Error& error) {
        throw error.withContext(path);
    }
}

QString VcardReader::unescape(QStringView value)
{
    if (!value.contains(QLatin1Char('\\')))
        return value.toString();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            out.append(next == QLatin1Char('n') || next == QLatin1Char('N') ? QChar(QLatin1Char('\n')) : next);
        } else {
            out.append(c);
        }
    }
    return out;
}

QStringList VcardReader::split(const QString& value, QChar separator)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == separator) {
            parts.append(unescape(QStringView(value).mid(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(unescape(QStringView(value).mid(start)));
    return parts;
}

} // namespace corvane
