#include "html_text.h"

#include "platform/code_page.h"

#include <QUrl>

namespace corvane::html {

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString pathReference(const QString& path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

QString addressReference(const QString& address)
{
    const QString scheme = address.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    // Browsers ignore tabs and line breaks inside a scheme name.
    QString bare = scheme;
    bare.remove(QLatin1Char('\t')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (address.contains(QLatin1Char(':')) &&
        (bare == QLatin1String("javascript") || bare == QLatin1String("vbscript") || bare == QLatin1String("data")))
        return QString();
    return escape(address);
}

QByteArray pageBytes(const QString& line)
{
    // Nearly every line maps character for character: those bytes are
    // written in place, and only from the first character that needs a
    // reference (or is half of a surrogate pair) on is the line appended to.
    const qsizetype size = line.size();
    QByteArray out(size, Qt::Uninitialized);
    char* const begin = out.data();
    char* o = begin;
    qsizetype i = 0;
    for (; i < size; ++i) {
        const char16_t c = line.at(i).unicode();
        int byte;
        if (c < 0x80) {
            byte = c < 0x20 && c != '\t' ? ' ' : int(c);
        } else {
            if (QChar::isSurrogate(c))
                break;
            byte = codepage::windows1251Byte(c);
            if (byte < 0)
                break;
        }
        *o++ = char(byte);
    }
    out.truncate(o - begin);
    for (; i < line.size(); ++i) {
        char32_t c = line.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(line.at(i), line.at(i + 1));
            ++i;
        }
        if (c < 0x20 && c != '\t') {
            out += ' ';
            continue;
        }
        const int byte = codepage::windows1251Byte(c);
        if (byte >= 0)
            out += char(byte);
        else
            out += "&#" + QByteArray::number(quint32(c)) + ';';
    }
    return out;
}

} // namespace corvane::html
