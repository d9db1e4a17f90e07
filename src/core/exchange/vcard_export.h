// VcardExport: the clients of a branch written as vCard cards, one per
// client (groups are not written), through the mapping table that import
// reads too. UTF-8, CR LF, lines folded at 75 octets without cutting a
// character, values escaped; vCard 4.0 unless 3.0 is asked for. The first
// image attachment of a client travels as its PHOTO.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace corvane {

class Catalog;
class TreeNode;

class VcardExport
{
public:
    enum class Version { V3, V4 };

    // The cards of every client in the branches (each node with everything
    // below it, aliases included, in tree order). count, when given,
    // receives the number of cards.
    static QByteArray cards(const Catalog& catalog, const std::vector<const TreeNode*>& branches,
                            Version version = Version::V4, int* count = nullptr);
    // The card of one client record.
    static QByteArray card(const Catalog& catalog, int record, Version version);
    // The same written to path, replacing the file atomically; returns the
    // number of cards. Throws Error when the file cannot be written.
    static int writeFile(const Catalog& catalog, const std::vector<const TreeNode*>& branches, const QString& path,
                         Version version = Version::V4);

    // A content line in its folded form, CR LF after each piece.
    static void appendFolded(QByteArray& out, const QByteArray& line);
    // A text value with "\", ",", ";" and line breaks escaped.
    static QString escape(const QString& text);

private:
    // The card written onto the end of out; line is room for one content
    // line, kept from card to card.
    static void appendCard(QByteArray& out, QByteArray& line, const Catalog& catalog, int record, Version version);
};

} // namespace corvane
