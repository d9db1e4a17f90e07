/*
 * Turns catalog text into the bytes of a windows-1251 HTML page. escape, and the escaping form of
 * putChar, replace the four markup characters with entities; putChar then maps each character to
 * one code-page byte or to a decimal character reference and turns control characters into spaces.
 * appendChars runs QString text through putChar in pieces of kChunk units, each written into room
 * reserved for its worst case and shrunk afterwards. writeEscapedUtf8 and appendEscapedUtf8 do the
 * same straight from UTF-8 bytes for ASCII and two-byte sequences and report anything else, so the
 * caller can decode instead.
 */
#include "html_text.h"

#include "platform/code_page.h"

#include <QUrl>
#include <charconv>
#include <cstring>

namespace corvane::html {

QString escape(const QString& text)
{
    QString out;
    // Room for the text plus an eighth for entities; the string grows past it when needed.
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
    // The scheme is what precedes the first colon; e.g. " Java\tScript:x" gives "java\tscript",
    // which is "javascript" once the tab is removed, so the address is refused.
    const QString scheme = address.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    // Browsers ignore tabs and line breaks inside a scheme name.
    QString bare = scheme;
    bare.remove(QLatin1Char('\t')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // Without a colon section returns the whole text, so the colon test keeps a bare "data" as an
    // ordinary address.
    if (address.contains(QLatin1Char(':')) &&
        (bare == QLatin1String("javascript") || bare == QLatin1String("vbscript") || bare == QLatin1String("data")))
        return QString();
    return escape(address);
}

namespace {

// Text is converted in pieces, so the room set aside for the worst case
// stays small even for a note of many megabytes.
constexpr qsizetype kChunk = 4096;
// The longest a character can become: "&#1114111;".
constexpr qsizetype kMostBytesPerChar = 10;

template <std::size_t N> inline char* put(char* o, const char (&literal)[N])
{
    std::memcpy(o, literal, N - 1);
    return o + N - 1;
}

template <bool Escape> inline char* putChar(char* o, char32_t c)
{
    if (c < 0x80) {
        if constexpr (Escape) {
            switch (c) {
            case '&':
                return put(o, "&amp;");
            case '<':
                return put(o, "&lt;");
            case '>':
                return put(o, "&gt;");
            case '"':
                return put(o, "&quot;");
            default:
                break;
            }
        }
        *o++ = c < 0x20 && c != '\t' ? ' ' : char(c);
        return o;
    }
    // A negative result means the code page lacks the character.
    const int byte = codepage::windows1251Byte(c);
    if (byte >= 0) {
        *o++ = char(byte);
        return o;
    }
    *o++ = '&';
    *o++ = '#';
    // Decimal digits; the largest code point has seven, within the eight allowed.
    o = std::to_chars(o, o + 8, quint32(c)).ptr;
    *o++ = ';';
    return o;
}

template <bool Escape> void appendChars(QByteArray& out, QStringView text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype stop = std::min(size, i + kChunk);
        const qsizetype start = out.size();
        // One more than the piece: a surrogate pair may end past it.
        out.resize(start + (stop - i + 1) * kMostBytesPerChar);
        char* const begin = out.data();
        char* o = begin + start;
        for (; i < stop; ++i) {
            char32_t c = text[i].unicode();
            // A high surrogate followed by a low one is joined into one code point, possibly
            // reading one unit past stop; a lone surrogate goes to putChar as it is.
            if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
                ++i;
            }
            o = putChar<Escape>(o, c);
        }
        // Shrinks out to the bytes actually written before the next piece reserves its own room.
        out.resize(o - begin);
    }
}

} // namespace

QByteArray pageBytes(const QString& line)
{
    QByteArray out;
    appendChars<false>(out, line);
    return out;
}

void appendPageBytes(QByteArray& out, QStringView line)
{
    appendChars<false>(out, line);
}

void appendEscapedPageBytes(QByteArray& out, QStringView text)
{
    appendChars<true>(out, text);
}

char* writeEscapedUtf8(char* o, QByteArrayView utf8)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            o = putChar<true>(o, b);
            ++p;
        } else if (b >= 0xC2 && b <= 0xDF && p + 1 < end && (p[1] & 0xC0) == 0x80) {
            // E.g. 0xD0 0x98 gives (0x10 << 6) | 0x18 = 0x418, a Cyrillic letter that putChar
            // writes as one code-page byte.
            o = putChar<true>(o, char32_t((b & 0x1F) << 6 | (p[1] & 0x3F)));
            p += 2;
        } else {
            return nullptr;
        }
    }
    return o;
}

bool appendEscapedUtf8(QByteArray& out, QByteArrayView utf8)
{
    const qsizetype size = utf8.size();
    qsizetype i = 0;
    while (i < size) {
        qsizetype stop = std::min(size, i + kChunk);
        // A two-byte sequence stays whole within one piece.
        if (stop < size && (static_cast<unsigned char>(utf8[stop]) & 0xC0) == 0x80)
            ++stop;
        const qsizetype start = out.size();
        // Six bytes per input byte covers the longest output: '"' becomes "&quot;", and a two-byte
        // sequence gives at most "&#2047;", seven bytes for two.
        out.resize(start + (stop - i) * kMostBytesPerUtf8Byte);
        char* const end = writeEscapedUtf8(out.data() + start, utf8.sliced(i, stop - i));
        // Only the failed piece is taken back; earlier pieces stay appended, which is why the
        // caller truncates to where it started.
        if (!end) {
            out.resize(start);
            return false;
        }
        out.resize(end - out.constData());
        i = stop;
    }
    return true;
}

} // namespace corvane::html
