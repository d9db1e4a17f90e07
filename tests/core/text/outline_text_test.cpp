// The table of contents and the merged text of a branch.
#include "cards/card_editor.h"
#include "catalog/catalog.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "text/outline_text.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

// Before S: an earlier root. S with the card "s1": A (card a1, a2; child A1),
// B (its child Договоры). After S: a sibling T, which no branch of S reaches.
struct OutlineFixture : ::testing::Test
{
    ScriptedHost host;
    Catalog catalog{host};
    CatalogBuilder build{catalog};
    TreeNode* top = build.group(nullptr, QStringLiteral("Верх"));
    TreeNode* s = build.group(top, QStringLiteral("S"));
    TreeNode* a = build.group(s, QStringLiteral("A"));
    TreeNode* a1 = build.client(a, QStringLiteral("A1"));
    TreeNode* b = build.group(s, QStringLiteral("B"));
    TreeNode* t = build.group(top, QStringLiteral("T"));

    OutlineFixture()
    {
        build.record(s).payload = QByteArray("s1\r\n");
        build.record(a).payload = QByteArray("a1\r\na2\r\n");
        build.client(t, QStringLiteral("T1"));
    }
    QStringList lines(const TreeNode* node, OutlineText::Mode mode) { return OutlineText::lines(catalog, node, mode); }
};

TEST_F(OutlineFixture, ContentsAndMergedTextOfABranch)
{
    using L = QStringList;
    EXPECT_EQ(lines(s, OutlineText::Mode::Contents), (L{"", "1.A", "", "1.1.A1", "", "2.B"}));
    EXPECT_EQ(lines(s, OutlineText::Mode::Merged), (L{"", "1.A", "", "a1", "a2", "", "1.1.A1", "", "2.B"}));
    EXPECT_EQ(OutlineText::text(catalog, s, OutlineText::Mode::Contents),
              QStringLiteral("\r\n1.A\r\n\r\n1.1.A1\r\n\r\n2.B\r\n"));
}

TEST_F(OutlineFixture, BranchEndsAtTheNextNodeOfItsLevelOrHigher)
{
    build.client(b, QStringLiteral("Договоры"));
    using L = QStringList;
    // B is S's last child: its branch ends at T, a node of a higher level.
    EXPECT_EQ(lines(b, OutlineText::Mode::Contents), (L{"", "1.Договоры"}));
    EXPECT_EQ(lines(s, OutlineText::Mode::Contents).last(), QStringLiteral("2.1.Договоры"));
    // A's branch ends at its sibling B.
    EXPECT_EQ(lines(a, OutlineText::Mode::Merged), (L{"", "1.A1"}));
    EXPECT_TRUE(lines(a1, OutlineText::Mode::Merged).isEmpty());
    EXPECT_TRUE(lines(nullptr, OutlineText::Mode::Contents).isEmpty());
}

TEST_F(OutlineFixture, CardTextsKeepTheirEmptyLinesAndNamesTheirLines)
{
    build.record(a1).payload = QByteArray("\r\n\r\nx\r\n");
    build.record(b).name = QStringLiteral("Две\r\nстроки");
    using L = QStringList;
    EXPECT_EQ(lines(s, OutlineText::Mode::Merged),
              (L{"", "1.A", "", "a1", "a2", "", "1.1.A1", "", "", "", "x", "", "2.Две", "строки"}));
}

} // namespace
