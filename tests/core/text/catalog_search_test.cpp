// The catalog search: how needle and texts are compared (case, Cyrillic,
// characters outside the code page, card lines), the marks with their
// ancestors opened, search within found, aliases, clearing, one view reset
// per search, and the result labels of the search bar.
#include "text/catalog_search.h"

#include "catalog/catalog.h"
#include "catalog/images.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

// Root "Клиенты"
//   Группа "Москва" (full: limit 1)
//     Клиент "Иванов Пётр"   card: "тел. 123\r\nул. Ленина\r\n"
//   Группа "Архив"
//     Группа "Старые"
//       Клиент "Petrov"      card: "ivanov-partner\n" (LF only, no CR)
//       alias of "Иванов Пётр"
//   Клиент "Сидоров"         no payload
struct SearchFixture
{
    ScriptedHost host;
    Catalog catalog{host};
    CatalogBuilder build{catalog};
    CatalogSearch search{catalog};
    // Members are built in declaration order, so the nodes are created in the order of the tree
    // drawn above.
    TreeNode* root = build.group(nullptr, QStringLiteral("Клиенты"));
    TreeNode* moscow = build.group(root, QStringLiteral("Москва"));
    TreeNode* ivanov = build.client(moscow, QStringLiteral("Иванов Пётр"));
    TreeNode* archive = build.group(root, QStringLiteral("Архив"));
    TreeNode* old = build.group(archive, QStringLiteral("Старые"));
    TreeNode* petrov = build.client(old, QStringLiteral("Petrov"));
    // The alias shares Иванов's record, so a match in his name or card is found through both
    // nodes.
    TreeNode* alias = build.alias(old, ivanov);
    TreeNode* sidorov = build.client(root, QStringLiteral("Сидоров"));

    SearchFixture()
    {
        // Payloads are set as raw UTF-8 bytes, the form in which the search reads card text.
        build.record(ivanov).payload = QStringLiteral("\r\nтел. 123\r\nул. Ленина\r\n").toUtf8();
        build.record(petrov).payload = QByteArray("ivanov-partner\n");
        // A limit of 1 with one client, once the image is updated, gives Москва the FullGroup
        // image, so its mark is MarkedFullGroup.
        build.record(moscow).limit = 1;
        catalog.updateGroupImage(moscow);
    }
    std::vector<TreeNode*> all() const { return catalog.tree().nodesInOrder(); }
    // Marked nodes are collected in tree order, so the vector comparisons below depend on that
    // order.
    std::vector<TreeNode*> marked() const
    {
        std::vector<TreeNode*> nodes;
        for (TreeNode* n : all()) {
            if (CatalogSearch::isMarked(n->image()))
                nodes.push_back(n);
        }
        return nodes;
    }
};

} // namespace

TEST(CatalogSearch, ComparesTextsInTheCodePageIgnoringCase)
{
    const struct
    {
        const char* needle;
        int found;
        const char* why;
    } cases[] = {
        {"ИВАНОВ", 2, "capitals find small letters, through the node and its alias"},
        {"ivanov", 1, "Latin in Petrov's card"},
        {"IVANOV-PARTNER", 1, "Latin capitals"},
        {"ПЁТР", 2, "Ё folds to ё; the alias counts too"},
        {"петр", 0, "е is not ё"},
        {"ЛЕНИНА", 2, "found in the card, through both nodes"},
        {"сидоров", 1, "a name without payload"},
        {"москва", 1, "a group by its name"},
        {"partner\r\n", 1, "an LF-only card is compared with CR LF line ends"},
        {"123\r\nул", 2, "across the lines of a card"},
        {"пётр\r\n", 0, "the name is not a card line"},
        {"ленина\r\n\r\n", 0, "no empty line after the last"},
        {"архивный", 0, "longer than the name"},
    };
    // Each case gets a new fixture because a search leaves marks and opened groups behind.
    for (const auto& c : cases) {
        SearchFixture f;
        // A false second argument searches every node; true searches only the nodes already
        // marked.
        EXPECT_EQ(f.search.searchAllTexts(QString::fromUtf8(c.needle), false), c.found) << c.needle;
    }
}

