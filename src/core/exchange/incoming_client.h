// IncomingClient: one client as an import brings it in, before it becomes a
// record: the card lines, the additional text, the element's name and a
// photo, if any.
#pragma once

#include <QByteArray>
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

} // namespace corvane
