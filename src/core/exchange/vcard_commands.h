// VcardCommands: the menu commands around vCard files and duplicates —
// "Импорт vCard…" into the selected group, "Экспорт vCard…" of the selected
// branch, and "Поиск дубликатов" over the selected branch (the whole
// catalog when nothing is selected). The match key chosen for imports is
// shared with the table import, so both behave alike.
#pragma once

#include "client_intake.h"
#include "duplicate_finder.h"

#include <QString>

namespace corvane {

class CsvImport;
class Session;

class VcardCommands
{
public:
    VcardCommands(Session& session, CsvImport& csvImport) : session_(session), csvImport_(csvImport) {}

    void setMatchKey(ClientIntake::MatchKey key);
    ClientIntake::MatchKey matchKey() const { return matchKey_; }

    // Imports the file into the selected group; the summary goes to the
    // information panel. The warning of the table import when no group is
    // selected. Throws Error (nothing imported) for a file that is no valid
    // vCard file.
    bool importVcardFile(const QString& path);
    // Asks for the file and writes the selected branch's clients; returns
    // the number of cards, -1 when nothing was written.
    int exportVcard();

    // The groups of duplicates of the selected branch (the whole catalog
    // when nothing is selected).
    std::vector<DuplicateGroup> findDuplicates() const;

private:
    Session& session_;
    CsvImport& csvImport_;
    ClientIntake::MatchKey matchKey_ = ClientIntake::MatchKey::None;
};

} // namespace corvane
