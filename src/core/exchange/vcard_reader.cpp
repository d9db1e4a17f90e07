#include "vcard_reader.h"

#include "platform/code_page.h"
#include "platform/error.h"

#include <QFile>
#include <QStringDecoder>

namespace corvane {

namespace {

enum class Charset { Utf8, Windows1251 };

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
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

[[noreturn]] void fail(int line, const QString& what)
{
    throw Error(QStringLiteral("Файл vCard не прочитан: строка %1: %2").arg(line).arg(what));
}

// A line joined from its folded pieces, with the number of its first line.
struct LogicalLine
{
    int line = 0;
    QByteArray text;
    bool quotedPrintable = false;
};

// Where the name and parameters end: the first colon outside double quotes.
qsizetype valueColon(const QByteArray& text)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return -1;
}

bool headSaysQuotedPrintable(const QByteArray& text)
{
    const qsizetype colon = valueColon(text);
    const QByteArray head = (colon < 0 ? text : text.left(colon)).toUpper();
    return head.contains("QUOTED-PRINTABLE");
}

std::vector<LogicalLine> logicalLines(const QByteArray& data)
{
    std::vector<LogicalLine> lines;
    lines.reserve(std::size_t(data.size() / 40 + 1));
    qsizetype pos = 0;
    int number = 0;
    bool softBreak = false; // the previous quoted-printable piece ended with "="
    while (pos < data.size()) {
        qsizetype end = pos;
        while (end < data.size() && data.at(end) != '\r' && data.at(end) != '\n')
            ++end;
        const QByteArray piece = data.mid(pos, end - pos);
        ++number;
        if (end < data.size())
            end += (data.at(end) == '\r' && end + 1 < data.size() && data.at(end + 1) == '\n') ? 2 : 1;
        pos = end;

        if (softBreak && !lines.empty()) {
            lines.back().text.append(piece);
        } else if (!piece.isEmpty() && (piece.at(0) == ' ' || piece.at(0) == '\t') && !lines.empty()) {
            lines.back().text.append(piece.mid(1));
        } else if (piece.trimmed().isEmpty()) {
            softBreak = false;
            continue;
        } else {
            LogicalLine line;
            line.line = number;
            line.text = piece;
            line.quotedPrintable = headSaysQuotedPrintable(piece);
            lines.push_back(std::move(line));
        }
        LogicalLine& current = lines.back();
        softBreak = current.quotedPrintable && current.text.endsWith('=');
        if (softBreak)
            current.text.chop(1);
    }
    return lines;
}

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

QByteArray unquote(QByteArray text)
{
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        return text.mid(1, text.size() - 2);
    return text;
}

// Splits at the separator outside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator)
{
    QList<QByteArray> parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(text.mid(start));
    return parts;
}

QString decodeText(const QByteArray& bytes, const QString& charset, Charset fileCharset, int line)
{
    if (charset.isEmpty())
        return fileCharset == Charset::Utf8 ? QString::fromUtf8(bytes) : codepage::fromWindows1251(bytes);
    const QString name = charset.toLower();
    if (name == QLatin1String("utf-8") || name == QLatin1String("utf8"))
        return QString::fromUtf8(bytes);
    if (name == QLatin1String("windows-1251") || name == QLatin1String("cp1251"))
        return codepage::fromWindows1251(bytes);
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid())
        fail(line, QStringLiteral("неизвестная кодировка %1").arg(charset));
    return decoder.decode(bytes);
}

