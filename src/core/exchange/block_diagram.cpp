/*
 * Builds the tree-chart page for a subtree. write() first finds the deepest included level to size
 * the table, copies the line pictures beside the page, then writes one header row for the root and
 * two rows for each included descendant in tree order. Every row spans the same number of columns:
 * ancestor line cells, one branch cell, and a name box whose colspan fills the rest. run() writes
 * to the report's page path and hands that file to the host's shell.
 */
#include "block_diagram.h"

#include "catalog/catalog.h"
#include "exchange/html_report.h"
#include "exchange/html_text.h"
#include "exchange/report_page.h"
#include "platform/error.h"
#include "platform/file_errors.h"
#include "platform/host.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace corvane {

const QStringList BlockDiagram::kPictures = {QStringLiteral("hd.jpg"), QStringLiteral("hr.jpg"),
                                             QStringLiteral("hrd.jpg"), QStringLiteral("nu.jpg")};
const QString BlockDiagram::kCaption = QStringLiteral("Блок-схема");
const QString BlockDiagram::kStatus = QStringLiteral("Ввод параметров блок-схемы");

namespace {

// Each connector is an empty 50×10 cell that shows its picture as the cell background. Ancestor
// columns use kVertical or kEmpty, the spacer row above each element ends in kVertical, and the
// element's own row uses kBranch or kLastBranch.
const QString kVertical = QStringLiteral("<td width=50 height=10 background=hd.jpg> </td>");
const QString kEmpty = QStringLiteral("<td width=50 height=10 background=nu.jpg> </td>");
const QString kBranch = QStringLiteral("<td width=50 height=10 background=hrd.jpg> </td>");
const QString kLastBranch = QStringLiteral("<td width=50 height=10 background=hr.jpg> </td>");

bool isLastChild(const TreeNode* node)
{
    return node->nextSibling() == nullptr;
}

// The root is always drawn. With groupsOnly, every non-client is kept, and a client is kept only
// when it has children.
bool included(const Catalog& catalog, const TreeNode* node, const TreeNode* root, bool groupsOnly)
{
    return node == root || !groupsOnly || catalog.recordOf(node).kind != kind::Client || node->hasChildren();
}

// The cells for the ancestors of node strictly between root and node, the
// one nearest root first: a line goes on where an ancestor has siblings
// still to come.
QString ancestorCells(const TreeNode* node, const TreeNode* root)
{
    std::vector<const TreeNode*> ancestors;
    for (const TreeNode* a = node->parent(); a && a != root; a = a->parent())
        ancestors.push_back(a);
    QString cells;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        cells += isLastChild(*it) ? kEmpty : kVertical;
    return cells;
}

// Copies the pictures into folder; returns the ones not found.
QStringList copyPictures(const QString& from, const QString& folder)
{
    QStringList missing;
    for (const QString& picture : BlockDiagram::kPictures) {
        // An empty from means the installed copies under data/files; otherwise the same fixed
        // names are read from the given folder.
        const QString source =
            from.isEmpty() ? paths::dataFile(QStringLiteral("files/") + picture) : QDir(from).filePath(picture);
        QFile in(source);
        // A picture that cannot be read is only reported, so the chart is still written with those
        // lines missing; a failed write throws instead.
        if (source.isEmpty() || !in.open(QIODevice::ReadOnly)) {
            missing << picture;
            continue;
        }
        const QByteArray bytes = in.readAll();
        const QString target = QDir(folder).filePath(picture);
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw Error(QStringLiteral("Не удалось записать файл \"%1\": %2")
                            .arg(QDir::toNativeSeparators(target), fileErrorText(out)));
    }
    return missing;
}

} // namespace

QString BlockDiagram::defaultName(const Tos& record)
{
    return record.name + QStringLiteral(" (блок-схема)");
}

QStringList BlockDiagram::write(const Catalog& catalog, const TreeNode* root, const Options& options,
                                const QString& path)
{
    if (!root)
        throw Error(QStringLiteral("Не выбран элемент для блок-схемы"));
    ReportPage page(path);
    page.writeHead();

    // end is the first node after root's branch, so both scans below stay inside root's subtree.
    const TreeNode* end = CatalogTree::nextAfterBranch(root);
    const int rootLevel = CatalogTree::level(root);
    int deepest = rootLevel;
    // Example: root at level 2 with included nodes down to level 4 gives deepest 4, so the root's
    // box spans 3 columns.
    for (const TreeNode* n = root; n && n != end; n = CatalogTree::nextInOrder(n)) {
        if (included(catalog, n, root, options.groupsOnly))
            deepest = std::max(deepest, CatalogTree::level(n));
    }

    // The pictures go into the page's own folder because the cells name them without a path.
    const QStringList missing = copyPictures(options.picturesFolder, QFileInfo(path).absolutePath());

    page.add(QStringLiteral("<h2> ") + html::escape(options.name) + QStringLiteral("</h2><hr> "));
    page.add(QStringLiteral("<table cellspacing=0 ><tr > <th colspan=%1><table width=100% border=1 cellspacing=0><tr > "
                            "<th >")
                 .arg(deepest - rootLevel + 1) +
             html::escape(catalog.recordOf(root).name) + QStringLiteral("</th></tr></table></th> </tr> "));
    for (const TreeNode* n = CatalogTree::nextInOrder(root); n && n != end; n = CatalogTree::nextInOrder(n)) {
        if (!included(catalog, n, root, options.groupsOnly))
            continue;
        const QString ancestors = ancestorCells(n, root);
        page.add(QStringLiteral("<tr > ") + ancestors + kVertical + QStringLiteral("</tr>"));
        const Tos& record = catalog.recordOf(n);
        const QString cell = record.kind == kind::Client ? QStringLiteral("td") : QStringLiteral("th");
        // Continuing the example: a child at level 3 gets a branch cell plus span 2, and a
        // grandchild at level 4 gets one ancestor cell, one branch cell and span 1, which is 3
        // columns on every row.
        const int span = deepest - CatalogTree::level(n) + 1;
        page.add(
            QStringLiteral("<tr > ") + ancestors + (isLastChild(n) ? kLastBranch : kBranch) +
            QStringLiteral("<td colspan=%1><table width=100% border=1 cellspacing=0><tr > <%2 >").arg(span).arg(cell) +
            html::escape(record.name) + QStringLiteral("</%1></tr></table></td>").arg(cell) + QStringLiteral("</tr>"));
    }
    page.add(QStringLiteral("</table>"));
    page.writeEnd();
    return missing;
}

QString BlockDiagram::run(const Catalog& catalog, const TreeNode* root, const Options& options)
{
    const QString path = HtmlReport::pagePath(kNumber);
    // The list of missing pictures is dropped here, so the page is opened even with gaps.
    write(catalog, root, options, path);
    catalog.host().openWithShell(QUrl::fromLocalFile(path));
    return path;
}

} // namespace corvane
