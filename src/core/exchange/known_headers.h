// KnownHeaders: the column headers of other address books' exports and of our
// own export, with the card field each one fills. The lists are data
// (data/import/*.map, built into the program as resources), one per source.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace corvane {

class KnownHeaders
{
public:
    struct Entry
    {
        QString header;
        int field = 0;
    };

    // The field for a header, from all lists; nothing for an unknown header.
    static std::optional<int> fieldOf(const QString& header);
    // The names of the lists ("corvane", "outlook", …) and their entries.
    static QStringList sources();
    static std::vector<Entry> entries(const QString& source);
    // One list's text: "Header -> field" lines, "#" comments. Throws Error
    // with the line number for a line that is neither.
    static std::vector<Entry> parse(const QString& text);
    // The form headers are compared in: trimmed, inner spaces as they are,
    // lower case, "ё" as "е".
    static QString normalized(const QString& header);
};

} // namespace corvane
