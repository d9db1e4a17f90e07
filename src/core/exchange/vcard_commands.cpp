/*
 * Runs the vCard and duplicate commands on the session's catalog. Each command takes the tree's
 * selected node, does its work through VcardImport, VcardExport or DuplicateFinder, and reports to
 * the user through the host.
 */
#include "vcard_commands.h"

#include "catalog/session.h"
#include "csv_import.h"
#include "platform/host.h"
#include "vcard_export.h"
#include "vcard_import.h"

namespace corvane {

void VcardCommands::setMatchKey(ClientIntake::MatchKey key)
{
    matchKey_ = key;
    // The key is stored here and passed on to csvImport_. Setting it on csvImport_ alone would
    // leave matchKey_ unchanged.
    csvImport_.setMatchKey(key);
}

bool VcardCommands::importVcardFile(const QString& path)
{
    Catalog& catalog = session_.catalog();
    TreeNode* group = catalog.tree().selected();
    // Returns false without reading the file when the selection is not a group.
    if (!CsvImport::isGroupNode(catalog, group)) {
        session_.host().showWarning(CsvImport::kChooseGroupWarning);
        return false;
    }
    // Read whole before anything changes: an invalid card imports nothing.
    const ClientIntake::Summary summary =
        VcardImport::importFile(catalog, group, path, matchKey_, session_.host().now());
    session_.host().showInformation(QStringLiteral("Импорт vCard завершён. ") + summary.text());
    return true;
}

int VcardCommands::exportVcard()
{
    const TreeNode* node = session_.catalog().tree().selected();
    if (!node) {
        session_.host().showWarning(QStringLiteral("Выберите группу или клиента для экспорта"));
        return -1;
    }
    FileDialogOptions options;
    options.title = QStringLiteral("Экспорт карточек vCard");
    options.filter = QStringLiteral("Карточки vCard (*.vcf)");
    options.defaultSuffix = QStringLiteral("vcf");
    const QString path = session_.host().chooseFileToSave(options);
    // -1 covers both no selection and an empty path from the dialog.
    if (path.isEmpty())
        return -1;
    const int cards = VcardExport::writeFile(session_.catalog(), {node}, path);
    session_.host().showInformation(QStringLiteral("Записано карточек vCard: %1").arg(cards));
    return cards;
}

std::vector<DuplicateGroup> VcardCommands::findDuplicates() const
{
    const Catalog& catalog = session_.catalog();
    if (const TreeNode* node = catalog.tree().selected())
        return DuplicateFinder::find(catalog, {node});
    return DuplicateFinder::find(catalog);
}

} // namespace corvane
