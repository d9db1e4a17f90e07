// The checking pass of the catalog stream reader: walks the whole stream
// over raw bytes, checks every item and every length against what is left,
// and lists the entries without changing anything. Shared by the reader that
// grafts a stream onto a catalog and by the JSON dump.
#pragma once

#include "catalog/tos.h"
#include "platform/error.h"
#include "platform/regional.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <charconv>
#include <limits>
#include <vector>

namespace corvane {

// One record of the stream, checked; texts and payload stay where they are
// in the input until the catalog is changed.
struct StreamEntry
{
    // Offsets count from the start of the stream and point just past an item's four-byte length
    // prefix, so nameAt..nameAt+nameSize are the name's bytes themselves.
    qsizetype nameAt = 0;
    qsizetype textAt = 0;
    qsizetype payloadAt = 0;
    qint32 nameSize = 0;
    qint32 textSize = 0;
    qint32 payloadSize = -1; // -1: no payload
    // Read only for element kinds; other records keep 0.
    qint32 level = 0;
    qint32 limit = 0;
    qint64 id = 0;
    qint64 refId = 0;
    double value = 0;
    char kind = kind::Client;
    bool flag = false;
    bool element = false;
};

// Holds raw pointers into the QByteArray it was built on, so that array must outlive the parser
// and stay unchanged while the offsets in its entries are used.
class StreamParser
{
    // Inclusive ranges handed to number(): 32-bit fields are parsed as 64-bit values and then
    // range-checked before being narrowed.
    static constexpr qint64 kMinInt32 = std::numeric_limits<qint32>::min();
    static constexpr qint64 kMaxInt32 = std::numeric_limits<qint32>::max();
    static constexpr qint64 kMinInt64 = std::numeric_limits<qint64>::min();
    static constexpr qint64 kMaxInt64 = std::numeric_limits<qint64>::max();

public:
    explicit StreamParser(const QByteArray& stream)
        : begin_(stream.constData()), at_(begin_), end_(begin_ + stream.size())
    {}

    // Each record is a run of length-prefixed items in fixed order: kind, name, text, level
    // (elements only), Id, RefId, Limit, Value, Flag, payload size, then the raw payload bytes. A
    // kind item of exactly "#" ends the stream, and any byte after it is an error.
    std::vector<StreamEntry> parse()
    {
        std::vector<StreamEntry> entries;
        // Real entries take hundreds of bytes; reserving for one in every
        // kMeanEntry bytes avoids copying the list as it grows (the part not
        // used is never touched). A stream of tiny entries still just grows.
        constexpr qsizetype kMeanEntry = 256;
        // For example, a 1 MiB stream reserves 4096 + 16 entries before the first record is read.
        entries.reserve(std::size_t((end_ - begin_) / kMeanEntry + 16));
        for (;;) {
            const qsizetype kindAt = offset();
            const Span kindString = string("вид записи");
            if (kindString.size == 1 && *kindString.data == '#')
                break;
            if (kindString.size == 0)
                fail(kindAt, QStringLiteral("пустой вид записи"));
            if (kindString.size != 1)
                fail(kindAt, QStringLiteral("вид записи \"%1\" длиннее одного символа").arg(shown(kindString)));
            StreamEntry entry;
            entry.kind = *kindString.data;
            entry.element = kind::isElement(entry.kind);
            // Non-element records attach to an element that came earlier, so the first record must
            // be an element.
            if (!entry.element && entries.empty())
                fail(kindAt,
                     QStringLiteral("приложение вида \"%1\" стоит раньше первого элемента").arg(shown(kindString)));
            const Span name = string("наименование");
            entry.nameAt = name.data - begin_;
            entry.nameSize = qint32(name.size);
            const Span text = string("текст");
            entry.textAt = text.data - begin_;
            entry.textSize = qint32(text.size);
            if (entry.element)
                entry.level = qint32(number("уровень", kMinInt32, kMaxInt32));
            entry.id = number("Id", kMinInt64, kMaxInt64);
            entry.refId = number("RefId", kMinInt64, kMaxInt64);
            entry.limit = qint32(number("Limit", kMinInt32, kMaxInt32));
            entry.value = moment();
            entry.flag = number("Flag", kMinInt32, kMaxInt32) != 0;
            payload(entry);
            entries.push_back(entry);
        }
        if (at_ != end_)
            fail(offset(), QStringLiteral("после признака конца \"#\" лишние данные (%1 байт)").arg(end_ - at_));
        return entries;
    }

private:
    struct Span
    {
        const char* data;
        qsizetype size;
    };

