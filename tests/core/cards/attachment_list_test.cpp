// The attachment list: numbering, the chain behind it after every command,
// the selection after a delete, the attachment clipboard.
#include "cards/attachment_list.h"
#include "catalog/images.h"
#include "storage/catalog_stream.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/workspace_fixture.h"
#include "workspace.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

struct ListFixture : corvane::testing::WorkspaceFixture
{
    TreeNode* clientWith(const QString& name, const QStringList& notes)
    {
        TreeNode* node = build.client(root, name);
        for (const QString& note : notes)
            build.attach(node, kind::Note, note, note.toUtf8() + "\r\n");
        return node;
    }
    QString listed() const
    {
        QStringList texts;
        for (int row = 0; row < list.count(); ++row)
            texts << list.itemText(row);
        return texts.join(QLatin1Char('|'));
    }
    QString chain(const TreeNode* node) const
    {
        QStringList names;
        catalog.table().forEachInChain(node->data(), [&](int i) { names << catalog.table()[i].name; });
        return names.join(QLatin1Char(' '));
    }
    // The chain as a saved catalog holds it: written and read into another
    // catalog.
    QString savedChain() const
    {
        ScriptedHost otherHost;
        Catalog other(otherHost);
        readCatalogStream(other, writeCatalogStream(catalog, StreamRange::Tree));
        TreeNode* node = other.tree().firstRoot()->lastChild();
        QStringList names;
        other.table().forEachInChain(node->data(), [&](int i) { names << other.table()[i].name; });
        return names.join(QLatin1Char(' '));
    }
};

} // namespace

TEST(AttachmentList, ListsTheChainNumberedWithKindImages)
{
    ListFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
    f.build.attach(client, kind::File, QStringLiteral("договор"));
    f.build.attach(client, kind::GroupInclusion, QStringLiteral("группа"));
    f.build.attach(client, 'Q', QStringLiteral("чужое"));
    f.show(client);
    EXPECT_EQ(f.list.element(), client->data());
    EXPECT_EQ(f.listed(), QStringLiteral("1. договор|2. группа|3. чужое"));
    EXPECT_EQ(f.list.itemImage(0), 3);
    EXPECT_EQ(f.list.itemImage(1), image::GroupInclusion);
    EXPECT_EQ(f.list.itemImage(2), image::UnknownAttachment);
    EXPECT_EQ(f.list.selectedRow(), -1);
    EXPECT_FALSE(f.list.operationsEnabled());
}

TEST(AttachmentList, EveryCommandRelinksTheChainInListOrder)
{
    struct Case
    {
        const char* what;
        int row; // selected before the command
        void (AttachmentList::*command)();
        const char* expected;
    };
    const Case cases[] = {
        {"third to the start", 2, &AttachmentList::moveToFirst, "c a b"},
        {"second up", 1, &AttachmentList::moveUp, "b a c"},
        {"first down", 0, &AttachmentList::moveDown, "b a c"},
        {"first to the end", 0, &AttachmentList::moveToLast, "b c a"},
        {"first up: nothing", 0, &AttachmentList::moveUp, "a b c"},
        {"last down: nothing", 2, &AttachmentList::moveDown, "a b c"},
        {"delete the middle", 1, &AttachmentList::remove, "a c"},
        {"delete the last", 2, &AttachmentList::remove, "a b"},
        {"cut the first", 0, &AttachmentList::cut, "b c"},
        {"duplicate the first", 0, &AttachmentList::duplicate, "a b c a"},
        {"paste with an empty clipboard", 0, &AttachmentList::paste, "a b c"},
    };
    for (const Case& c : cases) {
        ListFixture f;
        TreeNode* client = f.clientWith(QStringLiteral("Клиент"), {"a", "b", "c"});
        f.show(client);
        f.list.select(c.row);
        (f.list.*c.command)();
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(f.chain(client), expected) << c.what;
        EXPECT_EQ(f.savedChain(), expected) << c.what;
        QStringList numbered;
        const QStringList names = expected.split(QLatin1Char(' '));
        for (int i = 0; i < names.size(); ++i)
            numbered << QStringLiteral("%1. %2").arg(i + 1).arg(names[i]);
        EXPECT_EQ(f.listed(), numbered.join(QLatin1Char('|'))) << c.what;
    }
}

TEST(AttachmentList, MovesKeepTheMovedItemSelected)
{
    ListFixture f;
    TreeNode* client = f.clientWith(QStringLiteral("Клиент"), {"a", "b", "c"});
    f.show(client);
    QSignalSpy moved(&f.list, &AttachmentList::moved);
    f.list.select(2);
    f.list.moveToFirst();
    EXPECT_EQ(f.listed(), QStringLiteral("1. c|2. a|3. b"));
    EXPECT_EQ(f.list.selectedRow(), 0);
    f.list.moveDown();
    EXPECT_EQ(f.list.selectedRow(), 1);
    EXPECT_EQ(f.list.itemText(1), QStringLiteral("2. c"));
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.at(1).at(0).toInt(), 1);
}

