// Tos: one element record of the catalog. Elements (groups 'D', clients 'S')
// are shown by tree nodes; attachments are records chained behind their
// element through Next. What Text, RefId, Value, Flag and the payload mean is
// the kind's business.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace corvane {

namespace kind {
constexpr char Group = 'D';
constexpr char Client = 'S';
constexpr char File = 'F';
constexpr char Image = 'I';
constexpr char Link = 'C';
constexpr char GroupInclusion = 'V';
constexpr char ExternalLink = 'H';
constexpr char Note = 'R';
constexpr char Event = 'T';
constexpr char Parameter = '9';
constexpr char Work = 'W';
constexpr char Pass = 'J';
constexpr char Attribute = 'A';
constexpr char Process = 'G';
constexpr char Deleted = '*';
constexpr char Signature = 'Z';

inline bool isElement(char k) { return k == Group || k == Client; }
} // namespace kind

struct Tos
{
    QString name;
    char kind = kind::Client;
    qint64 id = 0;
    // Index of the next record of the attachment chain; 0 ends the chain.
    int next = 0;
    // Run-time mark of the pass functions; never stored.
    bool mark = false;
    // Absent until something writes one; an empty payload is not the same
    // as none (the stream keeps the difference).
    std::optional<QByteArray> payload;
    QString text;
    qint64 refId = 0;
    // Days since 30.12.1899, the fraction being the time of day.
    double value = 0;
    bool flag = false;
    // Run-time link of the macro generator; never stored.
    int workLink = 0;
    int limit = 0;
};

} // namespace corvane
