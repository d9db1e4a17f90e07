// Address resolution: the forms, letter case, the first match in tree order,
// what is created when writing and what never is when reading.
#include "macro_fixture.h"

#include "catalog/images.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Корень
//   Клиенты
//     Иванов (attachments "Фото", "Процесс")
//     Петров
//     Иванов (a second one of the same name)
//   MR
//     (attachment " SMITH")
struct ResolverFixture : MacroFixture
{
    // Members are initialized in declaration order, so the tree and attachments exist before the
    // resolver is built.
    TreeNode* clients = build.group(root, QStringLiteral("Клиенты"));
    TreeNode* ivanov = build.client(clients, QStringLiteral("Иванов"));
    TreeNode* petrov = build.client(clients, QStringLiteral("Петров"));
    TreeNode* ivanov2 = build.client(clients, QStringLiteral("Иванов"));
    TreeNode* mr = build.client(root, QStringLiteral("MR"));
    // attach returns the attachment's record index, the value Resolution::record is compared with.
    int photo = build.attach(ivanov, kind::Image, QStringLiteral("Фото"), QByteArray("img"));
    int process = build.attach(ivanov, kind::Process, QStringLiteral("Процесс"), QByteArray("(x)"));
    int smith = build.attach(mr, kind::Note, QStringLiteral(" SMITH"));
    AddressResolver resolver{catalog, RunBudget()};

    // MY resolves to root in every test here.
    ResolverFixture() { resolver.setMy(root); }
};

// One read case. Exactly one of attachment or node is set. Member pointers let each case pick its
// target from a fresh fixture.
struct ReadCase
{
    const char* address;
    // Which record: a node's or an attachment's, picked by the fixture.
    int ResolverFixture::*attachment;
    TreeNode* ResolverFixture::*node;
    AddressClass type;
};

TEST(AddressResolver, ReadsEveryTreeForm)
{
    // Covers letter case, CR LF inside an address, a bare name, a path relative to MY, and the
    // first of two equal names. After the first dot the attachment name is taken as it stands,
    // leading space included, which is why " SMITH" is found.
    const ReadCase cases[] = {
        {"MY", nullptr, &ResolverFixture::root, AddressClass::Text},
        {"my", nullptr, &ResolverFixture::root, AddressClass::Text},
        {"UP:Корень", nullptr, &ResolverFixture::root, AddressClass::Text},
        {"Up:КОРЕНЬ", nullptr, &ResolverFixture::root, AddressClass::Text},
        {"up:корень:клиенты:петров", nullptr, &ResolverFixture::petrov, AddressClass::Text},
        {"UP:Корень:\r\nКлиенты", nullptr, &ResolverFixture::clients, AddressClass::Text},
        {"MY:Клиенты:Иванов", nullptr, &ResolverFixture::ivanov, AddressClass::Text}, // first of equal names
        {"Клиенты", nullptr, &ResolverFixture::clients, AddressClass::Text},          // bare name
        {"Клиенты:Петров", nullptr, &ResolverFixture::petrov, AddressClass::Text},    // relative to MY
        {"MY:Клиенты:Иванов.фото", &ResolverFixture::photo, nullptr, AddressClass::Binary},
        {"UP:Корень:Клиенты:Иванов.Процесс", &ResolverFixture::process, nullptr, AddressClass::Text},
        {"MY:MR. SMITH", &ResolverFixture::smith, nullptr, AddressClass::Binary}, // cut at '.'
    };
    for (const ReadCase& c : cases) {
        // A fresh fixture per case, so no case sees what an earlier one did.
        ResolverFixture f;
        // The table count before resolving, to show that reading creates no records.
        const int countBefore = f.catalog.table().count();
        const Resolution r = f.resolver.resolve(QString::fromUtf8(c.address), false);
        ASSERT_FALSE(r.failed()) << c.address;
        // Attachment cases expect the attachment's index. Node cases expect the node's data, its
        // record index.
        const int expected = c.attachment ? f.*c.attachment : (f.*c.node)->data();
        EXPECT_EQ(r.record, expected) << c.address;
        EXPECT_EQ(r.type, c.type) << c.address;
        EXPECT_TRUE(r.inTree) << c.address;
        EXPECT_EQ(f.catalog.table().count(), countBefore) << c.address;
        EXPECT_EQ(f.tree.selected(), f.root) << c.address; // the cursor is the resolver's own
    }
}

