// The search bar of the main window, headless: "Поиск" opens and closes it
// below the toolbar, the search buttons mark the tree and show their result,
// and the view opens the groups that hold what was found.
#include "catalog/images.h"
#include "catalog/session.h"
#include "catalog_tree_model.h"
#include "main_window.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Builds the root with a group "Архив" holding the client "Иванов", whose payload contains "ул.
// Ленина". An alias of the client is placed directly under the root. The root branch is then
// collapsed so that expansion checks start from a closed tree. The members below are initialized
// in declaration order before this body runs.
class SearchBarTest : public ::testing::Test
{
protected:
    SearchBarTest()
    {
        window.firstActivation({});
        corvane::testing::CatalogBuilder build(session.catalog());
        TreeNode* root = session.catalog().tree().firstRoot();
        group = build.group(root, QStringLiteral("Архив"));
        client = build.client(group, QStringLiteral("Иванов"));
        build.record(client).payload = QStringLiteral("\r\nул. Ленина\r\n").toUtf8();
        build.alias(root, client);
        session.catalog().tree().collapseBranch(root);
    }
    template <typename T> T* child(const char* name) const
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Uses isVisibleTo the main window, so visibility can be checked headless without the window
    // ever being shown.
    bool shown(const char* name) const { return child<QWidget>(name)->isVisibleTo(&window); }
    void click(const char* name) { QTest::mouseClick(child<QToolButton>(name), Qt::LeftButton); }
    void search(const QString& text, const char* button)
    {
        // Typed Cyrillic is beyond the test library's key table.
        child<QLineEdit>("Edit1")->setText(text);
        click(button);
    }

    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    Session& session = workspace.session();
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    TreeNode* group = nullptr;
    TreeNode* client = nullptr;
};

// These are the bar's controls, hidden while the bar is closed and shown below the button row
// while it is open.
const char* const kControls[] = {"Label1", "Edit1", "SpeedButton29", "SpeedButton39", "SpeedButton30"};

} // namespace

TEST_F(SearchBarTest, PoiskOpensAndClosesTheBarBelowTheToolbar)
{
    QWidget* panel = child<QWidget>("Panel1");
    QToolButton* toggle = child<QToolButton>("SpeedButton3");
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_TRUE(toggle->autoRaise()) << "flat while closed";
    // While closed, the bar is capped at 40 pixels, which leaves only its button row.
    EXPECT_EQ(panel->maximumHeight(), 40);
    for (const char* name : kControls)
        EXPECT_FALSE(shown(name)) << name;

    const struct
    {
        const char* name;
        const char* hint;
    } hints[] = {
        {"SpeedButton29", "Поиск по всем текстам"},
        {"SpeedButton39", "Поиск в найденом по всем текстам"},
        {"SpeedButton30", "Убрать отметку результата поиска"},
    };
    for (const auto& h : hints)
        EXPECT_EQ(child<QToolButton>(h.name)->toolTip(), QString::fromUtf8(h.hint)) << h.name;
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("Найти"));
    EXPECT_EQ(child<QLabel>("StaticText2")->text(), QStringLiteral("Не найден"));

    click("SpeedButton3");
    EXPECT_FALSE(toggle->autoRaise());
    // When open, the bar is fixed at 70 pixels, and each control sits at y of 40 or more. The
    // result labels stay hidden until a search runs.
    EXPECT_EQ(panel->minimumHeight(), 70);
    EXPECT_EQ(panel->maximumHeight(), 70);
    for (const char* name : kControls) {
        EXPECT_TRUE(shown(name)) << name;
        EXPECT_GE(child<QWidget>(name)->mapTo(panel, QPoint(0, 0)).y(), 40) << name << " lies below the buttons";
    }
    EXPECT_FALSE(shown("StaticText2"));
    EXPECT_FALSE(shown("StaticText4"));

    click("SpeedButton3");
    EXPECT_TRUE(toggle->autoRaise());
    EXPECT_EQ(panel->maximumHeight(), 40);
    for (const char* name : kControls)
        EXPECT_FALSE(shown(name)) << name;
}

TEST_F(SearchBarTest, SearchButtonsMarkTheTreeAndShowTheResult)
{
    click("SpeedButton3");
    QTreeView* view = child<QTreeView>("TreeView1");
    CatalogTreeModel* model = window.treeModel();
    ASSERT_FALSE(view->isExpanded(model->indexOf(group)));

    // The upper-case query matches "ул. Ленина" in the payload. The count is 2 because the alias
    // under the root is counted as well.
    search(QStringLiteral("ЛЕНИНА"), "SpeedButton29");
    EXPECT_TRUE(shown("StaticText4"));
    EXPECT_FALSE(shown("StaticText2"));
    EXPECT_EQ(child<QLabel>("StaticText4")->text(), QStringLiteral("2 найдено")) << "the alias counts too";
    EXPECT_EQ(client->image(), image::MarkedClient);
    EXPECT_TRUE(view->isExpanded(model->indexOf(group))) << "the view opens the groups above a found node";
    EXPECT_TRUE(view->isExpanded(model->indexOf(session.catalog().tree().firstRoot())));

    // SpeedButton39 searches only among the current results. "Москва" matches none of them, so the
    // not-found label shows and the client's mark is cleared.
    search(QStringLiteral("Москва"), "SpeedButton39");
    EXPECT_TRUE(shown("StaticText2"));
    EXPECT_FALSE(shown("StaticText4"));
    EXPECT_EQ(client->image(), image::Client);

    search(QStringLiteral("иванов"), "SpeedButton29");
    EXPECT_EQ(child<QLabel>("StaticText4")->text(), QStringLiteral("2 найдено"));
    // SpeedButton30 clears the marks and also hides the not-found label.
    click("SpeedButton30");
    EXPECT_EQ(client->image(), image::Client);
    EXPECT_FALSE(shown("StaticText2"));

    // An empty query shows "Не найден" and reports no error to the host.
    search(QString(), "SpeedButton29");
    EXPECT_TRUE(shown("StaticText2"));
    EXPECT_TRUE(host.errors.isEmpty());

    // Enter in the text field searches as the first button does.
    auto* text = child<QLineEdit>("Edit1");
    text->setText(QStringLiteral("ленина"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(child<QLabel>("StaticText4")->text(), QStringLiteral("2 найдено"));
}
