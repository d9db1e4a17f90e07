/*
 * Exercises the card editor over a session on a scripted host, so every time stamp comes from the
 * host clock and every opened address is recorded rather than opened. The first edit of a field or
 * an additional text registers the element with upper-case GUID codes and stamps, and writes a
 * payload of 86 field lines followed by the additional text lines. Most tests show another element
 * and then the edited one again, so that values are read back from the payload rather than kept in
 * the controls. Other tests cover the member limit, placeholder names, address buttons, path and
 * line-height helpers, and edits while the selection has moved.
 */
#include "cards/card_editor.h"
#include "catalog/session.h"
#include "platform/regional.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/workspace_fixture.h"
#include "workspace.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

// Members are initialised in declaration order, so the session exists before the card editor and
// the builder that take it; reordering them would hand those a session not yet constructed.
struct CardFixture
{
    ScriptedHost host;
    Session session{host};
    CardEditor card{session};
    CatalogBuilder build{session.catalog()};
    TreeNode* root = nullptr;

    CardFixture()
    {
        session.buildStartupCatalog();
        root = session.catalog().tree().firstRoot();
    }
    // The card is refreshed only through the session showing the selected element, which is why
    // tests pass through the root and back to force a fresh read.
    void show(TreeNode* node)
    {
        session.catalog().tree().select(node);
        session.showElement();
    }
    // Returns the record by reference, so tests can plant a payload directly or read what the card
    // wrote.
    Tos& record(TreeNode* node) { return session.catalog().recordOf(node); }
};

// Only upper-case hex digits in 8-4-4-4-12 groups match, 36 characters in all; a lower-case or
// braced code fails.
bool looksLikeGuid(const QString& text)
{
    static const QRegularExpression guid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return guid.match(text).hasMatch();
}

} // namespace

// A placeholder-named client starts with no payload at all; the first edits must create one,
// generate both the client and the group codes, and stamp registration and change with the host
// clock.
TEST(CardEditor, FirstKeystrokeRegistersTheElement)
{
    CardFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("<Клиент...>"));
    f.show(client);
    EXPECT_TRUE(f.card.showsClientCard());
    EXPECT_TRUE(f.card.field(CardEditor::ClientCode).isEmpty());
    EXPECT_FALSE(f.record(client).payload);

    QSignalSpy filled(&f.card, &CardEditor::fieldsFilled);
    f.card.setClientText(QStringLiteral("первая\nвторая"));
    f.card.setField(1, QStringLiteral("И"));
    // The stamps are compared with the host clock formatted the regional way, so the card takes
    // its time from the host and not from the system.
    const QString now = Regional::formatDateTime(f.host.clock);
    EXPECT_TRUE(looksLikeGuid(f.card.field(CardEditor::ClientCode)));
    EXPECT_EQ(f.card.field(CardEditor::ClientCode).size(), 36);
    EXPECT_EQ(f.card.field(CardEditor::ClientRegistered), now);
    EXPECT_EQ(f.card.field(CardEditor::ClientChanged), now);
    // The group half of the numbering is filled for a client too.
    EXPECT_TRUE(looksLikeGuid(f.card.field(CardEditor::GroupCode)));
    EXPECT_EQ(f.card.field(CardEditor::GroupChanged), now);
    EXPECT_FALSE(filled.isEmpty());

    const QStringList lines = CardEditor::payloadLines(*f.record(client).payload);
    // The layout is 86 field lines, then one line per additional text line: the two-line text
    // gives 88 lines, field 1 lands in lines[1], the untouched field 0 stays empty and the text
    // starts at lines[86].
    ASSERT_EQ(lines.size(), 86 + 2);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QStringLiteral("И"));
    EXPECT_EQ(lines[86], QStringLiteral("первая"));
    EXPECT_EQ(lines[87], QStringLiteral("вторая"));
    EXPECT_TRUE(f.record(client).payload->endsWith("\r\n"));
    EXPECT_TRUE(f.session.catalog().isModified());
}

