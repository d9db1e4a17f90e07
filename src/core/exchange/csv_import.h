// CsvImport: a semicolon- or comma-separated table read into new clients of a
// group through an import schema.
//
// The command runs in two steps around the non-modal schema panel (Panel17):
//   - start(): checks that a group is selected, asks for the file, reads its
//     header and proposes a schema (a schema the user saved for this very
//     header, else the automatic mapping);
//   - setField() while the user adjusts the schema;
//   - run() at "Ok": one client per data line under the group chosen at
//     start(), all inside one bulk tree update; cancel() at "Отмена".
// The user may change the catalog while the panel is open: run() imports
// only into the group remembered at start() and only when its node is still
// in the tree and still shows that group.
#pragma once

#include "client_intake.h"
#include "import_schema.h"
#include "saved_schemas.h"

#include <QDateTime>
#include <QObject>
#include <functional>

namespace corvane {

class Catalog;
class Checkpoints;
class CsvReader;
class Session;
class TreeNode;

class CsvImport : public QObject
{
    Q_OBJECT
public:
    static const QString kChooseGroupWarning; // "Сначала укажите группу, …"
    // Position and maximum of the progress bar.
    using Progress = std::function<void(int position, int maximum)>;

    explicit CsvImport(Session& session, QObject* parent = nullptr);

    // StartImport. True when the schema is ready for the panel; false after
    // the warning or a cancelled file dialog. Throws Error for a file that
    // is no readable table (nothing changes then).
    bool start();
    // The same for a file already chosen.
    bool startWithFile(const QString& path);
    bool isOpen() const { return open_; }
    const QString& fileName() const { return path_; }

    const ImportSchema& schema() const { return schema_; }
    // ChooseReceivingField for a column (its receiving node).
    void setField(int column, int field);

    // RunImport: the clients made, 0 after the warning when the group is
    // gone. Throws Error when the table cannot be read any more.
    int run(const Progress& progress = {});
    void cancel() { open_ = false; }

    SavedSchemas& savedSchemas() { return saved_; }

    // A node that may receive clients: a group's own node, no alias.
    static bool isGroupNode(const Catalog& catalog, const TreeNode* node);
    // The import proper: a client per record of reader under group, card
    // lines per schema, registration code and dates filled in with now.
    // Marks the catalog modified when it made any client. Returns the
    // number of clients made.
    static int importTable(Catalog& catalog, TreeNode* group, CsvReader& reader, const ImportSchema& schema,
                           const QDateTime& now, const Progress& progress = {});

    // The same with a match key: rows that name a client already in the
    // catalog (or made earlier by this import) update it instead.
    static ClientIntake::Summary importTable(Catalog& catalog, TreeNode* group, CsvReader& reader,
                                             const ImportSchema& schema, ClientIntake::MatchKey key,
                                             const QDateTime& now);

    // Where run() takes its undo snapshot before the first client comes in;
    // none is taken without.
    void setCheckpoints(Checkpoints* checkpoints) { checkpoints_ = checkpoints; }

    // The match key used by run(); None keeps every row a new client.
    void setMatchKey(ClientIntake::MatchKey key) { matchKey_ = key; }
    ClientIntake::MatchKey matchKey() const { return matchKey_; }
    // What the last run() did, and whether it got as far as importing (not
    // when the group was gone).
    const ClientIntake::Summary& lastSummary() const { return lastSummary_; }
    bool lastRunImported() const { return lastRunImported_; }

signals:
    void schemaChanged();

private:
    bool groupStillThere() const;

    Session& session_;
    Checkpoints* checkpoints_ = nullptr;
    SavedSchemas saved_;
    QString path_;
    TreeNode* group_ = nullptr;
    int groupRecord_ = 0;
    ImportSchema schema_;
    ImportSchema proposed_;
    bool open_ = false;
    ClientIntake::MatchKey matchKey_ = ClientIntake::MatchKey::None;
    ClientIntake::Summary lastSummary_;
    bool lastRunImported_ = false;
};

} // namespace corvane
