// Reports as a user reaches them: the report menu writes the page of the
// selected element into the work folder and hands it to the shell; the
// block diagram asks for its heading in Panel26 first and draws the element
// the panel was opened for, whatever is selected meanwhile.
#include "catalog/tree_editor.h"
#include "exchange/html_report.h"
#include "main_window.h"
#include "operations_window.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::ScriptedHost;

namespace {

QString pageText(const QUrl& url)
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The pages are windows-1251; what the test looks for is ASCII or
    // written as character references.
    return QString::fromLatin1(file.readAll());
}

} // namespace

TEST(ReportsInMainWindow, TheMenuWritesThePageOfTheSelectedElementAndOpensIt)
{
    ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    window.firstActivation({});
    workspace.editor().createElement(kind::Client, TreeEditor::Place::LevelBelow);
    workspace.card().setField(1, QStringLiteral("Smith <script>alert(1)</script>"));

    auto* elementReport = window.findChild<QAction*>(QStringLiteral("MenuItem47"));
    ASSERT_NE(elementReport, nullptr);
    ASSERT_TRUE(elementReport->isEnabled());
    elementReport->trigger();
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_TRUE(host.opened.last().toLocalFile().endsWith(QStringLiteral("report_15.htm")));
    const QString page = pageText(host.opened.last());
    EXPECT_TRUE(page.contains(QStringLiteral("Smith &lt;script&gt;"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));

    // A client without children has no branch to report.
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("MenuItem50"))->isEnabled());
}

TEST(ReportsInMainWindow, TheDiagramDrawsTheElementItWasOpenedFor)
{
    ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    window.firstActivation({});
    CatalogTree& tree = workspace.session().catalog().tree();
    TreeNode* root = tree.firstRoot();
    workspace.editor().renameInTree(root, QStringLiteral("Clients"));
    workspace.editor().createElement(kind::Client, TreeEditor::Place::LevelBelow);
    workspace.editor().renameInTree(tree.selected(), QStringLiteral("Petrov"));
    tree.select(root);

    window.findChild<QAction*>(QStringLiteral("MenuItem167"))->trigger();
    OperationsWindow* operations = window.operationsWindow();
    auto* panel = operations->findChild<QWidget*>(QStringLiteral("Panel26"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisibleTo(operations));
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("LabeledEdit15"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Diagram of the branch"));

    // The user clicks elsewhere before confirming.
    tree.select(root->child(0));
    panel->findChild<QToolButton*>(QStringLiteral("SpeedButton89"))->click();
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_TRUE(host.opened.last().toLocalFile().endsWith(QStringLiteral("report_27.htm")));
    const QString page = pageText(host.opened.last());
    EXPECT_TRUE(page.contains(QStringLiteral("Diagram of the branch")));
    // The branch of the group, not of the client selected meanwhile.
    EXPECT_TRUE(page.contains(QStringLiteral("Clients")));
    EXPECT_TRUE(page.contains(QStringLiteral("Petrov")));
    EXPECT_FALSE(operations->isVisible());
}

// The report of a large branch shows its progress, and "Отмена" stops it:
// no page, no folder of files, nothing opened, the catalog as it was.
TEST(ReportsInMainWindow, CancellingALargeReportLeavesNothingBehind)
{
    ScriptedHost host;
    Workspace workspace{host};
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    window.firstActivation({});
    Catalog& catalog = workspace.session().catalog();
    // Selects the new group of 6,000 clients.
    corvane::testing::buildClientCatalog(catalog, 6000);
    const bool modified = catalog.isModified();
    const QString tree = corvane::testing::dumpTree(catalog);
    const QString page = HtmlReport::pagePath(HtmlReport::number({true, true}));
    QFile::remove(page);

    // The user presses the button as soon as the progress shows.
    bool shown = false;
    QString buttonText;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* progress = window.findChild<QProgressDialog*>(QStringLiteral("ReportProgress"));
        if (!progress || !progress->isVisible() || shown)
            return;
        shown = true;
        auto* cancel = progress->findChild<QPushButton*>();
        if (!cancel)
            return;
        buttonText = cancel->text();
        cancel->click();
    });
    watcher.start(0);
    auto* branchReport = window.findChild<QAction*>(QStringLiteral("MenuItem87"));
    ASSERT_NE(branchReport, nullptr);
    // The user opens the report menu.
    auto* menu = window.findChild<QMenu*>(QStringLiteral("PopupMenu9"));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    ASSERT_TRUE(branchReport->isEnabled());
    branchReport->trigger();
    watcher.stop();

    EXPECT_TRUE(shown);
    EXPECT_EQ(buttonText, QStringLiteral("Отмена"));
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(page));
    EXPECT_FALSE(QFileInfo::exists(page.chopped(4) + QStringLiteral("_htm_files")));
    EXPECT_EQ(catalog.isModified(), modified);
    EXPECT_EQ(corvane::testing::dumpTree(catalog), tree);
    // The dialog is gone with the command.
    EXPECT_EQ(window.findChild<QProgressDialog*>(QStringLiteral("ReportProgress")), nullptr);
}
