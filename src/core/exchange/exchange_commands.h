// ExchangeCommands: the commands around the client base as a whole that
// change it — the vCard import with its match key asked first and an undo
// snapshot before the first card comes in, the duplicate list and merging a
// group of duplicates.
#pragma once

#include "client_intake.h"
#include "duplicate_finder.h"
#include "duplicate_merge.h"

#include <QString>
#include <optional>
#include <vector>

namespace corvane {

class Checkpoints;
class Session;
class TreeNode;
class VcardCommands;

class ExchangeCommands
{
public:
    static const QString kMatchKeyPanel;    // the question panel's name
    static const QString kMatchKeyQuestion; // "Как сопоставлять …"
    static const QString kNoDuplicates;     // "Дубликаты не найдены"

    ExchangeCommands(Session& session, Checkpoints& checkpoints, VcardCommands& vcard)
        : session_(session), checkpoints_(checkpoints), vcard_(vcard)
    {}

    // "Импорт vCard…": the group check, the file, then the match key;
    // nothing happens when either is cancelled. The question offers the key
    // of the last import. Throws Error (nothing imported, no snapshot) for a file
    // that is no valid vCard file.
    bool importVcard();
    // The same for a file and key already chosen.
    bool importVcardFile(const QString& path, ClientIntake::MatchKey key);

    // One group of duplicates, named by Id so that it outlives an undo or
    // edits of the tree while the list is open.
    struct Found
    {
        QString reason;
        std::vector<qint64> ids;
        QStringList paths; // "UP:Клиенты:Иванов Пётр", as found
    };
    // Over the selected branch, or the whole catalog when nothing is selected.
    std::vector<Found> findDuplicates() const;
    // The first node of the element with that Id, nothing when it is gone.
    TreeNode* nodeOf(qint64 id) const;
    // Selects the element's node and shows it; false (and a warning) when it
    // is gone.
    bool goTo(qint64 id);

    // The cards of a group, for the merge panel. Throws Error when one of
    // them is gone.
    std::vector<DuplicateMerge::Card> cards(const std::vector<qint64>& ids) const;
    // "Объединить": see DuplicateMerge::merge.
    TreeNode* merge(const std::vector<qint64>& ids, int survivor, const DuplicateMerge::Choice& choice);

private:
    Session& session_;
    Checkpoints& checkpoints_;
    VcardCommands& vcard_;
};

} // namespace corvane
