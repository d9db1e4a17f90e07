// Associative attributes: the panel's codes, the distinct wordings (first in
// table order wins, Cyrillic case folded), the check tree, and the search by
// most matching attributes with its marks, alias nodes and ancestors.
#include "catalog/images.h"
#include "core/control/control_fixture.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::ControlFixture;

namespace {

// Builds on ControlFixture, which supplies the workspace, catalog, tree, builder and the clients
// anna and boris.
struct AttributeFixture : ControlFixture
{
    AssociativeAttribute& attributes = ws.attributes();

    // The steps follow the panel: show the owner, open a new attribute, fill group, name and
    // description, then create. The returned value is the new record's index.
    int addAttribute(TreeNode* owner, const QString& group, const QString& name, const QString& description = QString())
    {
        show(owner);
        attributes.operation(AssociativeAttribute::OpenNew);
        attributes.setGroup(group);
        attributes.setName(name);
        attributes.setDescription(description);
        return attributes.create();
    }
    // tick toggles every check-tree entry whose group and name texts match exactly, so the texts
    // must be given as the tree shows them.
    void tick(const QString& group, const QString& name)
    {
        const auto& tree = attributes.checkTree();
        for (std::size_t g = 0; g < tree.size(); ++g) {
            for (std::size_t n = 0; n < tree[g].names.size(); ++n) {
                if (tree[g].text == group && tree[g].names[n].text == name)
                    attributes.toggle(int(g), int(n));
            }
        }
    }
    // marked collects the texts of marked nodes in absolute order, so the expected lists follow
    // tree order.
    QStringList marked()
    {
        QStringList names;
        for (TreeNode* n = tree.first(); n; n = CatalogTree::nextInOrder(n)) {
            if (CatalogSearch::isMarked(n->image()))
                names << n->text();
        }
        return names;
    }
};

// With no title typed, create uses the attribute name as the record name. The record is an
// Attribute whose refId is its owner's id, and it stores group, name and description.
TEST(AssociativeAttribute, CreateTakesTheNameAsTitleUnlessOneWasTyped)
{
    AttributeFixture f;
    f.catalog.clearModified();
    const int first =
        f.addAttribute(f.anna, QStringLiteral("Цвет"), QStringLiteral("Красный"), QStringLiteral("яркий\r\nкак мак"));
    EXPECT_EQ(f.record(first).name, QStringLiteral("Красный"));
    EXPECT_EQ(f.record(first).kind, kind::Attribute);
    EXPECT_EQ(f.record(first).refId, f.catalog.recordOf(f.anna).id);
    EXPECT_EQ(f.stored(first, 3),
              (QStringList{QStringLiteral("Цвет"), QStringLiteral("Красный"), QStringLiteral("яркий\r\nкак мак")}));
    EXPECT_EQ(f.list.itemImage(0), 57);
    EXPECT_TRUE(f.catalog.isModified());

    f.attributes.operation(AssociativeAttribute::OpenNew);
    // A title typed in the window before create wins over the attribute name.
    f.window.setName(QStringLiteral("Мой признак"));
    f.attributes.setName(QStringLiteral("Синий"));
    EXPECT_EQ(f.record(f.attributes.create()).name, QStringLiteral("Мой признак"));

    // Saving goes into the attribute that was opened.
    f.open(first);
    EXPECT_EQ(f.window.okOperation(), 4);
    EXPECT_EQ(f.attributes.description(), QStringLiteral("яркий\r\nкак мак"));
    f.list.select(1);
    f.attributes.setName(QStringLiteral("Алый"));
    // save writes into the attribute that was opened, and returns that record's index.
    EXPECT_EQ(f.attributes.save(), first);
    EXPECT_EQ(f.stored(first, 3)[1], QStringLiteral("Алый"));
}

// Comparison folds case, Ё included, and the first wording in input order wins. "яблоко" is kept
// over "ЯБЛОКО", "Банан" over "банан" and "ёж" over "Ёж". The result is then sorted regardless of
// case.
TEST(AssociativeAttribute, DistinctKeepsTheFirstWordingAndSortsRegardlessOfCase)
{
    const QStringList texts{QStringLiteral("яблоко"), QStringLiteral("Банан"), QStringLiteral("ЯБЛОКО"),
                            QStringLiteral("ёж"),     QStringLiteral("банан"), QStringLiteral("Апельсин"),
                            QStringLiteral("Ёж")};
    EXPECT_EQ(AssociativeAttribute::distinct(texts), (QStringList{QStringLiteral("Апельсин"), QStringLiteral("Банан"),
                                                                  QStringLiteral("ёж"), QStringLiteral("яблоко")}));
}

TEST(AssociativeAttribute, ListsAndDescriptionComeFromTheCatalog)
{
    AttributeFixture f;
    f.addAttribute(f.anna, QStringLiteral("Цвет"), QStringLiteral("Красный"), QStringLiteral("первый"));
    f.addAttribute(f.boris, QStringLiteral("ЦВЕТ"), QStringLiteral("Зелёный"));
    f.addAttribute(f.boris, QStringLiteral("Цвет"), QStringLiteral("Красный"), QStringLiteral("второй"));
    f.addAttribute(f.boris, QStringLiteral("Размер"), QStringLiteral("Большой"));

    f.attributes.operation(AssociativeAttribute::OpenNew);
    // "Цвет" and "ЦВЕТ" collapse into the first wording. "Зелёный" was stored under "ЦВЕТ", and it
    // is missing from the names offered for "Цвет".
    EXPECT_EQ(f.attributes.groupChoices(), (QStringList{QStringLiteral("Размер"), QStringLiteral("Цвет")}));
    f.attributes.setGroup(QStringLiteral("Цвет"));
    f.attributes.operation(AssociativeAttribute::RefreshNames);
    EXPECT_EQ(f.attributes.nameChoices(), (QStringList{QStringLiteral("Красный")}));
    f.attributes.setName(QStringLiteral("Красный"));
    f.attributes.operation(AssociativeAttribute::LookUpDescription);
    // The description comes from the first matching record, "первый", not "второй".
    EXPECT_EQ(f.attributes.description(), QStringLiteral("первый"));
    f.attributes.setName(QStringLiteral("Никакой"));
    f.attributes.operation(AssociativeAttribute::LookUpDescription);
    // An unknown name leaves the description as it was.
    EXPECT_EQ(f.attributes.description(), QStringLiteral("первый"));

    // One group node for the two spellings, with the names of the exact one.
    f.attributes.operation(AssociativeAttribute::OpenSearch);
    const auto& tree = f.attributes.checkTree();
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[1].text, QStringLiteral("Цвет"));
    ASSERT_EQ(tree[1].names.size(), 1u);
    EXPECT_EQ(tree[1].names[0].text, QStringLiteral("Красный"));
    EXPECT_FALSE(tree[1].names[0].ticked);
}

