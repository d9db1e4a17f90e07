// CsvReader: the records of a semicolon- or comma-separated table, read from
// the file's bytes. The encoding is found from the bytes (a byte-order mark,
// else valid UTF-8, else windows-1251) and everything is turned into UTF-8
// once, so that splitting and the card lines built from the fields work on
// bytes without further conversion: a 100,000-row table is read in one pass.
//
// Each record chooses its separator by itself: ";" when it holds one outside
// quotes, else ",". A field that begins with a double quote runs to the
// closing quote (a doubled quote inside stands for one) and may span line
// breaks; a line break inside a field becomes one space, so a card field
// never holds one. A quote anywhere else is an ordinary character, so a
// table without quoted fields splits exactly at every separator.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace corvane {

class CsvReader
{
public:
    enum class Encoding { Utf8, Utf8WithMark, Utf16, Windows1251 };

    // Takes the table's bytes. Throws Error when they are no table: empty,
    // binary, or without a header in the first line.
    explicit CsvReader(const QByteArray& bytes);
    // Reads the file; throws Error when it cannot be read or is no table.
    static CsvReader fromFile(const QString& path);

    Encoding encoding() const { return encoding_; }
    // The header fields (line 0), decoded.
    const QStringList& header() const { return header_; }

    // Moves to the next data record; false after the last one. A final line
    // break adds no empty record.
    bool next();
    // The data record's number: 1 for the first line after the header.
    int recordNumber() const { return record_; }
    int fieldCount() const { return int(spans_.size()); }
    // A field of the current record as UTF-8; empty beyond the last field.
    QByteArrayView field(int column) const;
    QStringList fields() const;
    // How far the reading has come: bytes consumed and the total.
    qsizetype position() const { return pos_ - begin_; }
    qsizetype size() const { return data_.size() - begin_; }

private:
    bool readRecord();

    QByteArray data_; // UTF-8
    qsizetype begin_ = 0;
    qsizetype pos_ = 0;
    Encoding encoding_ = Encoding::Utf8;
    QStringList header_;
    QByteArray buffer_; // the current record's fields, back to back
    std::vector<std::pair<qsizetype, qsizetype>> spans_;
    int record_ = -1;
};

} // namespace corvane
