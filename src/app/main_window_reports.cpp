// The report menu of the main window: the four HTML reports, written and
// opened at once with a progress dialog for large branches, and the block
// diagram, which asks for its parameters first.
#include "block_diagram_panel.h"
#include "catalog/catalog.h"
#include "exchange/html_report.h"
#include "main_window.h"
#include "operations_window.h"
#include "workspace.h"

#include <QAction>
#include <QMenu>
#include <QProgressDialog>

namespace corvane {
namespace {

// Elements in a branch whose report shows its progress from the start.
constexpr int kProgressAtOnce = 5000;

} // namespace

void MainWindow::connectReports()
{
    auto* diagram = new BlockDiagramPanel(session_);
    operations_->addPanel(diagram);
    connect(diagram, &BlockDiagramPanel::finished, operations_, &QWidget::close);
    bindCommand("MenuItem167", [this, diagram] { diagram->open(*operations_); });

    const struct
    {
        const char* item;
        HtmlReport::Options options;
    } reports[] = {
        {"MenuItem47", {false, false}},
        {"MenuItem50", {true, false}},
        {"MenuItem44", {false, true}},
        {"MenuItem87", {true, true}},
    };
    for (const auto& report : reports) {
        const HtmlReport::Options options = report.options;
        bindCommand(report.item, [this, options] {
            const TreeNode* node = session_.catalog().tree().selected();
            if (!node)
                return;
            QProgressDialog progress(QStringLiteral("Формирование отчета"), QStringLiteral("Отмена"), 0, 1, this);
            progress.setObjectName(QStringLiteral("ReportProgress"));
            progress.setAccessibleName(QStringLiteral("Формирование отчета"));
            progress.setWindowModality(Qt::WindowModal);
            // A large branch shows it at once; anything else only when it
            // takes a while.
            const int size = options.branch ? CatalogTree::branchSize(node) : 1;
            progress.setMinimumDuration(size >= kProgressAtOnce ? 0 : 400);
            progress.setMaximum(std::max(size, 1));
            progress.setValue(0);
            HtmlReport::run(session_.catalog(), node, options, [&progress](int position, int maximum) {
                progress.setMaximum(std::max(maximum, 1));
                // Shown, a modal progress answers its button here.
                progress.setValue(position);
                return !progress.wasCanceled();
            });
        });
    }
    // Whether the element has children can change without the selection.
    connect(menu("PopupMenu9"), &QMenu::aboutToShow, this, &MainWindow::updateActionState);
}

} // namespace corvane