TEST(AddressResolver, ReadingWhatIsMissingFailsWithTheAddressAndCreatesNothing)
{
    // Empty segments, unknown names, a child below a client that has none, IN, ON and a trailing
    // dot with no name, an empty address, and an attachment name without its leading space.
    const char* addresses[] = {
        "UP",
        "UP.X",
        "UP:",
        "UP:Нет",
        "MY:Клиенты:Нет",
        "MY.Нет",
        "MY:Клиенты:",
        "MY::Клиенты",
        "MY.",
        "A",
        "A.B",
        "Я",
        "",
        "IN:X",
        "IN",
        "IN.X",
        "ON:",
        "ON:X",
        "MY:Клиенты:Петров:Ребёнок",
        "Клиенты:Нет",
        "MY:MR.SMITH" /* without the space */,
    };
    for (const char* address : addresses) {
        ResolverFixture f;
        const QString before = dumpCatalog(f.catalog);
        const Resolution r = f.resolver.resolve(QString::fromUtf8(address), false);
        EXPECT_TRUE(r.failed()) << address;
        // The error text is the address exactly as given, even when empty.
        EXPECT_EQ(r.errorText, QString::fromUtf8(address)) << address;
        EXPECT_EQ(dumpCatalog(f.catalog), before) << address;
    }
}

TEST(AddressResolver, WritingCreatesClientsAndProcessesWhereTheAddressLeads)
{
    ResolverFixture f;
    // Neither Сын nor Внук exists under Петров, so writing creates both as nested clients.
    const Resolution r = f.resolver.resolve(QStringLiteral("MY:Клиенты:Петров:Сын:Внук"), true);
    ASSERT_FALSE(r.failed());
    TreeNode* son = f.petrov->firstChild();
    ASSERT_NE(son, nullptr);
    TreeNode* grandson = son->firstChild();
    ASSERT_NE(grandson, nullptr);
    for (TreeNode* node : {son, grandson}) {
        const Tos& record = f.catalog.recordOf(node);
        EXPECT_EQ(record.kind, kind::Client);
        // Created clients have no payload. The tree text equals the stored name.
        EXPECT_EQ(record.payload, QByteArray());
        EXPECT_EQ(node->image(), image::Client);
        EXPECT_EQ(node->text(), record.name);
    }
    // The stored name is upper-cased.
    EXPECT_EQ(f.catalog.recordOf(son).name, QStringLiteral("СЫН"));
    EXPECT_EQ(r.record, grandson->data());
    // The resolver's cursor ends on the last node of the address, while the tree's selection stays
    // at root.
    EXPECT_EQ(f.resolver.cursor(), grandson);
    EXPECT_EQ(f.tree.selected(), f.root);
    // Reports that records of the tree were created, unlike the variables further on.
    EXPECT_TRUE(f.resolver.createdStoredRecords());

    // A new name goes to the end of its level; the next lookup finds it.
    const Resolution added = f.resolver.resolve(QStringLiteral("UP:Корень:Клиенты:Сидоров"), true);
    // The new client is appended as the last child, and a lower-case lookup finds it: 3 clients
    // plus Сидоров gives 4.
    EXPECT_EQ(f.clients->lastChild()->data(), added.record);
    EXPECT_EQ(f.resolver.resolve(QStringLiteral("UP:Корень:Клиенты:сидоров"), false).record, added.record);
    EXPECT_EQ(f.clients->childCount(), 4);

    // A missing attachment becomes a process at the end of the chain.
    const Resolution attachment = f.resolver.resolve(QStringLiteral("MY:Клиенты:Иванов.Письмо"), true);
    // The new process is appended after the photo and the existing process.
    EXPECT_EQ(f.catalog.table().chainOf(f.ivanov->data()), (std::vector<int>{f.photo, f.process, attachment.record}));
    EXPECT_EQ(f.catalog.table()[attachment.record].kind, kind::Process);
    EXPECT_EQ(f.catalog.table()[attachment.record].name, QStringLiteral("ПИСЬМО"));
    // After an attachment the cursor rests on the node that owns it.
    EXPECT_EQ(f.resolver.cursor(), f.ivanov);
}

TEST(AddressResolver, AFullGroupShowsItWhenARunAddsAMember)
{
    ResolverFixture f;
    // With a limit of 4 and three members, the created fourth member fills the group, and its
    // image must change.
    f.build.record(f.clients).limit = 4;
    f.resolver.resolve(QStringLiteral("MY:Клиенты:Новый"), true);
    EXPECT_EQ(f.clients->image(), image::FullGroup);
}

