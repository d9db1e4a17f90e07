// VcardReader: the cards of a vCard file (4.0, 3.0, and 2.1 read leniently)
// as lists of properties with their values decoded to text.
//
// The whole file is checked before anything is returned: a file with one
// broken card yields no cards at all, and the error names the line. Folded
// lines are joined, quoted-printable values (with soft line breaks) and
// base64 values are decoded, and each value is turned into text by its
// CHARSET parameter, else by the file's own encoding (a byte-order mark,
// else valid UTF-8, else windows-1251).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace corvane {

struct VcardProperty
{
    // Provided rather than implied, so that a property made in its place in
    // a card is not first filled with zeros as a whole (a cost per line).
    VcardProperty() {}

    int line = 0;                                 // where the property begins, counted from 1
    QByteArray name;                              // upper case, without a group prefix
    QStringList types;                            // TYPE values in lower case, 2.1 bare words included
    QList<QPair<QByteArray, QString>> parameters; // all others, names in upper case
    QString value;                                // decoded text, escapes still in place
    QByteArray binary;                            // the bytes of a base64 value
    bool isBinary = false;
    // Only in cards given by forEachCardInPlace: when the file's bytes are
    // the text already (valid UTF-8, no transfer encoding, no other
    // charset), value stays empty and utf8 holds the bytes, valid only
    // while the card is being taken.
    QByteArrayView utf8;
    bool inUtf8 = false;

    // The decoded text whichever way the property holds it.
    QString text() const { return inUtf8 ? QString::fromUtf8(utf8) : value; }

    bool hasType(const QString& type) const { return types.contains(type); }
    QString parameter(const QByteArray& name) const;
    // The property as one content line again (for properties kept as they
    // came): parameters other than the transfer encoding and charset.
    QString contentLine() const;
};

struct VcardCard
{
    int line = 0; // the BEGIN:VCARD line
    QString version;
    std::vector<VcardProperty> properties;
};

class VcardReader
{
public:
    // Throws Error naming the line when the bytes are no valid vCard file.
    static std::vector<VcardCard> read(const QByteArray& bytes);
    static std::vector<VcardCard> readFile(const QString& path);
    // The cards one by one as they are read, so that a large file need not
    // be held as cards all at once. take may move the card away. Throws as
    // read() does, possibly after earlier cards were taken: a caller that
    // must import all or nothing collects before it changes anything.
    static void forEachCard(const QByteArray& bytes, const std::function<void(VcardCard&)>& take);
    // The same without turning values that are UTF-8 already into text:
    // such values are left as views into the file (see VcardProperty::utf8)
    // for a caller that stores the bytes as they are.
    static void forEachCardInPlace(const QByteArray& bytes, const std::function<void(VcardCard&)>& take);

    // The text of an escaped value: \n, \, \; and \\ resolved.
    static QString unescape(QStringView value);
    // An escaped value cut at its unescaped separators (";" for the
    // components of N, ADR and ORG, "," for lists), each part unescaped.
    static QStringList split(const QString& value, QChar separator);

private:
    static void readCards(const QByteArray& bytes, const std::function<void(VcardCard&)>& take, bool inPlace);
};

} // namespace corvane
