/*
 * Checks the element table's record numbering and chains, the id formula and the rule that ids
 * only grow, when a group's image turns full, and modified-state announcements. ScriptedHost
 * supplies the clock and cursor that IdGenerator reads, so a test can move either and predict the
 * next id.
 */
#include "catalog/catalog.h"
#include "catalog/id_generator.h"
#include "catalog/images.h"
#include "support/scripted_host.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::ScriptedHost;

TEST(ElementTable, ResetStartsAtOneAndNewRecordsAreFresh)
{
    qint64 nextId = 100;
    // The table calls this supplier for each new record's id, so the ids it hands out can be
    // traced.
    ElementTable table([&] { return nextId++; });
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.newElementRecord(), 1);
    EXPECT_EQ(table.newElementRecord(), 2);
    Tos& old = table[2];
    old.name = QStringLiteral("старое");
    old.text = QStringLiteral("txt");
    old.refId = 7;
    old.value = 3.5;
    old.payload = QByteArray("x");
    old.kind = kind::Group;

    table.reset();
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.lastCreated(), 0);
    EXPECT_EQ(table.newElementRecord(), 1);
    EXPECT_EQ(table.newElementRecord(), 2);
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.lastCreated(), 2);
    const Tos& fresh = table[2];
    EXPECT_TRUE(fresh.name.isEmpty());
    EXPECT_TRUE(fresh.text.isEmpty());
    EXPECT_EQ(fresh.refId, 0);
    EXPECT_EQ(fresh.value, 0);
    EXPECT_FALSE(fresh.payload.has_value());
    EXPECT_EQ(fresh.kind, kind::Client);
    EXPECT_EQ(fresh.next, 0);
    // Ids 100 and 101 went to the first two records, then 102 and 103 to the two after reset.
    // reset renumbers records from 1 but does not rewind the id supplier.
    EXPECT_EQ(fresh.id, 103);
}

TEST(ElementTable, ChainsAreWalkedInOrderAndEndAtZero)
{
    ElementTable table([] { return 1; });
    const int element = table.newElementRecord();
    EXPECT_TRUE(table.chainOf(element).empty());
    const int a = table.newElementRecord();
    const int b = table.newElementRecord();
    table[element].next = b;
    table[b].next = a;
    // The chain starts at the element's next and leaves out the element itself. The walk ends at a
    // record whose next is 0.
    EXPECT_EQ(table.chainOf(element), (std::vector<int>{b, a}));
    EXPECT_EQ(table[a].next, 0);
}