TEST(CatalogSearch, CharactersOutsideTheCodePageCompareAsQuestionMarks)
{
    SearchFixture f;
    // 中 and 😀 have no place in the code page; each becomes one '?'.
    f.build.record(f.sidorov).payload = QStringLiteral("код A😀B\r\n").toUtf8();
    f.build.record(f.petrov).name = QStringLiteral("Петров 中");
    // The emoji in Сидоров's card compares as '?', so "a?b" matches it.
    EXPECT_EQ(f.search.searchAllTexts(QStringLiteral("a?b"), false), 1);
    // The needle is folded the same way: its 中 also becomes '?', so it matches the emoji.
    EXPECT_EQ(f.search.searchAllTexts(QStringLiteral("a中b"), false), 1);
    EXPECT_EQ(f.search.searchAllTexts(QStringLiteral("петров ?"), false), 1);
    // One '?' each from Сидоров's card and from the changed name of Petrov.
    EXPECT_EQ(f.search.searchAllTexts(QStringLiteral("?"), false), 2);
    // comparable gives the folded byte string used for matching, one byte per character; the
    // fourth character, the emoji, becomes '?'.
    EXPECT_EQ(CatalogSearch::comparable(QStringLiteral("AБ€😀ЁЇ")), std::string("a\xE1\x88?\xB8\xBF"));
}

TEST(CatalogSearch, DamagedCardBytesAreReadAsTheDecoderReadsThem)
{
    SearchFixture f;
    const struct
    {
        QByteArray payload;
        const char* needle;
        int found;
    } cases[] = {
        {QByteArray("\xFF") + QStringLiteral("ИВАН").toUtf8(), "?иван", 1},
        {QByteArray("\xEF\xBB\xBF") + QStringLiteral("Ключ").toUtf8(), "ключ", 1},
        {QByteArray("ab\xD0"), "ab?\r\n", 1},        // cut in the middle of a letter
        {QByteArray("\xED\xA0\x80zz"), "zz\r\n", 1}, // an encoded surrogate
    };
    for (const auto& c : cases) {
        // The same fixture is reused, and each case only replaces Сидоров's bytes. Needles ending
        // in "\r\n" show that a card's last line is compared with a line end even when its bytes
        // stop without one.
        f.build.record(f.sidorov).payload = c.payload;
        EXPECT_EQ(f.search.searchAllTexts(QString::fromUtf8(c.needle), false), c.found) << c.payload.toHex().data();
    }
}

TEST(CatalogSearch, MarksFoundNodesAndOpensAllTheirAncestors)
{
    SearchFixture f;
    // Старые is open but Архив above it is closed, so it is not visible.
    f.catalog.tree().setExpanded(f.old, true); // open, but inside a closed group
    EXPECT_EQ(f.moscow->image(), image::FullGroup);

    EXPECT_EQ(f.search.searchAllTexts(QStringLiteral("МОСКВА"), false), 1);
    EXPECT_EQ(f.moscow->image(), image::MarkedFullGroup);
    // The root is opened as an ancestor of the found group.
    EXPECT_TRUE(f.root->isExpanded());
    EXPECT_FALSE(f.moscow->isExpanded()); // the found node itself stays as it was

    // Ленина matches Иванов and the alias, so the ancestors of both are opened: root and Москва
    // for one, Архив and Старые for the other.
    EXPECT_EQ(f.search.searchAllTexts(QStringLiteral("Ленина"), false), 2);
    EXPECT_EQ(f.moscow->image(), image::FullGroup) << "the earlier mark goes";
    EXPECT_EQ(f.ivanov->image(), image::MarkedClient);
    EXPECT_EQ(f.alias->image(), image::ClientAlias) << "aliases are counted, never marked";
    for (TreeNode* ancestor : {f.root, f.moscow, f.archive, f.old})
        EXPECT_TRUE(ancestor->isExpanded()) << ancestor->text().toStdString();

    // A new search removes the marks of the previous one, so only the root is left marked.
    EXPECT_EQ(f.search.searchAllTexts(QStringLiteral("клиенты"), false), 1);
    EXPECT_EQ(f.root->image(), image::MarkedGroup);
    EXPECT_EQ(f.marked(), std::vector<TreeNode*>{f.root});
}