// Registration happens once: a later edit keeps both codes and the registration stamp and moves
// only the two change stamps to the current clock.
TEST(CardEditor, LaterEditsKeepTheRegistrationAndStampTheChange)
{
    CardFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("c"));
    f.show(client);
    f.card.setField(2, QStringLiteral("Иван"));
    const QString code = f.card.field(CardEditor::ClientCode);
    const QString groupCode = f.card.field(CardEditor::GroupCode);
    const QString registered = f.card.field(CardEditor::ClientRegistered);

    // Moving the clock three days on makes the new change stamps differ from the registration
    // stamp, so the test can tell them apart.
    f.host.clock = f.host.clock.addDays(3);
    f.show(f.root);
    f.show(client); // read back from the payload
    EXPECT_EQ(f.card.field(2), QStringLiteral("Иван"));
    f.card.setField(7, QStringLiteral("+7 900 000-00-00"));
    EXPECT_EQ(f.card.field(CardEditor::ClientCode), code);
    EXPECT_EQ(f.card.field(CardEditor::GroupCode), groupCode);
    EXPECT_EQ(f.card.field(CardEditor::ClientRegistered), registered);
    EXPECT_EQ(f.card.field(CardEditor::ClientChanged), Regional::formatDateTime(f.host.clock));
    EXPECT_EQ(f.card.field(CardEditor::GroupChanged), Regional::formatDateTime(f.host.clock));
}

// Each text must come back exactly, including an empty one, a trailing line break, a lone break,
// an empty middle line and leading spaces or tabs, for a client card and a group card alike.
TEST(CardEditor, AdditionalTextSurvivesSaveAndShowExactly)
{
    const char* texts[] = {"", "одна строка", "a\nb", "a\n", "\n", "x\n\ny", "  отступ\n\tтаб"};
    for (const char* raw : texts) {
        const QString text = QString::fromUtf8(raw);
        for (char kind : {kind::Client, kind::Group}) {
            CardFixture f;
            TreeNode* node = f.build.element(f.root, kind, QStringLiteral("e"));
            f.show(node);
            if (kind == kind::Group)
                f.card.setGroupText(text);
            else
                f.card.setClientText(text);
            f.show(f.root);
            f.show(node);
            EXPECT_EQ(kind == kind::Group ? f.card.groupText() : f.card.clientText(), text) << raw << ' ' << kind;
            // The other card's text stays empty, so a text set on one kind never shows on the
            // other.
            EXPECT_TRUE((kind == kind::Group ? f.card.clientText() : f.card.groupText()).isEmpty());
        }
    }
}

// CRLF, LF and a lone CR all end a line here: the payload splits into an empty line, "Первое" and
// "второе", and the final CR adds no fourth line.
TEST(CardEditor, ShortOrForeignPayloadsFillWhatTheyHave)
{
    CardFixture f;
    TreeNode* group = f.build.group(f.root, QStringLiteral("g"));
    f.record(group).payload = QByteArray("\r\nПервое\nвторое\r"); // mixed line ends, only 3 lines
    f.show(group);
    // A group element shows the group card, not the client card.
    EXPECT_FALSE(f.card.showsClientCard());
    EXPECT_EQ(f.card.field(1), QStringLiteral("Первое"));
    EXPECT_EQ(f.card.field(2), QStringLiteral("второе"));
    EXPECT_EQ(f.card.field(3), QString());
    EXPECT_EQ(f.card.field(85), QString());
    EXPECT_TRUE(f.card.groupText().isEmpty());
    // The buffer holds only the lines the payload had, three here, not padded out to the full
    // field count.
    EXPECT_EQ(f.card.buffer().size(), 3);
}

// While the guard lives, setting fields and text writes nothing; the checks run after the guard is
// gone, proving nothing is written later either.
TEST(CardEditor, NothingIsWrittenWhileControlsAreBeingFilled)
{
    CardFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("c"));
    f.show(client);
    {
        ControlsLiveOff off(f.session);
        f.card.setField(1, QStringLiteral("x"));
        f.card.setClientText(QStringLiteral("y"));
    }
    EXPECT_FALSE(f.record(client).payload);
    EXPECT_FALSE(f.session.catalog().isModified());
}

