/*
 * Exchange commands on the session: vCard import into the selected group, and the duplicate search
 * and merge that a panel drives by Id. importVcard checks the selection, asks for a file and a
 * match key, and hands over to importVcardFile, which stores the key and imports, taking an undo
 * snapshot through a callback. findDuplicates turns finder groups into Ids and node paths; goTo,
 * cards and merge resolve those Ids again against the catalog as it stands at that moment.
 */
#include "exchange_commands.h"

#include "catalog/session.h"
#include "control/control_records.h"
#include "csv_import.h"
#include "platform/host.h"
#include "storage/checkpoints.h"
#include "vcard_commands.h"
#include "vcard_import.h"

namespace corvane {

const QString ExchangeCommands::kMatchKeyPanel = QStringLiteral("PanelMatchKey");
const QString ExchangeCommands::kMatchKeyQuestion =
    QStringLiteral("Как сопоставлять карточки с клиентами, которые уже есть в каталоге?");
const QString ExchangeCommands::kNoDuplicates = QStringLiteral("Дубликаты не найдены");

bool ExchangeCommands::importVcard()
{
    Host& host = session_.host();
    // Checked before the file dialog, so no dialog opens without a target group.
    if (!CsvImport::isGroupNode(session_.catalog(), session_.catalog().tree().selected())) {
        host.showWarning(CsvImport::kChooseGroupWarning);
        return false;
    }
    FileDialogOptions options;
    options.title = QStringLiteral("Открытие файла vCard");
    options.filter = QStringLiteral("Карточки vCard (*.vcf *.vcard)");
    options.defaultSuffix = QStringLiteral("vcf");
    const QStringList chosen = host.chooseFilesToOpen(options);
    if (chosen.isEmpty())
        return false;
    // The key of the last import is offered again: users import from the
    // same source over and over.
    const int answer = host.ask({kMatchKeyPanel, kMatchKeyQuestion, ClientIntake::keyTitles(), int(vcard_.matchKey())});
    // A cancelled or out-of-range answer imports nothing.
    if (answer < 0 || answer >= ClientIntake::keyTitles().size())
        return false;
    return importVcardFile(chosen.constFirst(), ClientIntake::MatchKey(answer));
}

bool ExchangeCommands::importVcardFile(const QString& path, ClientIntake::MatchKey key)
{
    Catalog& catalog = session_.catalog();
    TreeNode* group = catalog.tree().selected();
    // The selection is read afresh here and checked again, since it may no longer be a group.
    if (!CsvImport::isGroupNode(catalog, group)) {
        session_.host().showWarning(CsvImport::kChooseGroupWarning);
        return false;
    }
    // The key is stored before the import runs, so it is offered next time even when the import
    // throws.
    vcard_.setMatchKey(key);
    // Read whole before anything changes: an invalid card imports nothing
    // and leaves no snapshot behind.
    const ClientIntake::Summary summary = VcardImport::importFile(catalog, group, path, key, session_.host().now(),
                                                                  nullptr, [&] { checkpoints_.saveUndoSnapshot(); });
    session_.host().showInformation(QStringLiteral("Импорт vCard завершён. ") + summary.text());
    return true;
}

std::vector<ExchangeCommands::Found> ExchangeCommands::findDuplicates() const
{
    const Catalog& catalog = session_.catalog();
    std::vector<Found> found;
    for (const DuplicateGroup& group : vcard_.findDuplicates()) {
        Found entry;
        entry.reason = group.reason;
        for (const TreeNode* node : group.nodes) {
            // Ids, not nodes, are handed out; each later command looks them up again.
            entry.ids.push_back(catalog.recordOf(node).id);
            entry.paths << ControlRecords::nodePath(node);
        }
        found.push_back(std::move(entry));
    }
    return found;
}

TreeNode* ExchangeCommands::nodeOf(qint64 id) const
{
    return DuplicateMerge::nodeOfId(session_.catalog(), id);
}

bool ExchangeCommands::goTo(qint64 id)
{
    TreeNode* node = nodeOf(id);
    if (!node) {
        session_.host().showWarning(QStringLiteral("Этого клиента уже нет в каталоге."));
        return false;
    }
    CatalogTree& tree = session_.catalog().tree();
    // Every ancestor is expanded so the selected node is visible.
    for (TreeNode* up = node->parent(); up; up = up->parent())
        tree.setExpanded(up, true);
    tree.select(node);
    session_.showElement();
    return true;
}

std::vector<DuplicateMerge::Card> ExchangeCommands::cards(const std::vector<qint64>& ids) const
{
    return DuplicateMerge::cardsOf(session_.catalog(), ids);
}

TreeNode* ExchangeCommands::merge(const std::vector<qint64>& ids, int survivor, const DuplicateMerge::Choice& choice)
{
    return DuplicateMerge::merge(session_, checkpoints_, ids, survivor, choice);
}

} // namespace corvane
