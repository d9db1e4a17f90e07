// Signature: the standard signature, a stamp or phrase the user keeps for
// insertion. It lives in the payload of a record of its own kind that is in
// neither the tree nor a chain, so it lasts until the table is reset and is
// never written to a catalog file.
#pragma once

#include <QString>

namespace corvane {

class ElementTable;

class Signature
{
public:
    // The first signature record of the table, created with an empty
    // payload when there is none.
    static int findRecord(ElementTable& table);

    // The signature's lines joined by "\n".
    static QString text(ElementTable& table);
    // Stores the lines of text, each followed by CR LF.
    static void store(ElementTable& table, const QString& text);
};

} // namespace corvane
