// The name search: addresses built from clicks in the tree, in the clicked
// element's attachments and from a chosen file.
#include "support/workspace_fixture.h"

#include "macro/name_search.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::testing;

namespace {

// The steps share one NameSearch and run in order, so each expected text depends on the step
// before it. An attachment click adds ".name" to the address of the last clicked node. A row past
// the end of the list, or an empty file name, leaves the text as the previous step left it.
TEST(NameSearch, ClicksBuildUpAndAttachmentAndFileAddresses)
{
    WorkspaceFixture f;
    NameSearch& search = f.ws.nameSearch();
    TreeNode* clients = f.build.group(nullptr, QStringLiteral("Клиенты"));
    TreeNode* ivanov = f.build.client(clients, QStringLiteral("Иванов"));
    // The slash in this node's text is expected to come out as a ':' separator in the address.
    TreeNode* slash = f.build.client(clients, QStringLiteral("ООО Рога/Копыта"));
    f.build.attach(ivanov, kind::Image, QStringLiteral("Фото"), QByteArray());
    f.build.attach(ivanov, kind::Process, QStringLiteral("Письмо"), QByteArray());

    const struct
    {
        const char* what;
        std::function<void()> act;
        QString text;
    } steps[] = {
        {"node", [&] { search.nodeClicked(ivanov); }, QStringLiteral("UP:Клиенты:Иванов")},
        {"attachment", [&] { search.attachmentClicked(0); }, QStringLiteral("UP:Клиенты:Иванов.Фото")},
        {"second attachment", [&] { search.attachmentClicked(1); }, QStringLiteral("UP:Клиенты:Иванов.Письмо")},
        {"row outside the list", [&] { search.attachmentClicked(2); }, QStringLiteral("UP:Клиенты:Иванов.Письмо")},
        {"slash in a node text", [&] { search.nodeClicked(slash); }, QStringLiteral("UP:Клиенты:ООО Рога:Копыта")},
        {"top-level node", [&] { search.nodeClicked(clients); }, QStringLiteral("UP:Клиенты")},
        {"file", [&] { search.fileAccepted(QStringLiteral("/home/u/письмо.txt")); },
         QStringLiteral("EX:/home/u/письмо.txt")},
        {"file dialog cancelled", [&] { search.fileAccepted(QString()); }, QStringLiteral("EX:/home/u/письмо.txt")},
    };
    // All steps run in one test, so SCOPED_TRACE labels any failure with the step's name.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(search.text(), step.text);
    }

    // Clicking Иванов again rebuilds the attachment list after the file step. The list keeps the
    // order in which the attachments were added.
    search.nodeClicked(ivanov);
    ASSERT_EQ(search.attachments().size(), 2u);
    EXPECT_EQ(search.attachments()[0].name, QStringLiteral("Фото"));
    EXPECT_EQ(search.attachments()[1].image, 49);
    // Typed or pasted line breaks never reach the macro text.
    search.setText(QStringLiteral("UP:Клиенты\r\n:Иванов\n"));
    // Each CR LF pair and each lone LF becomes one space. "\r\n" gives the first space and the
    // trailing "\n" gives the last.
    EXPECT_EQ(search.address(), QStringLiteral("UP:Клиенты :Иванов "));
}

TEST(NameSearch, ReplacedCatalogLeavesNoAttachmentsOfTheOldOne)
{
    WorkspaceFixture f;
    NameSearch& search = f.ws.nameSearch();
    TreeNode* ivanov = f.build.client(f.root, QStringLiteral("Иванов"));
    f.build.attach(ivanov, kind::Note, QStringLiteral("Заметка"), QByteArray("текст\r\n"));
    search.nodeClicked(ivanov);
    ASSERT_EQ(search.attachments().size(), 1u);

    // The new catalog empties the list, so clicking row 0 finds no row. The text stays as the last
    // node click built it, with nothing taken from the old catalog.
    f.ws.lifecycle().newCatalog();
    EXPECT_TRUE(search.attachments().empty());
    // A click on a row the old list had builds nothing from the old catalog.
    search.attachmentClicked(0);
    EXPECT_EQ(search.text(), QStringLiteral("UP:Корень:Иванов"));
}

} // namespace