// Only a positive whole number sets a limit: empty text, "0", "12abc" and "-2" all store 0 and
// leave the plain group image. With limit 3, two members give the plain image, three give the full
// image, and four give the full image with the count marked red.
TEST(CardEditor, MemberLimitDrivesImageAndCountColour)
{
    struct Case
    {
        const char* limitText;
        int members;
        int limit;
        int image;
        bool red;
    };
    const Case cases[] = {
        {"3", 2, 3, image::Group, false},  {"3", 3, 3, image::FullGroup, false}, {"3", 4, 3, image::FullGroup, true},
        {"", 4, 0, image::Group, false},   {"0", 4, 0, image::Group, false},     {"12abc", 4, 0, image::Group, false},
        {"-2", 4, 0, image::Group, false},
    };
    for (const Case& c : cases) {
        CardFixture f;
        TreeNode* group = f.build.group(f.root, QStringLiteral("g"));
        // The members are built before the group is shown, so the member count read at show time
        // already includes them.
        for (int i = 0; i < c.members; ++i)
            f.build.client(group, QStringLiteral("m"));
        f.show(group);
        EXPECT_EQ(f.card.memberCount(), c.members);
        f.card.setField(CardEditor::MemberLimit, QString::fromUtf8(c.limitText));
        EXPECT_EQ(f.record(group).limit, c.limit) << c.limitText;
        EXPECT_EQ(group->image(), c.image) << c.limitText << " with " << c.members;
        EXPECT_EQ(f.card.memberCountOverLimit(), c.red) << c.limitText << " with " << c.members;
    }
}

// A name is offered only while the element still carries its placeholder. Before any field is
// filled nothing is offered; surname and first name then give "Петров Пётр " with a trailing
// space, and a real name is never replaced.
TEST(CardEditor, NamesFromTheCardOnlyReplacePlaceholders)
{
    CardFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("<Клиент...>"));
    f.show(client);
    EXPECT_FALSE(f.card.nameFromClientFields(QStringLiteral("<Клиент...>")));
    f.card.setField(1, QStringLiteral("Петров"));
    f.card.setField(2, QStringLiteral("Пётр"));
    EXPECT_EQ(f.card.nameFromClientFields(QStringLiteral("<Клиент...>")), QStringLiteral("Петров Пётр "));
    EXPECT_FALSE(f.card.nameFromClientFields(QStringLiteral("Петров")));

    // The group follows the same rule, using the full-name field alone.
    TreeNode* group = f.build.group(f.root, QStringLiteral("<Группа...>"));
    f.show(group);
    EXPECT_FALSE(f.card.nameFromGroupField(QStringLiteral("<Группа...>")));
    f.card.setField(CardEditor::GroupFullName, QStringLiteral("Отдел продаж"));
    EXPECT_EQ(f.card.nameFromGroupField(QStringLiteral("<Группа...>")), QStringLiteral("Отдел продаж"));
    EXPECT_FALSE(f.card.nameFromGroupField(QStringLiteral("Отдел")));
}

// An email field opens a mailto: address, and a site field opens an address whose host is the
// typed text. An empty field, or a field without a button, opens nothing, so exactly two addresses
// are recorded.
TEST(CardEditor, FieldButtonsOpenMailAndAddresses)
{
    CardFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("c"));
    f.show(client);
    f.card.setField(CardEditor::ClientEmail, QStringLiteral("ivan@example.ru"));
    f.card.setField(CardEditor::ClientSite, QStringLiteral("www.example.ru"));
    f.card.openFieldAddress(CardEditor::ClientEmail);
    f.card.openFieldAddress(CardEditor::ClientSite);
    f.card.openFieldAddress(CardEditor::WorkEmail); // empty: nothing
    f.card.openFieldAddress(1);                     // no button: nothing
    ASSERT_EQ(f.host.opened.size(), 2);
    EXPECT_EQ(f.host.opened[0].toString(), QStringLiteral("mailto:ivan@example.ru"));
    EXPECT_EQ(f.host.opened[1].host(), QStringLiteral("www.example.ru"));
}

// The parent path starts with the root's text and joins the ancestors with ':', a '/' inside a
// name splitting it too, so "Отдел/склад" gives ":Отдел:склад"; the root itself has no path.
TEST(CardEditor, PathAndNameLineHeight)
{
    CardFixture f;
    TreeNode* a = f.build.group(f.root, QStringLiteral("Отдел/склад"));
    TreeNode* b = f.build.client(a, QStringLiteral("b"));
    EXPECT_EQ(CardEditor::parentPath(f.root), QString());
    EXPECT_EQ(CardEditor::parentPath(b), f.root->text() + QStringLiteral(":Отдел:склад"));
    // With argument 10, one line gives 22, two lines give 44, a trailing CRLF counts as a second
    // line, and an empty name gives 0.
    EXPECT_EQ(CardEditor::nameLineHeight(QStringLiteral("one"), 10), 22);
    EXPECT_EQ(CardEditor::nameLineHeight(QStringLiteral("one\r\ntwo"), 10), 44);
    EXPECT_EQ(CardEditor::nameLineHeight(QStringLiteral("one\r\n"), 10), 44);
    EXPECT_EQ(CardEditor::nameLineHeight(QString(), 10), 0);
}

