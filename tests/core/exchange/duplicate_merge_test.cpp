// Merging duplicate clients: attachments and what points at the removed
// clients, which value of each field survives, the joined additional text,
// refusals that change nothing, and undo.
#include "cards/card_editor.h"
#include "catalog/images.h"
#include "exchange/duplicate_merge.h"
#include "platform/error.h"
#include "platform/regional.h"
#include "storage/catalog_stream.h"
#include "support/catalog_fixture.h"
#include "support/workspace_fixture.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

using Fields = std::vector<std::pair<int, QString>>;

// Fixture around a workspace with prepared checkpoints and a fixed clock, so snapshots can be
// counted and undone and the stamp a merge writes is known.
struct MergeFixture : ::testing::Test, corvane::testing::WorkspaceFixture
{
    MergeFixture()
    {
        // The merge tests count and undo snapshots kept through these checkpoints, so their work
        // folders are prepared before any merge.
        ws.checkpoints().prepareWorkFolders();
        // The merged card's change stamp comes from this clock, which the ChosenValues test checks
        // on field 6.
        host.clock = QDateTime(QDate(2026, 5, 1), QTime(12, 0));
    }
    // Builds an 86-line card like the finder fixture; extra text lines are appended after those
    // 86, which is where text() reads them back.
    TreeNode* client(TreeNode* parent, const QString& name, const Fields& fields, const QStringList& text = {})
    {
        TreeNode* node = build.client(parent, name);
        QStringList lines(86);
        for (const auto& [line, value] : fields)
            lines[line] = value;
        build.record(node).payload = CardEditor::joinLines(lines + text);
        return node;
    }
    // Record Id of the node; merges take Ids, not node pointers.
    qint64 id(const TreeNode* node) { return catalog.recordOf(node).id; }
    // Lines of the stored card; dereferences the payload, so the node must have one.
    QStringList lines(const TreeNode* node) { return CardEditor::payloadLines(*catalog.recordOf(node).payload); }
    // Everything after the 86 fixed lines, the additional text that merges join.
    QStringList text(const TreeNode* node) { return lines(node).mid(86); }
    // Names of the attachments chained to the node's record, in chain order, so order after a
    // merge can be compared.
    QStringList chainNames(const TreeNode* node)
    {
        QStringList names;
        for (int i : catalog.table().chainOf(node->data()))
            names << catalog.table()[i].name;
        return names;
    }
    // Merges by Id; without an explicit choice it takes defaultChoice over the current cards for
    // the same survivor index, as accepting the proposal would.
    TreeNode* merge(const std::vector<TreeNode*>& nodes, int survivor = 0,
                    std::optional<DuplicateMerge::Choice> choice = std::nullopt)
    {
        std::vector<qint64> ids;
        for (TreeNode* n : nodes)
            ids.push_back(id(n));
        if (!choice)
            choice = DuplicateMerge::defaultChoice(DuplicateMerge::cardsOf(catalog, ids), survivor);
        return DuplicateMerge::merge(ws.session(), ws.checkpoints(), ids, survivor, *choice);
    }
    // Lists every node in tree order with "~" after aliases, so one comparison shows what was
    // removed and where aliases sit.
    QStringList nodeTexts()
    {
        QStringList texts;
        for (TreeNode* n : tree.nodesInOrder())
            texts << n->text() + (image::isAlias(n->image()) ? QStringLiteral("~") : QString());
        return texts;
    }
};