TEST(AttachmentList, DeleteKeepsTheSelectionInPlace)
{
    struct Case
    {
        QStringList notes;
        int row;
        int selectedAfter;
        const char* selectedName;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, 2, 1, "b"}, // the last: the new last one
        {{"a", "b", "c"}, 1, 1, "c"}, // the middle: the one taking its place
        {{"a", "b", "c"}, 0, 0, "b"}, {{"a", "b"}, 1, 0, "a"}, {{"a"}, 0, -1, ""}, // a single item: nothing selected
    };
    for (const Case& c : cases) {
        ListFixture f;
        TreeNode* client = f.clientWith(QStringLiteral("Клиент"), c.notes);
        f.show(client);
        f.catalog.clearModified();
        f.list.select(c.row);
        const int deleted = f.list.selectedRecord();
        QSignalSpy removed(&f.list, &AttachmentList::attachmentRemoved);
        f.list.remove();
        EXPECT_EQ(f.list.selectedRow(), c.selectedAfter) << c.row;
        if (c.selectedAfter >= 0) {
            EXPECT_EQ(f.catalog.table()[f.list.selectedRecord()].name, QString::fromUtf8(c.selectedName));
        }
        EXPECT_EQ(f.catalog.table()[deleted].kind, kind::Deleted);
        EXPECT_TRUE(f.catalog.isModified());
        EXPECT_EQ(removed.count(), 1);
    }
}

TEST(AttachmentList, CutOnOneElementAndPasteOnAnotherMovesTheAttachment)
{
    ListFixture f;
    TreeNode* a = f.clientWith(QStringLiteral("A"), {"x", "y"});
    TreeNode* b = f.clientWith(QStringLiteral("B"), {"z"});
    f.show(a);
    f.catalog.clearModified();
    f.list.select(0);
    const int cut = f.list.selectedRecord();
    f.list.cut();
    EXPECT_EQ(f.chain(a), QStringLiteral("y"));
    EXPECT_FALSE(f.catalog.isModified()) << "a cut alone changes nothing that could be lost";
    EXPECT_EQ(f.list.clipboard(), cut);

    f.show(b);
    f.list.paste();
    f.list.paste();
    EXPECT_EQ(f.chain(b), QStringLiteral("z x x"));
    EXPECT_EQ(f.list.selectedRow(), 2);
    EXPECT_TRUE(f.catalog.isModified());
    const int first = f.list.recordAt(1);
    const int second = f.list.recordAt(2);
    EXPECT_NE(first, cut);
    EXPECT_NE(first, second);
    EXPECT_NE(f.catalog.table()[first].id, f.catalog.table()[second].id);
    EXPECT_EQ(f.catalog.table()[first].payload, QByteArray("x\r\n"));
    // The copies own their bytes.
    f.catalog.table()[first].payload->append("more");
    EXPECT_EQ(f.catalog.table()[second].payload, QByteArray("x\r\n"));
    EXPECT_EQ(f.savedChain(), QStringLiteral("z x x"));
}

TEST(AttachmentList, DuplicateLeavesTheClipboardAsItWas)
{
    ListFixture f;
    TreeNode* client = f.clientWith(QStringLiteral("Клиент"), {"a", "b"});
    f.show(client);
    f.list.select(0);
    f.list.copy();
    const int copied = f.list.clipboard();
    f.list.select(1);
    QSignalSpy clipboard(&f.list, &AttachmentList::clipboardChanged);
    f.list.duplicate();
    EXPECT_EQ(f.chain(client), QStringLiteral("a b b"));
    EXPECT_EQ(f.list.clipboard(), copied);
    EXPECT_EQ(clipboard.count(), 0);
    EXPECT_EQ(f.list.selectedRow(), 2);
}

TEST(AttachmentList, PasteEntryAppearsOnlyAfterCopyOrCut)
{
    ListFixture f;
    TreeNode* client = f.clientWith(QStringLiteral("Клиент"), {"a"});
    f.show(client);
    EXPECT_FALSE(f.list.canPaste());
    QSignalSpy clipboard(&f.list, &AttachmentList::clipboardChanged);
    f.list.copy(); // nothing selected: nothing copied
    EXPECT_FALSE(f.list.canPaste());
    f.list.select(0);
    f.list.copy();
    EXPECT_TRUE(f.list.canPaste());
    ASSERT_EQ(clipboard.count(), 1);
    EXPECT_TRUE(clipboard.at(0).at(0).toBool());
    // It survives showing another element.
    f.show(f.root);
    EXPECT_TRUE(f.list.canPaste());
}

TEST(AttachmentList, AClipboardWhoseAttachmentIsGonePastesNothing)
{
    ListFixture f;
    TreeNode* client = f.clientWith(QStringLiteral("Клиент"), {"a", "b"});
    f.show(client);
    f.list.select(0);
    f.list.copy();
    f.list.remove();
    EXPECT_TRUE(f.list.canPaste());
    f.list.paste();
    EXPECT_EQ(f.chain(client), QStringLiteral("b"));

    // After a new catalog the index names another record.
    f.list.select(0);
    f.list.copy();
    f.ws.session().newEmptyCatalog();
    f.list.paste();
    EXPECT_EQ(f.list.count(), 0);
    EXPECT_EQ(f.catalog.table().chainOf(f.list.element()).size(), 0u);
}

TEST(AttachmentList, AnEmptyListShowsOnlyTheSingleButton)
{
    ListFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
    f.show(client);
    EXPECT_TRUE(f.list.singleButtonVisible());
    EXPECT_FALSE(f.list.listVisible());
    f.ws.generalAttachments().newNote();
    f.ws.attachmentWindow().setPanelText(QStringLiteral("текст"));
    QSignalSpy area(&f.list, &AttachmentList::areaChanged);
    f.ws.generalAttachments().saveNote();
    EXPECT_TRUE(f.list.listVisible());
    EXPECT_FALSE(f.list.singleButtonVisible());
    EXPECT_GE(area.count(), 1);
    EXPECT_EQ(f.list.selectedRow(), 0);
    EXPECT_EQ(f.chain(client), QStringLiteral("текст"));
}