    qsizetype offset() const { return at_ - begin_; }
    qsizetype remaining() const { return end_ - at_; }

    // The offset given is where the failing item's length prefix starts, not the bad byte inside
    // it.
    [[noreturn]] static void fail(qsizetype at, const QString& what)
    {
        throw Error(QStringLiteral("Поток каталога поврежден: байт %1: %2").arg(at).arg(what));
    }

    // Item text for a message, cut short: a damaged item may be megabytes.
    static QString shown(Span span)
    {
        constexpr qsizetype kShown = 40;
        QString text = QString::fromUtf8(span.data, std::min(span.size, kShown));
        if (span.size > kShown)
            text += QStringLiteral("…");
        return text;
    }

    // Reads a four-byte little-endian signed length, then that many bytes. For example, 01 00 00
    // 00 '#' gives a one-byte span and moves at_ five bytes. Because four bytes are known to
    // remain, remaining() - 4 cannot go negative.
    Span string(const char* item)
    {
        const qsizetype at = offset();
        if (remaining() < 4)
            fail(at, QStringLiteral("данные оборвались до признака конца \"#\" (ожидалось: %1)")
                         .arg(QString::fromUtf8(item)));
        const qint32 size = qFromLittleEndian<qint32>(at_);
        if (size < 0)
            fail(at, QStringLiteral("отрицательная длина строки %1 (%2)").arg(size).arg(QString::fromUtf8(item)));
        if (size > remaining() - 4)
            fail(at, QStringLiteral("длина строки %1 больше оставшихся данных, %2 байт (%3)")
                         .arg(size)
                         .arg(remaining() - 4)
                         .arg(QString::fromUtf8(item)));
        const Span span{at_ + 4, size};
        at_ += 4 + size;
        return span;
    }

    // Parses the item's whole text as decimal with from_chars: an empty item, trailing bytes, a
    // '+' sign or spaces all fail, as does overflow of qint64. For example, "-1" passes for
    // payload sizes, and "3x" fails at the item's start.
    qint64 number(const char* item, qint64 min, qint64 max)
    {
        const qsizetype at = offset();
        const Span digits = string(item);
        qint64 value = 0;
        const auto result = std::from_chars(digits.data, digits.data + digits.size, value);
        if (digits.size == 0 || result.ec != std::errc() || result.ptr != digits.data + digits.size || value < min ||
            value > max)
            fail(at,
                 QStringLiteral("%1 \"%2\" не является допустимым числом").arg(QString::fromUtf8(item), shown(digits)));
        return value;
    }

    double moment()
    {
        const qsizetype at = offset();
        const Span text = string("Value");
        const QByteArrayView bytes(text.data, text.size);
        // Neighbouring records often carry the same Value text. An exact byte match reuses the
        // last parsed moment without calling Regional::parseDateTime again.
        if (hasMoment_ && bytes == QByteArrayView(lastMomentText_))
            return lastMoment_;
        const std::optional<DateTimeValue> value = Regional::parseDateTime(QString::fromUtf8(bytes));
        if (!value)
            fail(at, QStringLiteral("Value \"%1\" не является датой и временем").arg(shown(text)));
        lastMomentText_ = bytes.toByteArray();
        lastMoment_ = *value;
        hasMoment_ = true;
        return *value;
    }

    // A size of -1 means no payload and 0 an empty one; in both cases nothing is skipped.
    // payloadAt is recorded even then, as the offset just after the size item.
    void payload(StreamEntry& entry)
    {
        const qsizetype at = offset();
        const qint64 size = number("размер данных", -1, kMaxInt32);
        // The size was already range-checked to -1..INT32_MAX, so -1 never trips this.
        if (size > remaining())
            fail(at, QStringLiteral("размер данных %1 больше оставшихся данных, %2 байт").arg(size).arg(remaining()));
        entry.payloadSize = qint32(size);
        entry.payloadAt = offset();
        if (size > 0)
            at_ += size;
    }

    // at_ only moves forward and stays within begin_..end_, because every advance is checked
    // against remaining() first.
    const char* begin_;
    const char* at_;
    const char* end_;
    QByteArray lastMomentText_;
    double lastMoment_ = 0;
    bool hasMoment_ = false;
};

} // namespace corvane