TEST_F(MergeFixture, KeepsEveryAttachmentInOrderAndOwnersFollowTheSurvivor)
{
    TreeNode* a = client(root, QStringLiteral("Иванов Пётр"), {{1, QStringLiteral("Иванов")}});
    TreeNode* b = client(root, QStringLiteral("Иванов П."), {{1, QStringLiteral("Иванов")}});
    TreeNode* c = client(root, QStringLiteral("Петров"), {{1, QStringLiteral("Петров")}});
    TreeNode* d = client(root, QStringLiteral("Иванов П. П."), {});
    build.attach(a, kind::Note, QStringLiteral("a1"), QByteArray("note a\r\n"));
    const int eventOfA = build.attach(a, kind::Event, QStringLiteral("a2"));
    catalog.table()[eventOfA].refId = id(a);
    build.attach(b, kind::Note, QStringLiteral("b1"), QByteArray("note b\r\n"));
    const int workOfB = build.attach(b, kind::Work, QStringLiteral("b2"));
    catalog.table()[workOfB].refId = id(b);
    build.attach(b, kind::File, QStringLiteral("b3"), QByteArray("bytes"));
    build.attach(d, kind::Image, QStringLiteral("d1"), QByteArray("png"));
    const int cNote = build.attach(c, kind::Note, QStringLiteral("c1"));

    // Taken before the merge, since the moved refIds must equal the survivor's Id afterwards.
    const qint64 aId = id(a);
    // Merges a, b and d with a (index 0) as survivor; c is left out as a bystander.
    TreeNode* kept = merge({a, b, d});

    EXPECT_EQ(kept, a);
    // The survivor's attachments come first, then each removed client's in the order passed,
    // whatever their kind.
    EXPECT_EQ(chainNames(a), (QStringList{"a1", "a2", "b1", "b2", "b3", "d1"}));
    // An attachment that pointed at a removed client now points at the survivor; one that already
    // pointed at the survivor keeps it.
    EXPECT_EQ(catalog.table()[workOfB].refId, aId);
    EXPECT_EQ(catalog.table()[eventOfA].refId, aId);
    EXPECT_EQ(nodeTexts(), (QStringList{"Корень", "Иванов Пётр", "Петров"}));
    EXPECT_EQ(chainNames(c), QStringList{"c1"}); // a bystander keeps its own
    EXPECT_EQ(catalog.table()[cNote].refId, 0);
    EXPECT_EQ(tree.selected(), a);
    EXPECT_TRUE(catalog.isModified());
}

