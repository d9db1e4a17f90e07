// IncomingClient: one client as an import brings it in, before it becomes a
// record: the card lines, the additional text, the element's name and a
// photo, if any.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>

namespace corvane {

struct IncomingClient
{
    static constexpr int kFieldCount = 85;

    std::array<QString, kFieldCount + 1> fields; // index = card line; 0 unused
    QStringList additional;                      // lines after the fields
    QString name;                                // empty: from the name fields
    QByteArray photo;                            // image bytes, empty for none
    QString photoSuffix;                         // with its dot: ".jpg"
};

// The same with the card lines as UTF-8 bytes that are stored as they are,
// for an import that reads them straight from a file. The views belong to
// the caller and hold no line break.
struct IncomingClientBytes
{
    std::array<QByteArrayView, IncomingClient::kFieldCount + 1> fields; // index = card line; 0 unused
    QStringList additional;
    QString name;
    QByteArray photo;
    QString photoSuffix;
};

} // namespace corvane
