/*
 * Turns a table read by CsvReader into client records under a catalog group. start() or
 * startWithFile() check the selected group, read the file's header, and set both the proposed and
 * the current schema; setField() then edits the current schema. run() rereads the file, checks
 * that the remembered group node is still in the tree with the same record, takes an undo snapshot
 * when checkpoints are set, and calls one of the two importTable overloads. The overload with a
 * match key hands each row to ClientIntake. The other builds each card payload itself and adds one
 * tree node per row, inside a single bulk tree update.
 */
#include "csv_import.h"

#include "cards/card_editor.h"
#include "catalog/images.h"
#include "catalog/session.h"
#include "csv_reader.h"
#include "platform/error.h"
#include "platform/host.h"
#include "platform/regional.h"
#include "storage/checkpoints.h"

#include <algorithm>
#include <array>

namespace corvane {

const QString CsvImport::kChooseGroupWarning =
    QStringLiteral("Сначала укажите группу, в которую следует загрузить данные");

namespace {

// Ends the bulk update however the import ends.
class BulkUpdate
{
public:
    // The constructor begins the update and the destructor ends it, so the tree also leaves its
    // update state when an exception leaves the scope.
    explicit BulkUpdate(CatalogTree& tree) : tree_(tree) { tree_.beginUpdate(); }
    ~BulkUpdate() { tree_.endUpdate(); }
    BulkUpdate(const BulkUpdate&) = delete;
    BulkUpdate& operator=(const BulkUpdate&) = delete;

private:
    CatalogTree& tree_;
};

// The progress bar always runs from 0 to this many steps, whatever the size of the file.
constexpr int kProgressSteps = 1000;

} // namespace

CsvImport::CsvImport(Session& session, QObject* parent) : QObject(parent), session_(session) {}

bool CsvImport::isGroupNode(const Catalog& catalog, const TreeNode* node)
{
    // The index is validated before recordOf, so a node whose data is not a valid record index is
    // refused without any record being read.
    return node && !image::isAlias(node->image()) && catalog.table().isValidIndex(node->data()) &&
           catalog.recordOf(node).kind == kind::Group;
}

bool CsvImport::start()
{
    // Cleared first so that every early return leaves no import open.
    open_ = false;
    if (!isGroupNode(session_.catalog(), session_.catalog().tree().selected())) {
        session_.host().showWarning(kChooseGroupWarning);
        return false;
    }
    FileDialogOptions options;
    options.title = QStringLiteral("Открытие файла для импорта данных");
    options.filter = QStringLiteral("Табличная форма (csv) (*.csv)");
    options.defaultSuffix = QStringLiteral("csv");
    const QStringList chosen = session_.host().chooseFilesToOpen(options);
    if (chosen.isEmpty())
        return false;
    return startWithFile(chosen.first());
}

bool CsvImport::startWithFile(const QString& path)
{
    open_ = false;
    Catalog& catalog = session_.catalog();
    TreeNode* group = catalog.tree().selected();
    if (!isGroupNode(catalog, group)) {
        session_.host().showWarning(kChooseGroupWarning);
        return false;
    }
    const CsvReader reader = CsvReader::fromFile(path);
    // The reader is built before any member changes. If it throws, the previous path, group and
    // schema stay, and open_ is already false.
    path_ = path;
    group_ = group;
    groupRecord_ = group->data();
    proposed_ = ImportSchema::automatic(reader.header());
    // schema_ starts as the proposal. A mapping saved for exactly this header then replaces its
    // fields, while proposed_ keeps the automatic mapping so that run() can tell whether the user
    // changed it.
    schema_ = proposed_;
    if (const auto saved = saved_.find(reader.header()))
        schema_.setFields(*saved);
    open_ = true;
    emit schemaChanged();
    return true;
}

void CsvImport::setField(int column, int field)
{
    schema_.setField(column, field);
    emit schemaChanged();
}

bool CsvImport::groupStillThere() const
{
    // The remembered node is compared, never followed, until it is found in
    // the tree: it may have been deleted meanwhile.
    const Catalog& catalog = session_.catalog();
    for (TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        if (n == group_)
            return n->data() == groupRecord_ && isGroupNode(catalog, n);
    }
    return false;
}

int CsvImport::run(const Progress& progress)
{
    lastRunImported_ = false;
    lastSummary_ = {};
    if (!open_)
        return 0;
    // Cleared before the group check, so each start() allows at most one run.
    open_ = false;
    if (!groupStillThere()) {
        session_.host().showWarning(kChooseGroupWarning);
        return 0;
    }
    // The file is read again here. A read failure throws before the undo snapshot, leaving the
    // catalog unchanged. The mapping is stored or forgotten only while the file's header still
    // equals the header the schema was made for.
    CsvReader reader = CsvReader::fromFile(path_);
    try {
        // The user's own mapping is remembered for the next table with this
        // header; going back to the proposal forgets it.
        if (reader.header() == schema_.header() && schema_ != proposed_)
            saved_.store(schema_.header(), schema_.fields());
        else if (reader.header() == schema_.header())
            saved_.forget(schema_.header());
    } catch (const Error&) {
        // Only a convenience for the next import; this one goes on.
    }
    // The table is readable: from here on the catalog changes, and "Отмена"
    // must be able to take the whole import back.
    if (checkpoints_)
        checkpoints_->saveUndoSnapshot();
    // With a match key, rows go through ClientIntake and the added count is returned. Without one,
    // every row becomes a new client and the summary holds only that count.
    if (matchKey_ != ClientIntake::MatchKey::None) {
        lastSummary_ = importTable(session_.catalog(), group_, reader, schema_, matchKey_, session_.host().now());
        lastRunImported_ = true;
        return lastSummary_.added;
    }
    const int made = importTable(session_.catalog(), group_, reader, schema_, session_.host().now(), progress);
    lastSummary_ = ClientIntake::Summary{made, 0, 0};
    lastRunImported_ = true;
    return made;
}

ClientIntake::Summary CsvImport::importTable(Catalog& catalog, TreeNode* group, CsvReader& reader,
                                             const ImportSchema& schema, ClientIntake::MatchKey key,
                                             const QDateTime& now)
{
    ClientIntake intake(catalog, group, key, now);
    {
        BulkUpdate bulk(catalog.tree());
        while (reader.next()) {
            IncomingClient client;
            for (int column = 0; column < schema.columnCount(); ++column) {
                const int line = schema.field(column);
                if (line != ImportSchema::kNotImported)
                    client.fields[std::size_t(line)] = QString::fromUtf8(reader.field(column));
            }
            // The additional information is also copied into the next field, so both card lines
            // hold the same text.
            client.fields[ImportSchema::kAdditionalInformation + 1] =
                client.fields[ImportSchema::kAdditionalInformation];
            intake.take(std::move(client), reader.recordNumber());
        }
    }
    intake.finish();
    return intake.summary();
}

int CsvImport::importTable(Catalog& catalog, TreeNode* group, CsvReader& reader, const ImportSchema& schema,
                           const QDateTime& now, const Progress& progress)
{
    // The column-to-line pairs are gathered once, so each row walks only the mapped columns. When
    // two columns map to the same line, the later column wins.
    std::vector<std::pair<int, int>> mapped; // column, card line
    for (int column = 0; column < schema.columnCount(); ++column) {
        if (schema.field(column) != ImportSchema::kNotImported)
            mapped.emplace_back(column, schema.field(column));
    }
    const QByteArray nowText = Regional::formatDateTime(now).toUtf8();
    // Kept at least 1 so that an empty reader cannot cause a division by zero.
    const qsizetype total = std::max<qsizetype>(reader.size(), 1);
    int shown = -1;
    auto report = [&] {
        if (!progress)
            return;
        // Example: position 5000 against a size of 20000 gives step 250. Progress is reported only
        // when the step changes, so there are at most 1001 calls plus the final one.
        const int step = int(reader.position() * kProgressSteps / total);
        if (step != shown) {
            shown = step;
            progress(step, kProgressSteps);
        }
    };

    CatalogTree& tree = catalog.tree();
    ElementTable& table = catalog.table();
    int made = 0;
    // Index 0 stays empty and the payload starts with a line break, so card line k holds field k,
    // which is the layout splitCard in csv_export reads.
    std::array<QByteArrayView, CardEditor::kFieldCount + 1> lines;
    QByteArray code;
    {
        BulkUpdate bulk(tree);
        report();
        while (reader.next()) {
            // The views point into the reader's record buffer, into code and into nowText. Each
            // row's payload is copied out of them before the next reader.next() replaces the
            // buffer.
            lines.fill(QByteArrayView());
            for (const auto& [column, line] : mapped)
                lines[std::size_t(line)] = reader.field(column);
            if (lines[CardEditor::ClientCode].isEmpty()) {
                code = CardEditor::newRegistrationCode().toUtf8();
                lines[CardEditor::ClientCode] = code;
            }
            if (lines[CardEditor::ClientRegistered].isEmpty())
                lines[CardEditor::ClientRegistered] = nowText;
            if (lines[CardEditor::ClientChanged].isEmpty())
                lines[CardEditor::ClientChanged] = nowText;
            lines[ImportSchema::kAdditionalInformation + 1] = lines[ImportSchema::kAdditionalInformation];

            const QByteArrayView surname = lines[CardEditor::Surname];
            const QByteArrayView name = lines[CardEditor::FirstName];
            const QByteArrayView patronymic = lines[CardEditor::Patronymic];
            QString title;
            // A row with no name part is titled by its record number, so the third data record
            // gets "<3>". Otherwise the three parts are joined with single spaces, even when some
            // of them are empty.
            if (surname.isEmpty() && name.isEmpty() && patronymic.isEmpty()) {
                title = QStringLiteral("<%1>").arg(reader.recordNumber());
            } else {
                title = QString::fromUtf8(surname) + QLatin1Char(' ') + QString::fromUtf8(name) + QLatin1Char(' ') +
                        QString::fromUtf8(patronymic);
            }

            // Two bytes for the leading CR LF, plus each line with its own CR LF, so the payload
            // is appended without reallocating.
            qsizetype size = 2;
            for (int k = 1; k <= CardEditor::kFieldCount; ++k)
                size += lines[std::size_t(k)].size() + 2;
            QByteArray payload;
            payload.reserve(size);
            payload.append("\r\n");
            for (int k = 1; k <= CardEditor::kFieldCount; ++k) {
                payload.append(lines[std::size_t(k)]);
                payload.append("\r\n");
            }

            // One id from the clock and the mouse, the rest following it: a
            // table of many rows cannot ask the desktop once per row.
            const qint64 id = made == 0 ? catalog.newElementId() : catalog.newElementIdInSeries();
            const int index = table.newElementRecordWithId(id);
            Tos& record = table[index];
            record.kind = kind::Client;
            record.name = title;
            record.payload = std::move(payload);
            tree.addChild(group, title, image::Client, index);
            ++made;
            report();
        }
    }
    // An import that made no clients leaves both the group image and the modified mark untouched.
    if (made > 0) {
        catalog.updateGroupImage(group);
        catalog.markModified();
    }
    // The bar is filled at the end, even when the table had no data rows.
    if (progress)
        progress(kProgressSteps, kProgressSteps);
    return made;
}

} // namespace corvane