// Each break becomes one space: CRLF counts as a single break, a lone CR or LF as one each, and
// "\n\n" gives two spaces. Otherwise a stored break would shift every following field by a line.
TEST(CardEditor, AFieldValueNeverHoldsALineBreak)
{
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"Иванов\nПетров", "Иванов Петров"},
        {"Иванов\r\nПетров", "Иванов Петров"},
        {"Иванов\rПетров\n", "Иванов Петров "},
        {"\n\n", "  "},
        {"Иванов", "Иванов"},
    };
    for (const auto& c : cases) {
        CardFixture f;
        TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
        f.show(client);
        f.card.setField(CardEditor::FirstName, QStringLiteral("Иван"));
        // The code is captured once the first edit has registered the client, so the later checks
        // can prove the surname edit left it in place.
        const QString code = f.card.field(CardEditor::ClientCode);
        f.card.setField(CardEditor::Surname, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.card.field(CardEditor::Surname), QString::fromUtf8(c.stored)) << c.typed;

        // Shown again, every field is still on its own line.
        f.show(f.root);
        f.show(client);
        EXPECT_EQ(f.card.field(CardEditor::Surname), QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(f.card.field(CardEditor::FirstName), QStringLiteral("Иван")) << c.typed;
        EXPECT_EQ(f.card.field(CardEditor::ClientCode), code) << c.typed;
        // With no additional text the payload is exactly the 86 field lines, so no break leaked
        // into an extra line.
        EXPECT_EQ(CardEditor::payloadLines(*f.record(client).payload).size(), 86) << c.typed;
    }
}

// While a link target is being picked, the tree selection moves to the target but the card keeps
// showing the owner; field and name edits sent through the shown node must land on the owner only.
TEST(CardEditor, EditsGoToTheShownElementWhileATargetIsPicked)
{
    corvane::testing::WorkspaceFixture f;
    TreeNode* owner = f.build.client(f.root, QStringLiteral("Владелец"));
    TreeNode* target = f.build.client(f.root, QStringLiteral("Цель"));
    f.show(owner);
    f.ws.links().startLink(false);
    f.ws.links().pickTarget(target);
    ASSERT_EQ(f.tree.selected(), target);
    EXPECT_EQ(f.ws.card().shownNode(), owner);

    f.ws.card().setField(CardEditor::Surname, QStringLiteral("Иванов"));
    f.ws.editor().setNameFromNameLine(f.ws.card().shownNode(), QStringLiteral("Иванов И."));
    const Tos& ownerRecord = f.catalog.recordOf(owner);
    const Tos& targetRecord = f.catalog.recordOf(target);
    EXPECT_EQ(CardEditor::payloadLines(*ownerRecord.payload).value(CardEditor::Surname), QStringLiteral("Иванов"));
    EXPECT_EQ(ownerRecord.name, QStringLiteral("Иванов И."));
    EXPECT_EQ(owner->text(), QStringLiteral("Иванов И."));
    EXPECT_FALSE(targetRecord.payload) << "the target's card is untouched";
    EXPECT_EQ(targetRecord.name, QStringLiteral("Цель"));
    EXPECT_EQ(target->text(), QStringLiteral("Цель"));
}

// Removing the shown node clears the card's node, whether it is removed alone or inside a bulk
// update. The record index is captured before removal, so the test can confirm the edit left that
// table entry without a payload.
TEST(CardEditor, ACardWhoseNodeWasRemovedWritesNowhere)
{
    corvane::testing::WorkspaceFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
    TreeNode* other = f.build.client(f.root, QStringLiteral("Другой"));
    f.show(client);
    const int record = client->data();
    // Removed one by one and in a bulk change alike.
    f.tree.remove(client);
    EXPECT_EQ(f.ws.card().shownNode(), nullptr);
    f.ws.card().setField(CardEditor::Surname, QStringLiteral("x"));
    EXPECT_FALSE(f.catalog.table()[record].payload);

    f.show(other);
    f.tree.beginUpdate();
    f.tree.remove(other);
    f.tree.endUpdate();
    EXPECT_EQ(f.ws.card().shownNode(), nullptr);
    // This edit only runs the write path with no shown node after a bulk removal; nothing is
    // expected to be stored.
    f.ws.card().setField(CardEditor::Surname, QStringLiteral("x"));
}
