// PayloadStrings: the payload of the control kinds (works, parameters,
// passes, attributes) as a sequence of strings, each a signed 32-bit
// little-endian byte count followed by that many UTF-8 bytes. Payloads come
// from files made elsewhere, so every count is checked against the bytes
// left before anything is read or allocated.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace corvane {

class PayloadStrings
{
public:
    // Reads the strings one after another from the start of a payload.
    class Reader
    {
    public:
        explicit Reader(const QByteArray& payload) : payload_(payload) {}
        bool atEnd() const { return position_ >= payload_.size(); }
        // The next string. Throws Error when the count is negative, larger
        // than the bytes left, or cut short.
        QString next();
        // Steps over the next string without decoding it.
        void skip();
        // The number of strings read or skipped so far.
        int index() const { return index_; }
        // The byte offset of what follows the strings read so far.
        qsizetype position() const { return position_; }

    private:
        qsizetype nextLength();

        const QByteArray& payload_;
        qsizetype position_ = 0;
        int index_ = 0;
    };

    static void append(QByteArray& payload, const QString& text);
    static QByteArray encode(const QStringList& strings);
    // The first count strings of payload; bytes after them are ignored.
    // Throws Error when the payload holds fewer or a count is damaged.
    static QStringList decode(const QByteArray& payload, int count);
    // Only the string at index (from 0), the ones before it skipped.
    static QString stringAt(const QByteArray& payload, int index);

    // What a one-line field holds when a paste brought line breaks: those at
    // either end dropped, each one within a space. An attribute group
    // "Цвет" pasted with its line end would otherwise be a second group
    // that looks the same and is never found with the first.
    static QString oneLine(const QString& text);
};

} // namespace corvane