TEST(AddressResolver, NothingIsCreatedBelowAnAlias)
{
    ResolverFixture f;
    // Makes MR an alias of Петров. Creating below it must fail without changing the catalog.
    f.build.alias(f.mr, f.petrov);
    const QString before = dumpCatalog(f.catalog);
    EXPECT_TRUE(f.resolver.resolve(QStringLiteral("MY:MR:Петров:Ребёнок"), true).failed());
    EXPECT_EQ(dumpCatalog(f.catalog), before);
}

TEST(AddressResolver, VariablesAndRegistersAreTableRecordsByUpperCasedName)
{
    ResolverFixture f;
    // IN gives a table record of kind 'V' whose whole name, colon and dot included, is
    // upper-cased. It is outside the tree and does not count as a stored creation.
    const Resolution variable = f.resolver.resolve(QStringLiteral("in:Имя:с.точкой"), true);
    ASSERT_FALSE(variable.failed());
    const Tos& record = f.catalog.table()[variable.record];
    EXPECT_EQ(record.kind, 'V');
    EXPECT_EQ(record.name, QStringLiteral("ИМЯ:С.ТОЧКОЙ"));
    EXPECT_FALSE(variable.inTree);
    EXPECT_FALSE(f.resolver.createdStoredRecords());
    EXPECT_EQ(f.resolver.resolve(QStringLiteral("IN:имя:С.ТОЧКОЙ"), false).record, variable.record);

    const Resolution reg = f.resolver.resolve(QStringLiteral("ON:Имя:с.точкой"), true);
    // The same name under ON is a separate record of kind 'O'.
    EXPECT_NE(reg.record, variable.record);
    EXPECT_EQ(f.catalog.table()[reg.record].kind, 'O');

    // A fresh resolver (the next run) finds them in the table.
    AddressResolver next(f.catalog, RunBudget());
    EXPECT_EQ(next.resolve(QStringLiteral("IN:ИМЯ:С.ТОЧКОЙ"), false).record, variable.record);
    EXPECT_EQ(next.resolve(QStringLiteral("ON:ИМЯ:С.ТОЧКОЙ"), false).record, reg.record);
}

TEST(AddressResolver, TheVariableLookupFindsGroupInclusionsFirstInTableOrder)
{
    ResolverFixture f;
    // Both records have kind 'V' and the same name. The one attached first and given a refId must
    // be returned.
    const int inclusion = f.build.attach(f.mr, 'V', QStringLiteral("ГРУППА"), QByteArray("g"));
    f.catalog.table()[inclusion].refId = 9;
    // A plain table record made after the attachment, with the same kind and name.
    const int later = f.catalog.newElementRecord();
    f.catalog.table()[later].kind = 'V';
    f.catalog.table()[later].name = QStringLiteral("ГРУППА");
    EXPECT_EQ(f.resolver.resolve(QStringLiteral("IN:группа"), false).record, inclusion);
}

TEST(AddressResolver, ExternalFilesKeepTheirPathAsWritten)
{
    ResolverFixture f;
    const QString path = f.path(QStringLiteral("Письмо.TXT"));
    // EX keeps the path exactly as written, as a record of kind 'E' with no payload and outside
    // the tree.
    const Resolution r = f.resolver.resolve(QStringLiteral("ex:") + path, false);
    ASSERT_FALSE(r.failed());
    EXPECT_EQ(f.catalog.table()[r.record].kind, 'E');
    EXPECT_EQ(f.catalog.table()[r.record].name, path);
    EXPECT_EQ(f.catalog.table()[r.record].payload, QByteArray());
    EXPECT_FALSE(r.inTree);
    // Another spelling is another file.
    EXPECT_NE(f.resolver.resolve(QStringLiteral("EX:") + path.toUpper(), false).record, r.record);
    EXPECT_EQ(f.resolver.resolve(QStringLiteral("EX:") + path, false).record, r.record);

    // The one-letter drive form is a path as it stands.
    const Resolution drive = f.resolver.resolve(QStringLiteral("c:\\Temp\\In.txt"), false);
    ASSERT_FALSE(drive.failed());
    EXPECT_EQ(f.catalog.table()[drive.record].name, QStringLiteral("c:\\Temp\\In.txt"));
    EXPECT_EQ(f.resolver.resolve(QStringLiteral("c:\\Temp\\In.txt"), true).record, drive.record);
}

} // namespace
