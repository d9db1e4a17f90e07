/*
 * Implements the length-prefixed string format: append and encode write each string as a four-byte
 * little-endian signed count followed by its UTF-8 bytes, and Reader walks a payload from the
 * start. next and skip both go through nextLength, which checks each count against the bytes left
 * before anything is read. decode and stringAt are built on Reader, so a short or damaged payload
 * raises Error naming the string concerned instead of reading past the end.
 */
#include "payload_strings.h"

#include "platform/error.h"

#include <QtEndian>

namespace corvane {

qsizetype PayloadStrings::Reader::nextLength()
{
    // Bytes after the read position: a 10-byte payload read up to position 8 leaves 2, too few for
    // a count.
    const qsizetype left = payload_.size() - position_;
    const int number = index_ + 1;
    if (left < 4) {
        // Zero bytes left means the string is missing altogether; one to three means its count was
        // cut short.
        throw Error(left == 0 ? QStringLiteral("Содержимое вложения неполно: нет строки %1").arg(number)
                              : QStringLiteral("Содержимое вложения повреждено: длина строки %1 обрезана").arg(number));
    }
    const qint32 length = qFromLittleEndian<qint32>(payload_.constData() + position_);
    if (length < 0)
        throw Error(QStringLiteral("Содержимое вложения повреждено: отрицательная длина строки %1 (%2)")
                        .arg(number)
                        .arg(length));
    // left is at least 4 here, so left - 4 cannot go negative; a count of 6 with only 5 bytes
    // after it throws.
    if (length > left - 4)
        throw Error(QStringLiteral("Содержимое вложения повреждено: строка %1 длиной %2 байт, а осталось %3")
                        .arg(number)
                        .arg(length)
                        .arg(left - 4));
    // The position passes the count only after both checks, so a throw leaves the reader where it
    // was.
    position_ += 4;
    return length;
}

QString PayloadStrings::Reader::next()
{
    const qsizetype length = nextLength();
    const QString text = QString::fromUtf8(payload_.constData() + position_, length);
    position_ += length;
    ++index_;
    return text;
}

void PayloadStrings::Reader::skip()
{
    position_ += nextLength();
    ++index_;
}

void PayloadStrings::append(QByteArray& payload, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    char count[4];
    // The count is the UTF-8 byte size, not the QString length: "Цвет" is 4 characters but 8
    // bytes.
    qToLittleEndian<qint32>(qint32(bytes.size()), count);
    payload.append(count, 4);
    payload.append(bytes);
}

QString PayloadStrings::oneLine(const QString& text)
{
    const auto isBreak = [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n');
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Breaks at the ends are dropped before the replacements, so they never become edge spaces:
    // "a\r\nb\n" gives "a b".
    while (begin < end && isBreak(text.at(begin)))
        ++begin;
    while (end > begin && isBreak(text.at(end - 1)))
        --end;
    QString line = text.mid(begin, end - begin);
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QByteArray PayloadStrings::encode(const QStringList& strings)
{
    QByteArray payload;
    for (const QString& text : strings)
        append(payload, text);
    return payload;
}

QStringList PayloadStrings::decode(const QByteArray& payload, int count)
{
    Reader reader(payload);
    QStringList strings;
    strings.reserve(count);
    for (int i = 0; i < count; ++i)
        strings << reader.next();
    return strings;
}

QString PayloadStrings::stringAt(const QByteArray& payload, int index)
{
    Reader reader(payload);
    for (int i = 0; i < index; ++i)
        reader.skip();
    return reader.next();
}

} // namespace corvane