// search returns the highest count of ticked attributes found on one element, and marks every
// element that reaches that count.
TEST(AssociativeAttribute, SearchMarksTheElementsWithTheMostTickedAttributes)
{
    struct Case
    {
        const char* what;
        QList<QPair<QString, QString>> ticks;
        QStringList marked;
        int best;
    };
    const Case cases[] = {
        {"both",
         {{QStringLiteral("Цвет"), QStringLiteral("Красный")}, {QStringLiteral("Размер"), QStringLiteral("Большой")}},
         {QStringLiteral("Борис")},
         2},
        {"colour only",
         {{QStringLiteral("Цвет"), QStringLiteral("Красный")}},
         {QStringLiteral("Анна"), QStringLiteral("Борис")},
         1},
        {"nothing ticked", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AttributeFixture f;
        f.addAttribute(f.anna, QStringLiteral("Цвет"), QStringLiteral("Красный"));
        // Boris's colour differs only by case, so it matches the ticked Anna wording.
        f.addAttribute(f.boris, QStringLiteral("цвет"), QStringLiteral("КРАСНЫЙ"));
        f.addAttribute(f.boris, QStringLiteral("Размер"), QStringLiteral("Большой"));
        f.build.client(f.root, QStringLiteral("Вера")); // no attachments
        // A leftover mark of an earlier search goes first.
        f.tree.setImage(f.root, CatalogSearch::markedImage(f.root->image()));
        f.attributes.operation(AssociativeAttribute::OpenSearch);
        for (const auto& [group, name] : c.ticks)
            f.tick(group, name);
        EXPECT_EQ(f.attributes.search(), c.best);
        EXPECT_EQ(f.marked(), c.marked);
    }
}

// Line ends at either end are dropped and a break inside becomes one space. So the pasted and the
// typed attribute make one check-tree entry, and ticking it marks both clients.
TEST(AssociativeAttribute, PastedLineBreaksMakeNoSecondGroupOrName)
{
    // Words copied from a document come with line ends; the boxes hold one line.
    struct Case
    {
        const char* what;
        QString group;
        QString name;
        QString storedGroup;
        QString storedName;
    };
    const Case cases[] = {
        {"line end after each", QStringLiteral("Цвет\n"), QStringLiteral("Красный\r\n"), QStringLiteral("Цвет"),
         QStringLiteral("Красный")},
        {"line ends before", QStringLiteral("\r\nЦвет"), QStringLiteral("\rКрасный"), QStringLiteral("Цвет"),
         QStringLiteral("Красный")},
        {"a break within", QStringLiteral("Цвет\r\nкузова"), QStringLiteral("Красный\nтёмный"),
         QStringLiteral("Цвет кузова"), QStringLiteral("Красный тёмный")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AttributeFixture f;
        f.addAttribute(f.anna, c.storedGroup, c.storedName);
        const int pasted = f.addAttribute(f.boris, c.group, c.name);
        EXPECT_EQ(f.stored(pasted, 3).mid(0, 2), (QStringList{c.storedGroup, c.storedName}));
        f.attributes.operation(AssociativeAttribute::OpenSearch);
        ASSERT_EQ(f.attributes.checkTree().size(), 1u);
        ASSERT_EQ(f.attributes.checkTree()[0].names.size(), 1u);
        f.tick(c.storedGroup, c.storedName);
        EXPECT_EQ(f.attributes.search(), 1);
        EXPECT_EQ(f.marked(), (QStringList{QStringLiteral("Анна"), QStringLiteral("Борис")}));
    }
}

TEST(AssociativeAttribute, TwiceAttachedCountsTwiceAliasesAreNeverMarkedButOpenTheirAncestors)
{
    AttributeFixture f;
    TreeNode* folder = f.build.group(f.root, QStringLiteral("Папка"));
    TreeNode* inner = f.build.client(folder, QStringLiteral("Глеб"));
    TreeNode* shelf = f.build.group(f.root, QStringLiteral("Полка"));
    TreeNode* alias = f.build.alias(shelf, inner);
    f.tree.setExpanded(f.root, false);
    // The same attribute attached twice to Глеб counts twice, so the best count is two and only
    // Глеб is marked.
    f.addAttribute(inner, QStringLiteral("Тема"), QStringLiteral("Море"));
    f.addAttribute(inner, QStringLiteral("Тема"), QStringLiteral("Море"));
    f.addAttribute(f.anna, QStringLiteral("Тема"), QStringLiteral("Море"));
    f.attributes.openSearch();
    f.tick(QStringLiteral("Тема"), QStringLiteral("Море"));
    EXPECT_EQ(f.attributes.search(), 2);
    EXPECT_EQ(f.marked(), QStringList{QStringLiteral("Глеб")});
    // The alias keeps its unmarked alias image. The ancestors of both the element and its alias
    // are expanded.
    EXPECT_EQ(alias->image(), image::ClientAlias);
    EXPECT_TRUE(f.root->isExpanded());
    EXPECT_TRUE(folder->isExpanded());
    EXPECT_TRUE(shelf->isExpanded());

    // Keys compare regardless of case; "a_b" + "c" is the same key as "a" + "b_c".
    const auto found = AssociativeAttribute::find(f.catalog, {QStringLiteral("ТЕМА_море")});
    EXPECT_EQ(found.best, 2);
    EXPECT_EQ(AssociativeAttribute::key(QStringLiteral("a_b"), QStringLiteral("c")),
              AssociativeAttribute::key(QStringLiteral("a"), QStringLiteral("b_c")));

    f.attributes.clearMarks();
    EXPECT_TRUE(f.marked().isEmpty());
}

TEST(AssociativeAttribute, ReportLinesKeepTheProgramsWording)
{
    AttributeFixture f;
    const int index =
        f.addAttribute(f.anna, QStringLiteral("Цвет"), QStringLiteral("Красный"), QStringLiteral("раз\r\nдва"));
    // Sets the report record, then asks the Report operation to append its lines.
    f.ws.controlRecords().setReportRecord(index);
    QStringList lines;
    f.attributes.operation(AssociativeAttribute::Report, &lines);
    // Each heading is followed by an empty line. The description's CR LF pair splits it into
    // separate lines.
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Группа (тип, класс или тема), которой принадлежит признак:"), QString(),
                           QStringLiteral("Цвет"), QString(),
                           QStringLiteral("Наименование признака (формулировка, используемая для поиска):"), QString(),
                           QStringLiteral("Красный"), QString(), QStringLiteral("Развернуетое описание признака: "),
                           QString(), QStringLiteral("раз"), QStringLiteral("два")}));
}

} // namespace
