// VcardImport: the cards of a vCard file turned into clients of a group,
// through the one mapping table that export uses too.
//
// Properties the table does not know are kept, as content lines, in the
// additional text ("vCard: X-FOO:…"), and export writes them back, so a
// card that passes through the catalog loses nothing. A NOTE goes into the
// additional text with its line breaks, CATEGORIES as one line of it, a
// PHOTO (inline base64 or a data: URI) becomes an image attachment with the
// same bytes. The file is read whole before anything is imported: a file
// with one invalid card imports nothing.
#pragma once

#include "client_intake.h"
#include "incoming_client.h"
#include "vcard_reader.h"

#include <functional>

namespace corvane {

class Catalog;
class TreeNode;

class VcardImport
{
public:
    // The client a card stands for; number is the card's place in its file.
    static IncomingClient toClient(const VcardCard& card);

    // Reads path and takes its cards into group. Throws Error (nothing
    // changed) when the file cannot be read or holds an invalid card.
    // cards, when given, receives the number of cards in the file.
    // beforeChange, when given, runs once the whole file has been read and
    // found valid, right before the catalog changes (an undo snapshot).
    static ClientIntake::Summary importFile(Catalog& catalog, TreeNode* group, const QString& path,
                                            ClientIntake::MatchKey key, const QDateTime& now, int* cards = nullptr,
                                            const std::function<void()>& beforeChange = {});
    // The same for the bytes of a vCard file, read card by card.
    static ClientIntake::Summary importBytes(Catalog& catalog, TreeNode* group, const QByteArray& bytes,
                                             ClientIntake::MatchKey key, const QDateTime& now, int* cards = nullptr,
                                             const std::function<void()>& beforeChange = {});
    static ClientIntake::Summary importCards(Catalog& catalog, TreeNode* group, const std::vector<VcardCard>& cards,
                                             ClientIntake::MatchKey key, const QDateTime& now);

private:
    static ClientIntake::Summary takeClients(Catalog& catalog, TreeNode* group, std::vector<IncomingClient>& clients,
                                             ClientIntake::MatchKey key, const QDateTime& now);
};

} // namespace corvane