TEST_F(MergeFixture, RepointsLinksAndGroupInclusionsOfTheRemovedClient)
{
    TreeNode* clients = build.group(root, QStringLiteral("Клиенты"));
    TreeNode* vip = build.group(root, QStringLiteral("VIP"));
    TreeNode* moscow = build.group(root, QStringLiteral("Москва"));
    TreeNode* a = client(clients, QStringLiteral("Иванов Пётр"), {});
    TreeNode* b = client(clients, QStringLiteral("Иванов П."), {});
    TreeNode* other = client(clients, QStringLiteral("Сидоров"), {});
    // b is included in VIP and Moscow, a in Moscow already.
    const int bInVip = build.attach(b, kind::GroupInclusion, QStringLiteral("VIP"));
    catalog.table()[bInVip].refId = id(vip);
    build.alias(vip, b);
    const int bInMoscow = build.attach(b, kind::GroupInclusion, QStringLiteral("Москва"));
    catalog.table()[bInMoscow].refId = id(moscow);
    build.alias(moscow, b);
    const int aInMoscow = build.attach(a, kind::GroupInclusion, QStringLiteral("Москва"));
    catalog.table()[aInMoscow].refId = id(moscow);
    build.alias(moscow, a);
    // Sidorov links to b under b's name, and to b under a title of his own.
    const int link = build.attach(other, kind::Link, QStringLiteral("Иванов П."));
    catalog.table()[link].refId = id(b);
    const int titled = build.attach(other, kind::Link, QStringLiteral("Поручитель"));
    catalog.table()[titled].refId = id(b);

    // a survives and b is removed.
    merge({a, b});

    // The link named after b takes the survivor's name, while the titled link keeps its own title;
    // both now point at a.
    EXPECT_EQ(catalog.table()[link].refId, id(a));
    EXPECT_EQ(catalog.table()[link].name, QStringLiteral("Иванов Пётр"));
    EXPECT_EQ(catalog.table()[titled].refId, id(a));
    EXPECT_EQ(catalog.table()[titled].name, QStringLiteral("Поручитель"));
    // b's alias in VIP becomes an alias of a, with a's text and the client alias image.
    ASSERT_EQ(vip->childCount(), 1);
    EXPECT_EQ(vip->child(0)->data(), a->data());
    EXPECT_EQ(vip->child(0)->text(), QStringLiteral("Иванов Пётр"));
    EXPECT_EQ(vip->child(0)->image(), image::ClientAlias);
    // One inclusion in Moscow, not two.
    ASSERT_EQ(moscow->childCount(), 1);
    EXPECT_EQ(moscow->child(0)->data(), a->data());
    QStringList inclusions;
    for (int i : catalog.table().chainOf(a->data()))
        if (catalog.table()[i].kind == kind::GroupInclusion)
            inclusions << catalog.table()[i].name;
    // a keeps its own Moscow inclusion first and gains VIP from b; b's Moscow inclusion is dropped
    // as a repeat.
    EXPECT_EQ(inclusions, (QStringList{"Москва", "VIP"}));
    EXPECT_EQ(nodeTexts(), (QStringList{"Корень", "Клиенты", "Иванов Пётр", "Сидоров", "VIP", "Иванов Пётр~", "Москва",
                                        "Иванов Пётр~"}));

    // What was written reads back with the aliases in place.
    tree.select(root);
    // Round trip through a fresh empty catalog, to check that the written aliases resolve to the
    // survivor on reading.
    const QByteArray stream = writeCatalogStream(catalog, StreamRange::Tree);
    ws.session().newEmptyCatalog();
    readCatalogStream(catalog, stream);
    const QStringList again = nodeTexts();
    // Only the part from "Клиенты" on is compared, so whatever precedes it in the reloaded tree
    // does not affect the check.
    EXPECT_EQ(again.mid(again.indexOf(QStringLiteral("Клиенты"))),
              (QStringList{"Клиенты", "Иванов Пётр", "Сидоров", "VIP", "Иванов Пётр~", "Москва", "Иванов Пётр~"}));
}