TEST(IdGenerator, FormulaCountsMillisecondsAndTheMousePosition)
{
    // 1 January of year 1 is day 1.
    const QDateTime dayOne(QDate(1, 1, 1), QTime(0, 0));
    // Midnight of day 1 with the cursor at the origin gives 1 × 86,400,000 ms.
    EXPECT_EQ(IdGenerator::formula(dayOne, QPoint(0, 0)), 86'400'000);
    const QDateTime moment(QDate(2012, 3, 5), QTime(14, 7, 9, 250));
    const qint64 base = IdGenerator::formula(moment, std::nullopt);
    EXPECT_EQ(base, (QDate(2012, 3, 5).toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1) * 86'400'000LL +
                        QTime(14, 7, 9, 250).msecsSinceStartOfDay());
    // Cursor x adds x × 10^10, so 3 adds 3×10^10 without wrapping. Cursor y adds y × 10^7, so 200
    // adds 2×10^9.
    EXPECT_EQ(IdGenerator::formula(moment, QPoint(3, 0)) - base, 30'000'000'000LL);
    EXPECT_EQ(IdGenerator::formula(moment, QPoint(0, 200)) - base, 2'000'000'000LL);
    // 215 × 10^7 wraps in 32 bits.
    EXPECT_EQ(IdGenerator::formula(moment, QPoint(0, 215)) - base, qint64(2'150'000'000LL - 4'294'967'296LL));
    EXPECT_EQ(IdGenerator::formula(moment, std::nullopt), IdGenerator::formula(moment, QPoint(0, 0)));
}

TEST(IdGenerator, IdsOfOneRunNeverRepeat)
{
    ScriptedHost host;
    IdGenerator ids(host);
    const qint64 first = ids.next();
    // Same millisecond, same place: the formula repeats itself, ids do not.
    EXPECT_EQ(ids.next(), first + 1);
    // The mouse moved left: the formula goes back, ids still go forward.
    host.cursor = QPoint(0, 0);
    host.clock = host.clock.addMSecs(5);
    host.cursor = QPoint(-1, 0);
    // At x = −1 the formula falls behind the last id even 5 ms later, yet the id is still the last
    // one plus 1.
    EXPECT_EQ(ids.next(), first + 2);
    host.cursor = QPoint(0, 0);
    host.clock = host.clock.addSecs(60);
    // A minute on, with the cursor at the origin, the formula is ahead of the last id again, and
    // next() returns it unchanged.
    EXPECT_EQ(ids.next(), IdGenerator::formula(host.clock, QPoint(0, 0)));
}

namespace {

struct GroupFixture
{
    ScriptedHost host;
    Catalog catalog{host};
    TreeNode* group = nullptr;

    // The group node starts with the plain Group image. Each member gets a record of its own, and
    // no image is computed until a test calls updateGroupImage.
    explicit GroupFixture(char groupKind, int limit, int members)
    {
        const int index = catalog.newElementRecord();
        catalog.table()[index].kind = groupKind;
        catalog.table()[index].limit = limit;
        group = catalog.tree().addChild(nullptr, QStringLiteral("g"), image::Group, index);
        for (int i = 0; i < members; ++i)
            catalog.tree().addChild(group, QStringLiteral("m"), image::Client, catalog.newElementRecord());
    }
};

} // namespace

TEST(UpdateGroupImage, FullWhenMembersReachTheLimit)
{
    struct Case
    {
        char kind;
        int limit;
        int members;
        int image;
    };
    // Full needs the Group kind, a nonzero limit and a member count at or above it.
    const Case cases[] = {
        {kind::Group, 0, 5, image::Group},      // no limit
        {kind::Group, 3, 2, image::Group},      // below the limit
        {kind::Group, 3, 3, image::FullGroup},  // exactly the limit
        {kind::Group, 3, 4, image::FullGroup},  // above
        {kind::Client, 3, 4, image::Group},     // a client's limit is ignored
        {kind::Group, 3, 0, image::Group},      // no members: left alone
    };
    for (const Case& c : cases) {
        GroupFixture f(c.kind, c.limit, c.members);
        f.catalog.updateGroupImage(f.group);
        EXPECT_EQ(f.group->image(), c.image) << c.kind << " limit " << c.limit << " members " << c.members;
    }
}

TEST(UpdateGroupImage, GoesBackWhenMembersLeaveAndLeavesAliasesAlone)
{
    GroupFixture f(kind::Group, 2, 2);
    f.catalog.updateGroupImage(f.group);
    EXPECT_EQ(f.group->image(), image::FullGroup);
    f.catalog.tree().remove(f.group->lastChild());
    f.catalog.updateGroupImage(f.group);
    EXPECT_EQ(f.group->image(), image::Group);
    // A null group is accepted and changes nothing.
    f.catalog.updateGroupImage(nullptr); // nothing to do, nothing breaks

    f.catalog.tree().setImage(f.group, image::GroupAlias);
    f.catalog.tree().addChild(f.group, QStringLiteral("m"), image::Client, f.catalog.newElementRecord());
    // With 2 members and a limit of 2 this group would be full, but a GroupAlias image stays as it
    // is.
    f.catalog.updateGroupImage(f.group);
    EXPECT_EQ(f.group->image(), image::GroupAlias);
}

TEST(Catalog, MarkModifiedAnnouncesOnlyChanges)
{
    ScriptedHost host;
    Catalog catalog(host);
    int announcements = 0;
    QObject::connect(&catalog, &Catalog::modifiedChanged, [&](bool) { ++announcements; });
    catalog.markModified();
    catalog.markModified();
    EXPECT_TRUE(catalog.isModified());
    catalog.clearModified();
    EXPECT_FALSE(catalog.isModified());
    // Two announcements: false to true on the first markModified, none on the second, and true to
    // false on clearModified.
    EXPECT_EQ(announcements, 2);
}