TEST(CatalogSearch, SearchWithinFoundCountsOnlyMarkedNodes)
{
    SearchFixture f;
    // "ов" matches Иванов, Сидоров and the alias; the alias counts but only the two others are
    // marked.
    ASSERT_EQ(f.search.searchAllTexts(QStringLiteral("ов"), false), 3);
    EXPECT_EQ(f.marked(), (std::vector<TreeNode*>{f.ivanov, f.sidorov}));

    // The alias holds the text too, but it is never marked, so it does not
    // count within found.
    EXPECT_EQ(f.search.searchAllTexts(QStringLiteral("ИВАНОВ"), true), 1);
    EXPECT_EQ(f.marked(), std::vector<TreeNode*>{f.ivanov});
    EXPECT_EQ(f.petrov->image(), image::Client);

    // The search within found just before left only Иванов marked, so Сидоров is not searched, and
    // Иванов, failing this needle, loses his mark.
    EXPECT_EQ(f.search.searchAllTexts(QStringLiteral("сидоров"), true), 0);
    EXPECT_TRUE(f.marked().empty());
    EXPECT_EQ(f.search.searchAllTexts(QStringLiteral("иванов"), true), 0) << "nothing left to search in";
}

TEST(CatalogSearch, EmptyTextFindsNothingAndRemovesEveryMark)
{
    SearchFixture f;
    f.search.searchAllTexts(QStringLiteral("а"), false);
    ASSERT_FALSE(f.marked().empty());
    EXPECT_EQ(f.moscow->image(), image::MarkedFullGroup);
    // An empty needle counts 0 and removes every mark; Москва goes back to FullGroup, not to
    // Group.
    EXPECT_EQ(f.search.searchAllTexts(QString(), false), 0);
    EXPECT_TRUE(f.marked().empty());
    EXPECT_EQ(f.moscow->image(), image::FullGroup);
    EXPECT_EQ(f.alias->image(), image::ClientAlias);
}

TEST(CatalogSearch, ClearSearchMarksRestoresEveryImage)
{
    SearchFixture f;
    CatalogTree& tree = f.catalog.tree();
    // Alias images and images the search does not own are left alone.
    const struct
    {
        TreeNode* node;
        int before;
        int after;
    } cases[] = {
        {f.root, image::MarkedGroup, image::Group},
        {f.ivanov, image::MarkedClient, image::Client},
        {f.moscow, image::MarkedFullGroup, image::FullGroup},
        {f.alias, image::ClientAlias, image::ClientAlias},
        {f.archive, image::Group, image::Group},
        {f.old, image::GroupInclusion, image::GroupInclusion},
    };
    // The images are set directly, without a search, so clearing is checked against each image
    // kind.
    for (const auto& c : cases)
        tree.setImage(c.node, c.before);
    // Each marked image turns back into its plain kind; the alias, plain and inclusion images
    // stay.
    f.search.clearSearchMarks();
    for (const auto& c : cases)
        EXPECT_EQ(c.node->image(), c.after) << c.node->text().toStdString();
}