VcardProperty parseProperty(const LogicalLine& logical, Charset fileCharset)
{
    const qsizetype colon = valueColon(logical.text);
    if (colon <= 0)
        fail(logical.line, QStringLiteral("строка не является свойством vCard (нет двоеточия)"));
    VcardProperty property;
    property.line = logical.line;
    const QList<QByteArray> head = splitOutsideQuotes(logical.text.left(colon), ';');
    QByteArray name = head.first().trimmed().toUpper();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
        name = name.mid(dot + 1);
    if (name.isEmpty())
        fail(logical.line, QStringLiteral("у свойства нет имени"));
    property.name = name;

    QString encoding;
    QString charset;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray& parameter = head.at(i);
        if (parameter.trimmed().isEmpty())
            continue;
        const qsizetype equals = parameter.indexOf('=');
        QByteArray key;
        QByteArray value;
        if (equals < 0) {
            // vCard 2.1 writes bare words: TEL;CELL, NOTE;QUOTED-PRINTABLE.
            value = parameter.trimmed();
            const QByteArray upper = value.toUpper();
            key =
                (upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "B" || upper == "8BIT" || upper == "7BIT")
                    ? QByteArray("ENCODING")
                    : QByteArray("TYPE");
        } else {
            key = parameter.left(equals).trimmed().toUpper();
            value = parameter.mid(equals + 1).trimmed();
        }
        if (key == "TYPE") {
            for (const QByteArray& type : splitOutsideQuotes(value, ','))
                for (const QByteArray& word : splitOutsideQuotes(unquote(type), ','))
                    if (!word.trimmed().isEmpty())
                        property.types.append(QString::fromUtf8(word.trimmed()).toLower());
        } else if (key == "ENCODING") {
            encoding = QString::fromUtf8(unquote(value)).toUpper();
        } else if (key == "CHARSET") {
            charset = QString::fromUtf8(unquote(value));
        } else {
            property.parameters.append({key, QString::fromUtf8(unquote(value))});
        }
    }

    const QByteArray raw = logical.text.mid(colon + 1);
    if (encoding == QLatin1String("B") || encoding == QLatin1String("BASE64")) {
        QByteArray compact = raw;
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
    } else {
        property.value = decodeText(raw, charset, fileCharset, logical.line);
    }
    return property;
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
    return line + QLatin1Char(':') + value;
}

std::vector<VcardCard> VcardReader::read(const QByteArray& input)
{
    QByteArray data = input;
    Charset fileCharset = Charset::Utf8;
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16);
        data = QString(decoder.decode(data)).toUtf8();
    } else if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
    } else if (!isValidUtf8(data)) {
        fileCharset = Charset::Windows1251;
    }
    if (data.contains('\0'))
        throw Error(QStringLiteral("Файл vCard не прочитан: это не текстовый файл"));

    std::vector<VcardCard> cards;
    VcardCard* open = nullptr;
    const std::vector<LogicalLine> lines = logicalLines(data);
    for (const LogicalLine& logical : lines) {
        const QByteArray upper = logical.text.trimmed().toUpper();
        if (upper == "BEGIN:VCARD") {
            if (open)
                fail(logical.line,
                     QStringLiteral("новая карточка начинается внутри карточки со строки %1").arg(open->line));
            cards.emplace_back();
            open = &cards.back();
            open->line = logical.line;
            continue;
        }
        if (upper == "END:VCARD") {
            if (!open)
                fail(logical.line, QStringLiteral("END:VCARD без BEGIN:VCARD"));
            open = nullptr;
            continue;
        }
        if (!open) {
            // 2.1 base64 values may run on in unindented lines; anything else
            // outside a card is not vCard.
            fail(logical.line, QStringLiteral("строка вне карточки (BEGIN:VCARD … END:VCARD)"));
        }
        if (valueColon(logical.text) < 0 && !open->properties.empty() && open->properties.back().isBinary) {
            VcardProperty& last = open->properties.back();
            last.value += QString::fromLatin1(logical.text.trimmed());
            auto decoded =
                QByteArray::fromBase64Encoding(last.value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail(logical.line, QStringLiteral("значение в base64 повреждено"));
            last.binary = std::move(*decoded);
            continue;
        }
        VcardProperty property = parseProperty(logical, fileCharset);
        if (property.name == "VERSION")
            open->version = property.value.trimmed();
        else
            open->properties.push_back(std::move(property));
    }
    if (open)
        fail(open->line, QStringLiteral("карточка не закончена: нет строки END:VCARD"));
    if (cards.empty())
        throw Error(QStringLiteral("Файл vCard не прочитан: в нём нет ни одной карточки"));
    return cards;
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
