// Duplicate clients: which card forms count as the same phone, address or
// name, that empty values never pair clients, aliases, and branches.
#include "cards/card_editor.h"
#include "control/control_records.h"
#include "exchange/duplicate_finder.h"
#include "support/catalog_fixture.h"
#include "support/workspace_fixture.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Fixture that builds clients in a workspace and renders the finder's groups as plain strings, so
// each test compares one list of text.
struct DuplicatesCatalog : corvane::testing::WorkspaceFixture
{
    // Creates a client under parent whose card is 86 empty lines with the given (line, value)
    // pairs filled in; every line index must lie within 0..85.
    TreeNode* client(TreeNode* parent, const QString& name, std::vector<std::pair<int, QString>> fields)
    {
        TreeNode* node = build.client(parent, name);
        QStringList lines(86);
        for (const auto& [line, value] : fields)
            lines[line] = value;
        build.record(node).payload = CardEditor::joinLines(lines);
        return node;
    }
    // Renders each group as "reason = name,name" in the order groups and nodes are reported, so
    // expectations also pin that order.
    QStringList found(const std::vector<DuplicateGroup>& groups)
    {
        QStringList out;
        for (const DuplicateGroup& group : groups) {
            QStringList names;
            for (const TreeNode* node : group.nodes)
                names << node->text();
            out << group.reason + QStringLiteral(" = ") + names.join(QLatin1Char(','));
        }
        return out;
    }
};

struct DuplicatesFixture : ::testing::Test, DuplicatesCatalog
{
};

TEST_F(DuplicatesFixture, KeysCompareByNormalForm)
{
    struct Case
    {
        const char* title;
        std::vector<std::pair<int, QString>> a;
        std::vector<std::pair<int, QString>> b;
        const char* reason; // nullptr: not duplicates
    };
    // Each case puts one client A and one client B in a fresh catalog; a non-null reason expects
    // exactly one group "reason = A,B", and null expects no group at all.
    const std::vector<Case> cases = {
        {"8 and +7", {{7, "+7 (900) 123-45-67"}}, {{41, "8 900 1234567"}}, "Телефон: 79001234567"},
        {"same digits other fields", {{12, "(495) 111-22-33"}}, {{8, "495 1112233"}}, "Телефон: 4951112233"},
        {"short numbers are no phones", {{7, "112"}}, {{9, "1-1-2"}}, nullptr},
        {"dashes are no phones", {{7, "—"}}, {{7, "—"}}, nullptr},
        {"e-mail case and blanks", {{10, "Ivan@Mail.RU"}}, {{43, " ivan@mail.ru "}}, "Электронная почта: ivan@mail.ru"},
        {"no @ is no address", {{10, "нет"}}, {{10, "нет"}}, nullptr},
        {"ё and case",
         {{1, "Ёлкин"}, {2, "Пётр"}, {3, "Иванович"}},
         {{1, "ЕЛКИН"}, {2, "петр"}, {3, "иванович"}},
         "ФИО: елкин петр иванович"},
        {"other patronymic", {{1, "Ёлкин"}, {2, "Пётр"}, {3, "Иванович"}}, {{1, "Елкин"}, {2, "Петр"}}, nullptr},
        {"surname alone is no name", {{1, "Иванов"}}, {{1, "Иванов"}}, nullptr},
        {"empty cards", {}, {}, nullptr},
        {"two reasons, one group",
         {{7, "89001112233"}, {10, "a@b.ru"}},
         {{7, "+79001112233"}, {43, "A@B.ru"}},
         "Электронная почта: a@b.ru; Телефон: 79001112233"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh catalog per case keeps clients from one case out of the next one's search.
        DuplicatesCatalog f;
        f.client(f.root, QStringLiteral("A"), c.a);
        f.client(f.root, QStringLiteral("B"), c.b);
        const QStringList got = f.found(DuplicateFinder::find(f.catalog));
        if (c.reason)
            EXPECT_EQ(got, QStringList{QString::fromUtf8(c.reason) + QStringLiteral(" = A,B")});
        else
            EXPECT_TRUE(got.isEmpty()) << got.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(DuplicatesFixture, AliasIsNoDuplicateAndBranchLimitsTheSearch)
{
    TreeNode* moscow = build.group(root, QStringLiteral("Москва"));
    TreeNode* kazan = build.group(root, QStringLiteral("Казань"));
    TreeNode* a = client(moscow, QStringLiteral("Иванов Пётр"), {{10, "p@x.ru"}});
    build.alias(kazan, a);
    client(moscow, QStringLiteral("Петя"), {{43, "P@x.ru"}});
    client(kazan, QStringLiteral("Другой"), {{10, "p@x.ru"}});
    client(kazan, QStringLiteral("Без карточки"), {});

    // Over the whole catalog the alias of Иванов Пётр is not a second client, so the three
    // distinct clients sharing one address form a single group, and the client with an empty card
    // joins none.
    const auto all = DuplicateFinder::find(catalog);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(found(all), QStringList{QStringLiteral("Электронная почта: p@x.ru = Иванов Пётр,Петя,Другой")});
    // The group's first node is the original client in Moscow, not its alias placed in Kazan.
    EXPECT_EQ(ControlRecords::nodePath(all[0].nodes[0]), QStringLiteral("UP:Корень:Москва:Иванов Пётр"));

    // Within Kazan the alias and "Другой" are two clients.
    EXPECT_EQ(found(DuplicateFinder::find(catalog, {kazan})),
              QStringList{QStringLiteral("Электронная почта: p@x.ru = Иванов Пётр,Другой")});
}

} // namespace