TEST(CatalogSearch, ChangesTheTreeInOneBulkUpdate)
{
    SearchFixture f;
    CatalogTree& tree = f.catalog.tree();
    // The spies count every reset, per-node change and expansion signal the tree emits.
    QSignalSpy resets(&tree, &CatalogTree::reset);
    QSignalSpy changes(&tree, &CatalogTree::nodeChanged);
    QSignalSpy expansions(&tree, &CatalogTree::expansionChanged);

    // Marks and opened ancestors arrive as one reset, with no per-node change or expansion signal.
    f.search.searchAllTexts(QStringLiteral("ленина"), false);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(expansions.count(), 0);
    f.search.clearSearchMarks();
    EXPECT_EQ(resets.count(), 2);

    // Nothing to mark and nothing marked: the views are left alone.
    f.search.searchAllTexts(QStringLiteral("нет такого"), false);
    // A search with no match and a clear with nothing marked emit no reset, so the count stays at
    // 2.
    f.search.clearSearchMarks();
    EXPECT_EQ(resets.count(), 2);
}

TEST(CatalogSearch, OpensTheAncestorsOfADeepChainOnce)
{
    ScriptedHost host;
    Catalog catalog(host);
    CatalogBuilder build(catalog);
    CatalogSearch search(catalog);
    // Every level holds a match: a walk up from each found node would be
    // quadratic in the depth.
    constexpr int kDepth = 20000;
    TreeNode* node = nullptr;
    std::vector<TreeNode*> chain;
    catalog.tree().beginUpdate();
    // Each group is made the child of the one before, giving one path 20000 deep; chain holds it
    // from top to bottom.
    for (int i = 0; i < kDepth; ++i)
        chain.push_back(node = build.group(node, QStringLiteral("Уровень %1").arg(i)));
    catalog.tree().endUpdate();

    // Every level name matches the folded needle, so all 20000 groups are found.
    EXPECT_EQ(search.searchAllTexts(QStringLiteral("УРОВЕНЬ"), false), kDepth);
    // Every node but the last is an ancestor of a found node and must be open; the last is found
    // but is no ancestor, so it stays closed.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        ASSERT_TRUE(chain[i]->isExpanded()) << i;
    EXPECT_FALSE(chain.back()->isExpanded());
    EXPECT_EQ(chain.back()->image(), image::MarkedGroup);
}

TEST(CatalogSearch, BarAndResultLabels)
{
    SearchFixture f;
    CatalogSearch& s = f.search;
    QSignalSpy toggled(&s, &CatalogSearch::barToggled);
    EXPECT_FALSE(s.isBarOpen());
    s.toggleBar();
    EXPECT_TRUE(s.isBarOpen());
    EXPECT_FALSE(s.showsNotFound());
    EXPECT_FALSE(s.showsCount());

    // runSearch returns the same count as a search and also sets the labels: a count text here, no
    // not-found label.
    EXPECT_EQ(s.runSearch(QStringLiteral("ИВАНОВ"), false), 2);
    EXPECT_FALSE(s.showsNotFound());
    EXPECT_TRUE(s.showsCount());
    EXPECT_EQ(s.countText(), QStringLiteral("2 найдено"));

    // Within the marks left by the search for ИВАНОВ, сидоров is not found, so the not-found label
    // shows instead of the count.
    EXPECT_EQ(s.runSearch(QStringLiteral("сидоров"), true), 0);
    EXPECT_TRUE(s.showsNotFound());
    EXPECT_FALSE(s.showsCount());
    // An empty needle also shows the not-found label.
    EXPECT_EQ(s.runSearch(QString(), false), 0);
    EXPECT_TRUE(s.showsNotFound());

    s.runSearch(QStringLiteral("ленина"), false);
    // Clearing the marks hides the not-found label but keeps the count from the last search.
    s.clearMarks();
    EXPECT_TRUE(f.marked().empty());
    EXPECT_FALSE(s.showsNotFound());
    EXPECT_TRUE(s.showsCount()) << "the count stays until the next search";

    s.toggleBar();
    EXPECT_FALSE(s.isBarOpen());
    // Reopening the bar starts without results; each of the three toggles emits barToggled.
    s.toggleBar();
    EXPECT_FALSE(s.showsCount()) << "an opened bar starts without results";
    EXPECT_EQ(toggled.count(), 3);
}