TEST_F(MergeFixture, DefaultChoiceTakesTheNonEmptyValueOfTheLatestChange)
{
    struct Case
    {
        const char* title;
        int field;
        QString survivor, other;
        QString survivorChanged, otherChanged;
        int expected; // position of the element whose value survives
    };
    // Two stamps in the regional text form, early before late; the late one has a one-digit hour,
    // so parsing must accept that for the date cases to hold.
    const QString early = QStringLiteral("01.02.2024 10:00:00");
    const QString late = QStringLiteral("03.02.2024 9:00:00");
    // Blank values count as empty, an unreadable stamp loses to a readable one, and field 4 keeps
    // the survivor's value whenever the survivor has one, whatever the dates.
    const Case cases[] = {
        {"only the survivor has it", 7, "8 900 111-22-33", "", late, early, 0},
        {"only the other has it", 7, "", "8 900 111-22-33", late, early, 1},
        {"both: the other changed later", 7, "111", "222", early, late, 1},
        {"both: the survivor changed later", 7, "111", "222", late, early, 0},
        {"both, no dates: the survivor", 7, "111", "222", "", "", 0},
        {"both, one date unreadable: the dated one", 7, "111", "222", "вчера", early, 1},
        {"blank counts as empty", 38, "   ", "ООО Вектор", late, early, 1},
        {"registration code stays the survivor's", 4, "AAA", "BBB", early, late, 0},
        {"registration code from the other when missing", 4, "", "BBB", early, late, 1},
        {"nobody has it: the survivor", 20, "", "", early, late, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Bare cards with only the tested field and the change stamp set; everything else stays
        // default.
        std::vector<DuplicateMerge::Card> cards(2);
        cards[0].fields[std::size_t(c.field)] = c.survivor;
        cards[1].fields[std::size_t(c.field)] = c.other;
        cards[0].changed = Regional::parseDateTime(c.survivorChanged);
        cards[1].changed = Regional::parseDateTime(c.otherChanged);
        EXPECT_EQ(DuplicateMerge::defaultChoice(cards, 0)[std::size_t(c.field)], c.expected);
        // The same with the survivor at the second position.
        std::swap(cards[0], cards[1]);
        EXPECT_EQ(DuplicateMerge::defaultChoice(cards, 1)[std::size_t(c.field)], 1 - c.expected);
    }
}

TEST_F(MergeFixture, ChosenValuesMakeTheCardAndTheOthersAreKeptAsNotes)
{
    TreeNode* a = client(root, QStringLiteral("Иванов Пётр"),
                         {{1, "Иванов"},
                          {4, "CODE-A"},
                          {6, "01.02.2024 10:00:00"},
                          {7, "8 900 111-22-33"},
                          {10, "ivanov@example.ru"},
                          {38, "Вектор"},
                          {60, "скидка"}});
    TreeNode* b = client(root, QStringLiteral("Иванов П."),
                         {{1, "Иванов"},
                          {4, "CODE-B"},
                          {6, "05.02.2024 10:00:00"},
                          {7, "8 900 999-00-00"},
                          {10, "ivanov@example.ru"},
                          {38, "ООО \"Вектор\""},
                          {60, "скидка"}});
    std::vector<qint64> ids{id(a), id(b)};
    // Starts from the proposal and overrides one field, as a user choice would.
    DuplicateMerge::Choice choice = DuplicateMerge::defaultChoice(DuplicateMerge::cardsOf(catalog, ids), 0);
    choice[7] = 0; // the user keeps the survivor's mobile phone over the later one

    merge({a, b}, 0, choice);

    // Fields 1 and 60 are equal on both cards, so either choice gives the same value.
    const QStringList card = lines(a);
    EXPECT_EQ(card[1], QStringLiteral("Иванов"));
    EXPECT_EQ(card[4], QStringLiteral("CODE-A"));
    // Neither card's value: the stamp is the fixture clock's time in the same text form.
    EXPECT_EQ(card[6], QStringLiteral("01.05.2026 12:00:00"));
    EXPECT_EQ(card[7], QStringLiteral("8 900 111-22-33"));
    EXPECT_EQ(card[38], QStringLiteral("ООО \"Вектор\"")); // b changed later
    EXPECT_EQ(card[60], QStringLiteral("скидка"));
    // Every value that was not chosen and differs is in the text; equal
    // values and the change dates are not.
    EXPECT_EQ(text(a), (QStringList{"Наименование: Иванов П.", "Регистрационный код: CODE-B",
                                    "Мобильный телефон: 8 900 999-00-00", "Организация: Вектор"}));
}

TEST_F(MergeFixture, AdditionalTextsAreJoinedWithoutRepeats)
{
    TreeNode* a = client(root, QStringLiteral("Иванов"), {}, {"Постоянный клиент.", "", "Скидка 5%."});
    TreeNode* b = client(root, QStringLiteral("Иванов"), {}, {"Звонить после обеда."});
    TreeNode* c = client(root, QStringLiteral("Иванов"), {}, {"Постоянный клиент.", "", "Скидка 5%."});
    TreeNode* d = client(root, QStringLiteral("Иванов"), {}, {});
    TreeNode* e = client(root, QStringLiteral("Иванов"), {}, {"Звонить после обеда.", "Не по пятницам."});

    // a survives, so its text comes first; b, c, d and e follow in the order passed.
    merge({a, b, c, d, e});

    // c repeats a's whole block and is left out, d adds nothing, and e's block is kept although
    // its first line equals b's, so repeats are judged by whole block, not by line; a's empty line
    // stays.
    EXPECT_EQ(text(a), (QStringList{"Постоянный клиент.", "", "Скидка 5%.", "Звонить после обеда.",
                                    "Звонить после обеда.", "Не по пятницам."}));
}

TEST_F(MergeFixture, UndoBringsBackTheCatalogAsItWas)
{
    TreeNode* group = build.group(root, QStringLiteral("VIP"));
    TreeNode* a = client(root, QStringLiteral("Иванов Пётр"), {{7, "111"}}, {"a"});
    TreeNode* b = client(root, QStringLiteral("Иванов П."), {{7, "222"}}, {"b"});
    build.attach(b, kind::Note, QStringLiteral("b1"), QByteArray("note\r\n"));
    const int inclusion = build.attach(b, kind::GroupInclusion, QStringLiteral("VIP"));
    catalog.table()[inclusion].refId = id(group);
    build.alias(group, b);
    tree.select(root);
    // Serialized tree before the merge; the undo must reproduce it byte for byte.
    const QByteArray before = writeCatalogStream(catalog, StreamRange::Tree);
    const int snapshots = ws.checkpoints().snapshotCount();

    merge({a, b});
    // One merge adds exactly one snapshot, so a single undo reverses all of it.
    ASSERT_EQ(ws.checkpoints().snapshotCount(), snapshots + 1);
    ASSERT_NE(writeCatalogStream(catalog, StreamRange::Tree), before);

    ws.checkpoints().undo();
    // The top node is selected again before writing, as for the first write, so both writes start
    // from the same selection.
    tree.select(tree.firstRoot());
    EXPECT_EQ(writeCatalogStream(catalog, StreamRange::Tree), before);
    // The original order returns: the VIP group with b's alias, then both clients.
    EXPECT_EQ(nodeTexts(), (QStringList{"Корень", "VIP", "Иванов П.~", "Иванов Пётр", "Иванов П."}));
}

TEST_F(MergeFixture, RefusalsChangeNothing)
{
    TreeNode* a = client(root, QStringLiteral("Иванов"), {{7, "111"}});
    TreeNode* b = client(root, QStringLiteral("Иванов"), {{7, "222"}});
    TreeNode* group = build.group(root, QStringLiteral("Группа"));
    // A client placed under client a, for the refusal of one client inside the other.
    TreeNode* nested = client(a, QStringLiteral("Иванов"), {{7, "111"}});
    // An Id past b's by 1000, standing for a client deleted meanwhile.
    const qint64 gone = id(b) + 1000;
    const DuplicateMerge::Choice choice{};
    struct Case
    {
        const char* title;
        std::vector<qint64> ids;
        int survivor;
        const char* message;
    };
    const Case cases[] = {
        {"one of them was deleted meanwhile", {id(a), gone}, 0, "удалён"},
        {"the same client twice", {id(a), id(a)}, 0, "два разных"},
        {"a single client", {id(a)}, 0, "два разных"},
        {"a group", {id(a), id(group)}, 0, "только клиентов"},
        {"one placed inside the other", {id(nested), id(a)}, 0, "внутри"},
        {"survivor out of range", {id(a), id(b)}, 2, "Не выбран"},
    };
    // One dump before the loop: every case must leave the catalog exactly as this, with no
    // snapshot and no modified flag.
    const QString before = corvane::testing::dumpCatalog(catalog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        try {
            DuplicateMerge::merge(ws.session(), ws.checkpoints(), c.ids, c.survivor, choice);
            ADD_FAILURE() << "merged";
        } catch (const Error& error) {
            // Each refusal is recognized by a fragment of its message, not the full text.
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.message().toStdString();
        }
        EXPECT_EQ(corvane::testing::dumpCatalog(catalog), before);
        EXPECT_EQ(ws.checkpoints().snapshotCount(), 0);
        EXPECT_FALSE(catalog.isModified());
    }
}

} // namespace
