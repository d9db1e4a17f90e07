// Files, images, notes, external links, links and group inclusions: what
// they store, what the attachment window shows, alias nodes, the copy
// opened outside.
#include "cards/attachment_list.h"
#include "cards/attachment_window_state.h"
#include "cards/general_attachments.h"
#include "cards/link_attachment.h"
#include "catalog/images.h"
#include "platform/paths.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/workspace_fixture.h"
#include "workspace.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

// Test fixture that adds the workspace's general attachments and link attachment, plus a temporary
// folder for the files the scripted host hands out. Each test or case builds its own fixture, so
// no attachments, warnings or queued answers carry over between them.
struct KindsFixture : corvane::testing::WorkspaceFixture
{
    // Bound while the fixture is constructed; the base WorkspaceFixture is built first, so ws
    // already exists here.
    GeneralAttachments& general = ws.generalAttachments();
    LinkAttachment& links = ws.links();
    // QTemporaryDir deletes the folder and its files when the fixture is destroyed, so copies of
    // paths made with file() do not outlive the test.
    QTemporaryDir files;

    // Opens the attachment shown at a list row; rows count from 0 in list order, so row 0 is the
    // first attachment made for the element.
    void open(int row)
    {
        // The selection comes first because the window opens the attachment chosen in the list.
        list.select(row);
        window.openAttachment();
    }
    // Writes content to a file in the temporary folder and returns its full path for the host's
    // file dialog queue.
    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = files.filePath(name);
        QFile out(path);
        // Opening for writing creates the file even when content is empty, so the empty case still
        // attaches a real file of 0 bytes.
        out.open(QIODevice::WriteOnly);
        out.write(content);
        return path;
    }
    // Children of a node as "text~" for aliases.
    static QString children(const TreeNode* node)
    {
        QStringList texts;
        // Each child contributes its text, with a "~" appended when its image is an alias image.
        // For example, a group holding its member and an alias of Икс gives "Член Икс~".
        for (int i = 0; i < node->childCount(); ++i)
            texts << node->child(i)->text() +
                         (image::isAlias(node->child(i)->image()) ? QStringLiteral("~") : QString());
        // Joined with single spaces; a node with no children gives an empty string.
        return texts.join(QLatin1Char(' '));
    }
    // A group inclusion of owner in group, made by picking the group.
    void include(TreeNode* owner, TreeNode* group)
    {
        // The owner must be shown first, because the inclusion is made on the shown element.
        // startLink(true) starts a group inclusion, while the links test passes false for a plain
        // link.
        show(owner);
        links.startLink(true);
        links.pickTarget(group);
        links.createLink();
    }
};

// A 3 by 2 red PNG kept in memory; the image test checks that the decoded picture has exactly this
// size.
QByteArray pngBytes()
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(GeneralAttachments, AttachedFilesTakeNameAndExtensionFromTheFileName)
{
    // One attached file: the name given to the dialog, and the name and text the record is
    // expected to get.
    struct Case
    {
        const char* file;
        const char* name;
        const char* text;
    };
    // The name is split at the last dot: "отчет.2012.docx" gives name "отчет.2012" and text
    // ".docx". A name without a dot keeps the whole name and gets empty text.
    const Case cases[] = {
        {"отчет.2012.docx", "отчет.2012", ".docx"},
        {"README", "README", ""},
        {"пусто.bin", "пусто", ".bin"},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case, so each case expects exactly one attachment in the list.
        KindsFixture f;
        TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
        f.show(client);
        // Only the "пусто" case gets empty content, which checks that a zero-byte file attaches
        // and reports "(0 байт)".
        const QByteArray content =
            QString::fromUtf8(c.file).startsWith(QStringLiteral("пусто")) ? QByteArray() : "1234";
        // The scripted host answers the next file-open request with this list of paths.
        f.host.filesToOpen.enqueue({f.file(QString::fromUtf8(c.file), content)});
        f.general.attachFiles(kind::File);
        ASSERT_EQ(f.list.count(), 1) << c.file;
        const Tos& record = f.catalog.table()[f.list.recordAt(0)];
        EXPECT_EQ(record.kind, kind::File);
        EXPECT_EQ(record.name, QString::fromUtf8(c.name));
        EXPECT_EQ(record.text, QString::fromUtf8(c.text));
        EXPECT_EQ(record.payload, content);
        // 3 is the list image for an attached file; the copy test expects it again once the copy
        // is taken back.
        EXPECT_EQ(f.list.itemImage(0), 3);
        // The owner's record links through next to the new attachment, which makes it the head of
        // the owner's chain.
        EXPECT_EQ(f.catalog.table()[client->data()].next, f.list.recordAt(0));

        f.open(0);
        EXPECT_EQ(f.window.panel(), AttachmentPanel::File);
        // The size line counts payload bytes: "1234" gives "(4 байт)".
        EXPECT_EQ(f.window.fileSizeLine(), QStringLiteral("Вложенный файл (%1 байт)").arg(content.size()));
        EXPECT_TRUE(f.window.controls().openOutside);
        // Update stays off until a copy has been opened outside; see
        // ACopyOpenedOutsideIsTakenBack.
        EXPECT_FALSE(f.window.controls().updateFile);
    }
    // The label takes at most three characters after the dot and puts them in brackets: ".jpeg"
    // gives "[jpe]", and no extension gives "[]".
    EXPECT_EQ(GeneralAttachments::extensionLabel(QStringLiteral(".jpeg")), QStringLiteral("[jpe]"));
    EXPECT_EQ(GeneralAttachments::extensionLabel(QString()), QStringLiteral("[]"));
}

TEST(GeneralAttachments, AFileThatCannotBeReadIsWarnedAboutAndNotAttached)
{
    KindsFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
    f.show(client);
    f.catalog.clearModified();
    const QString missing = f.files.filePath(QStringLiteral("нет.png"));
    // Three paths: a file that does not exist, a real PNG and the folder itself. Only the PNG can
    // be read, so there are two warnings.
    f.host.filesToOpen.enqueue({missing, f.file(QStringLiteral("есть.png"), pngBytes()), f.files.path()});
    f.general.attachFiles(kind::Image);
    ASSERT_EQ(f.host.warnings.size(), 2) << "the missing file and the folder";
    EXPECT_TRUE(f.host.warnings.first().contains(QStringLiteral("нет.png")));
    EXPECT_TRUE(f.host.warnings.first().contains(QStringLiteral("не присоединен")));
    ASSERT_EQ(f.list.count(), 1);
    // List text is the item's number plus the name without its extension.
    EXPECT_EQ(f.list.itemText(0), QStringLiteral("1. есть"));
    EXPECT_EQ(f.list.itemImage(0), 4);

    // A second request with only the missing file attaches nothing, so the owner's chain still
    // holds just the picture.
    f.host.filesToOpen.enqueue({missing});
    f.general.attachFiles(kind::File);
    EXPECT_EQ(f.list.count(), 1);
    EXPECT_EQ(f.catalog.table().chainOf(client->data()).size(), 1u);
}

TEST(GeneralAttachments, ImagesShowTheirPictureOrFallBackToTheFilePanel)
{
    KindsFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
    // attach returns the record index; text holds the picture's format.
    f.catalog.table()[f.build.attach(client, kind::Image, QStringLiteral("фото"), pngBytes())].text =
        QStringLiteral(".png");
    // These bytes are not a PNG, so the second attachment cannot be decoded.
    f.catalog.table()[f.build.attach(client, kind::Image, QStringLiteral("битое"), QByteArray("not a picture"))].text =
        QStringLiteral(".png");
    f.show(client);
    f.open(0);
    EXPECT_EQ(f.window.panel(), AttachmentPanel::Image);
    EXPECT_EQ(f.window.picture().size(), QSize(3, 2));
    EXPECT_EQ(f.window.status(), QStringLiteral("Приложение-изображение"));
    // The undecodable picture falls back to the file panel instead of failing. As the last of two
    // attachments, it enables previous and disables next.
    f.window.next();
    EXPECT_EQ(f.window.panel(), AttachmentPanel::File);
    EXPECT_EQ(f.window.number(), QStringLiteral("2. "));
    EXPECT_TRUE(f.window.controls().previous);
    EXPECT_FALSE(f.window.controls().next);
}

TEST(GeneralAttachments, ACopyOpenedOutsideIsTakenBack)
{
    KindsFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
    // A name that contains parent-folder parts, used to check that the copy's file name cannot
    // climb out of the work folder.
    const int record = f.build.attach(client, kind::File, QStringLiteral("../../план"), QByteArray("old"));
    f.catalog.table()[record].text = QStringLiteral(".txt");
    f.show(client);
    f.open(0);
    // Cleared here, so the isModified check after the update shows that taking the copy back
    // marked a change.
    f.catalog.clearModified();
    // Writes the payload to a copy in the work folder and hands its URL to the host.
    f.general.openFileOutside();

    ASSERT_EQ(f.host.opened.size(), 1);
    const QString copy = f.host.opened.first().toLocalFile();
    const QString work = QFileInfo(paths::workFolder()).absoluteFilePath();
    EXPECT_TRUE(QFileInfo(copy).absoluteFilePath().startsWith(work))
        << "the name must not lead out of the work folder: " << copy.toStdString();
    // Each "/" in the name becomes "_" and the text is appended: "../../план" + ".txt" gives
    // ".._.._план.txt".
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral(".._.._план.txt"));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
    file.close();
    // While a copy is out, the list shows kOpenCopyImage and update is enabled.
    EXPECT_EQ(f.list.itemImage(0), AttachmentList::kOpenCopyImage);
    EXPECT_TRUE(f.window.controls().updateFile);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new content");
    file.close();
    // Reads the edited copy back into the payload, restores the file image 3 and reports
    // kCopyTaken. "new content" is 11 bytes.
    f.general.updateFileFromCopy();
    EXPECT_EQ(f.catalog.table()[record].payload, QByteArray("new content"));
    EXPECT_EQ(f.list.itemImage(0), 3);
    EXPECT_FALSE(f.window.controls().updateFile);
    EXPECT_EQ(f.window.fileSizeLine(), QStringLiteral("Вложенный файл (11 байт)"));
    EXPECT_EQ(f.host.informations, QStringList{GeneralAttachments::kCopyTaken});
    EXPECT_TRUE(f.catalog.isModified());

    // A copy that is gone cannot be taken back: the content stays, and the
    // message says where the copy was looked for.
    QFile::remove(copy);
    // With the copy deleted, the update only warns, naming the path with native separators, and
    // the payload keeps its last value.
    f.general.updateFileFromCopy();
    EXPECT_EQ(f.host.warnings, QStringList{GeneralAttachments::kCopyMissing.arg(QDir::toNativeSeparators(copy))});
    EXPECT_EQ(f.catalog.table()[record].payload, QByteArray("new content"));
}

TEST(GeneralAttachments, CopiesOfAttachmentsWithOneNameStayApart)
{
    KindsFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
    const int a = f.build.attach(client, kind::File, QStringLiteral("отчет"), QByteArray("отчет А"));
    const int b = f.build.attach(client, kind::File, QStringLiteral("отчет"), QByteArray("отчет Б"));
    // A duplicated branch keeps its ids: even one Id must not share a copy.
    const int c = f.build.attach(client, kind::File, QStringLiteral("отчет"), QByteArray("отчет В"));
    // Records a and c now share one id, as they would in a duplicated branch. Copies must still
    // differ, so they cannot be keyed by id alone.
    f.catalog.table()[c].id = f.catalog.table()[a].id;
    for (const int record : {a, b, c})
        f.catalog.table()[record].text = QStringLiteral(".txt");
    f.show(client);

    QStringList copies;
    // Opens each of the three same-named attachments outside in turn; each call adds one URL to
    // the host's opened list.
    for (int row = 0; row < 3; ++row) {
        f.open(row);
        f.general.openFileOutside();
        copies << f.host.opened.last().toLocalFile();
        // The outside program shows the file's own name.
        EXPECT_EQ(QFileInfo(copies.last()).fileName(), QStringLiteral("отчет.txt"));
    }
    // All three file names are "отчет.txt", yet the three paths are distinct, so the copies differ
    // by their folder.
    EXPECT_EQ(QSet<QString>(copies.begin(), copies.end()).size(), 3) << copies.join(QLatin1Char(' ')).toStdString();

    // Each copy is edited outside; "Обновить файл" on A takes A's copy only.
    for (int row = 0; row < 3; ++row) {
        QFile out(copies[row]);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray("правка ") + QByteArray::number(row));
    }
    const int records[] = {a, b, c};
    for (int row = 0; row < 3; ++row) {
        f.open(row);
        // The copy path is looked up by record index, so c gets its own copy even though it shares
        // a's id.
        EXPECT_EQ(f.general.openedCopyPath(records[row]), copies[row]);
        f.general.updateFileFromCopy();
        EXPECT_EQ(f.catalog.table()[records[row]].payload, QByteArray("правка ") + QByteArray::number(row)) << row;
    }
    // Every copy was found, so no warning was raised.
    EXPECT_TRUE(f.host.warnings.isEmpty());
}

TEST(GeneralAttachments, RenamingAnAttachmentIsAChange)
{
    KindsFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
    f.build.attach(client, kind::Note, QStringLiteral("Заметка"), QByteArray("текст\r\n"));
    f.build.attach(client, kind::File, QStringLiteral("файл"), QByteArray("x"));
    f.show(client);
    for (int row = 0; row < 2; ++row) {
        f.open(row);
        f.catalog.clearModified();
        // Showing it again renames nothing.
        f.window.setName(f.catalog.table()[f.list.recordAt(row)].name);
        EXPECT_FALSE(f.catalog.isModified()) << row;
        // editName is the user's edit; it must both rename the record and mark a change.
        f.window.editName(QStringLiteral("Новое имя"));
        EXPECT_EQ(f.catalog.table()[f.list.recordAt(row)].name, QStringLiteral("Новое имя"));
        EXPECT_TRUE(f.catalog.isModified()) << row;
        // The window is closed before the next row is opened.
        f.window.close();
    }
}

TEST(GeneralAttachments, NotesAndTheirTitles)
{
    KindsFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
    f.show(client);
    // A new note opens the window on the NewNote panel with the default title kNoteTitle, selected
    // whole so typing replaces it.
    f.general.newNote();
    EXPECT_TRUE(f.window.isOpen());
    EXPECT_EQ(f.window.panel(), AttachmentPanel::NewNote);
    EXPECT_EQ(f.window.name(), GeneralAttachments::kNoteTitle);
    EXPECT_TRUE(AttachmentWindowState::selectsWholeName(f.window.name()));
    f.window.setPanelText(QStringLiteral("позвонить\nв среду"));
    // Saved under the default title, the note takes its text as its name. Line breaks "\n" are
    // stored as "\r\n", and the payload also gets a trailing "\r\n".
    f.general.saveNote();
    EXPECT_FALSE(f.window.isOpen());
    ASSERT_EQ(f.list.count(), 1);
    const int note = f.list.recordAt(0);
    EXPECT_EQ(f.catalog.table()[note].name, QStringLiteral("позвонить\r\nв среду"));
    EXPECT_EQ(f.catalog.table()[note].payload, QByteArray("позвонить\r\nв среду\r\n"));

    f.general.newNote();
    f.window.setName(QStringLiteral("Звонок"));
    f.window.setPanelText(QStringLiteral("текст"));
    // confirm saves the new note as well, and a title given explicitly is kept as the name.
    f.general.confirm();
    EXPECT_EQ(f.list.itemText(1), QStringLiteral("2. Звонок"));

    // A listed note: the edited text is stored and counts as a change, and
    // so does a new title alone.
    f.open(0);
    EXPECT_EQ(f.window.panel(), AttachmentPanel::Note);
    EXPECT_EQ(f.window.panelText(), QStringLiteral("позвонить\nв среду"));
    f.catalog.clearModified();
    // On a listed note, setName renames the record at once and the list text follows.
    f.window.setName(QStringLiteral("Встреча"));
    EXPECT_EQ(f.catalog.table()[note].name, QStringLiteral("Встреча"));
    EXPECT_EQ(f.list.itemText(0), QStringLiteral("1. Встреча"));
    EXPECT_TRUE(f.catalog.isModified());
    f.catalog.clearModified();
    f.window.setPanelText(QStringLiteral("в четверг"));
    // Saving an open note replaces its payload ("в четверг" plus "\r\n") instead of adding a note,
    // so the count stays 2.
    f.general.saveNote();
    EXPECT_EQ(f.catalog.table()[note].payload, QByteArray("в четверг\r\n"));
    EXPECT_TRUE(f.catalog.isModified());
    EXPECT_EQ(f.list.count(), 2);
}

TEST(GeneralAttachments, ExternalLinksHandTheirAddressToTheShell)
{
    KindsFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
    f.show(client);
    // A new external link opens with kExternalLinkExample as its text and the browse control
    // enabled.
    f.general.newExternalLink();
    EXPECT_EQ(f.window.panelText(), GeneralAttachments::kExternalLinkExample);
    EXPECT_TRUE(f.window.controls().browse);
    f.host.filesToOpen.enqueue({QStringLiteral("/home/user/Документы/смета.ods")});
    // Browsing puts the chosen path into the panel; creating the link then uses that address as
    // its name. The list shows it with image 7.
    f.general.browseForAddress();
    EXPECT_EQ(f.window.panelText(), QStringLiteral("/home/user/Документы/смета.ods"));
    f.general.createExternalLink();
    ASSERT_EQ(f.list.count(), 1);
    EXPECT_EQ(f.catalog.table()[f.list.recordAt(0)].name, QStringLiteral("/home/user/Документы/смета.ods"));
    EXPECT_EQ(f.list.itemImage(0), 7);

    f.open(0);
    EXPECT_EQ(f.window.panel(), AttachmentPanel::ExternalLink);
    f.window.setPanelText(QStringLiteral("https://example.org/прайс?a=1"));
    // Following stores the edited address with a trailing "\r\n", opens its URL through the host
    // and closes the window.
    f.general.followExternalLink();
    ASSERT_EQ(f.host.opened.size(), 1);
    EXPECT_EQ(f.host.opened.first(), QUrl(QStringLiteral("https://example.org/прайс?a=1")));
    EXPECT_EQ(f.catalog.table()[f.list.recordAt(0)].payload, QByteArray("https://example.org/прайс?a=1\r\n"));
    EXPECT_FALSE(f.window.isOpen());

    // A local path becomes a file URL; spaces are kept in the path.
    EXPECT_EQ(GeneralAttachments::addressUrl(QStringLiteral("/tmp/a b.txt")),
              QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")));
    EXPECT_EQ(GeneralAttachments::addressUrl(QStringLiteral("www.example.ru\r\n")),
              QUrl(QStringLiteral("http://www.example.ru")));
    EXPECT_EQ(GeneralAttachments::addressUrl(QStringLiteral("mailto:a@example.ru")).scheme(), QStringLiteral("mailto"));
}

TEST(GeneralAttachments, KindsWithoutAViewerShowTheUnknownPanel)
{
    KindsFixture f;
    TreeNode* client = f.build.client(f.root, QStringLiteral("Клиент"));
    // Kinds '~' and 'Q' have no viewer of their own, so both show the Unknown panel, named
    // "Panel9". Cut stays enabled so the item can still be removed.
    f.build.attach(client, '~', QStringLiteral("неизвестное"));
    f.build.attach(client, 'Q', QStringLiteral("чужое"));
    f.show(client);
    for (int row : {0, 1}) {
        f.open(row);
        EXPECT_EQ(f.window.panel(), AttachmentPanel::Unknown);
        EXPECT_EQ(AttachmentWindowState::panelName(f.window.panel()), QStringLiteral("Panel9"));
        EXPECT_TRUE(f.window.controls().cut);
    }
}

TEST(GeneralAttachments, LinksFollowTheirTargetThroughTheHistory)
{
    KindsFixture f;
    TreeNode* a = f.build.client(f.root, QStringLiteral("А"));
    TreeNode* b = f.build.client(f.root, QStringLiteral("Б"));
    // Gives b a card payload, so the link preview has content to show.
    f.build.record(b).payload = corvane::testing::cardPayload(1);
    f.show(a);
    f.links.startLink(false);
    EXPECT_TRUE(f.window.linkPicking());
    EXPECT_EQ(f.window.panel(), AttachmentPanel::LinkPicking);
    // pickTarget returns true only while a pick is in progress; after createLink it returns false.
    EXPECT_TRUE(f.links.pickTarget(b));
    EXPECT_EQ(f.window.name(), QStringLiteral("Б"));
    EXPECT_EQ(f.window.preview(), LinkAttachment::cardPreview(f.build.record(b)));
    // The preview of this card payload is 72 characters long.
    EXPECT_EQ(f.window.preview().size(), 72);
    // Creating the link ends picking and selects the owner a again. The link stores b's id in
    // refId and shows image 5.
    f.links.createLink();
    EXPECT_FALSE(f.window.linkPicking());
    EXPECT_EQ(f.tree.selected(), a);
    ASSERT_EQ(f.list.count(), 1);
    EXPECT_EQ(f.list.itemImage(0), 5);
    EXPECT_EQ(f.catalog.table()[f.list.recordAt(0)].refId, f.build.record(b).id);
    EXPECT_FALSE(f.links.pickTarget(b)) << "no picking any more";

    // The target was renamed: the link takes the new name.
    f.build.record(b).name = QStringLiteral("Борис");
    f.open(0);
    EXPECT_EQ(f.window.panel(), AttachmentPanel::Link);
    EXPECT_EQ(f.list.itemText(0), QStringLiteral("1. Борис"));
    const int visits = f.ws.editor().history().size();
    // Following selects b, lists b's attachments, adds one entry to the editor history and closes
    // the window.
    f.links.followLink();
    EXPECT_EQ(f.tree.selected(), b);
    EXPECT_EQ(f.list.element(), b->data());
    EXPECT_EQ(f.ws.editor().history().size(), visits + 1);
    EXPECT_FALSE(f.window.isOpen());

    // The target is gone.
    f.show(a);
    // With the target gone, opening warns kMissingTarget and leaves the window closed; the link
    // itself stays listed.
    f.tree.remove(b);
    f.open(0);
    EXPECT_FALSE(f.window.isOpen());
    EXPECT_EQ(f.host.warnings, QStringList{LinkAttachment::kMissingTarget});
    EXPECT_EQ(f.list.count(), 1);
}

TEST(GeneralAttachments, CancellingAPickSelectsTheOwnerAgain)
{
    KindsFixture f;
    TreeNode* a = f.build.client(f.root, QStringLiteral("А"));
    f.show(a);
    f.links.startLink(true);
    // Picking moves the tree selection to the picked node.
    f.links.pickTarget(f.root);
    EXPECT_EQ(f.tree.selected(), f.root);
    // Closing during a pick cancels it: the owner is selected again and nothing is attached.
    f.window.close();
    EXPECT_FALSE(f.window.linkPicking());
    EXPECT_EQ(f.tree.selected(), a);
    EXPECT_EQ(f.list.count(), 0);
}

TEST(GeneralAttachments, GroupInclusionsKeepTheirAliasNodeAndTheGroupImage)
{
    KindsFixture f;
    TreeNode* group = f.build.group(f.root, QStringLiteral("Группа"));
    // With limit 2, the member plus the alias of Икс fill the group, which switches its image to
    // FullGroup.
    f.build.record(group).limit = 2;
    TreeNode* member = f.build.client(group, QStringLiteral("Член"));
    TreeNode* x = f.build.client(f.root, QStringLiteral("Икс"));
    // The inclusion adds an alias node for x under the group, carrying x's data and the
    // ClientAlias image, and leaves x selected.
    f.include(x, group);
    EXPECT_EQ(KindsFixture::children(group), QStringLiteral("Член Икс~"));
    EXPECT_EQ(group->child(1)->image(), image::ClientAlias);
    EXPECT_EQ(group->child(1)->data(), x->data());
    EXPECT_EQ(group->image(), image::FullGroup);
    EXPECT_EQ(f.tree.selected(), x);
    ASSERT_EQ(f.list.count(), 1);
    EXPECT_EQ(f.list.itemImage(0), image::GroupInclusion);

    f.list.select(0);
    // Cutting the inclusion removes the alias and returns the group to the Group image; pasting
    // puts both back.
    f.list.cut();
    EXPECT_EQ(KindsFixture::children(group), QStringLiteral("Член"));
    EXPECT_EQ(group->image(), image::Group);
    f.list.paste();
    EXPECT_EQ(KindsFixture::children(group), QStringLiteral("Член Икс~"));
    EXPECT_EQ(group->image(), image::FullGroup);

    // An element inside the group keeps its own node when its inclusion goes.
    f.include(member, group);
    EXPECT_EQ(KindsFixture::children(group), QStringLiteral("Член Икс~ Член~"));
    f.list.select(0);
    // Removing that inclusion drops only the alias; the member's own node stays and stays
    // selected.
    f.list.remove();
    EXPECT_EQ(KindsFixture::children(group), QStringLiteral("Член Икс~"));
    EXPECT_EQ(f.tree.selected(), member);
}

TEST(GeneralAttachments, RemovingTheSelectedAliasShowsItsGroup)
{
    KindsFixture f;
    TreeNode* group = f.build.group(f.root, QStringLiteral("Группа"));
    f.build.attach(group, kind::Note, QStringLiteral("о группе"));
    TreeNode* x = f.build.client(f.root, QStringLiteral("Икс"));
    f.build.attach(x, kind::Note, QStringLiteral("первое"));
    f.include(x, group);
    // The group had no children, so its first child is the alias made by the inclusion.
    TreeNode* alias = group->child(0);
    // The alias lists x's chain: the note "первое" at row 0 and the inclusion at row 1.
    f.show(alias);
    ASSERT_EQ(f.list.count(), 2);
    f.list.select(1);
    // Removing the inclusion deletes the alias node being shown, so the selection and the list
    // move to its group.
    f.list.remove();
    EXPECT_EQ(group->childCount(), 0);
    EXPECT_EQ(f.tree.selected(), group);
    EXPECT_EQ(f.list.element(), group->data());
    EXPECT_EQ(f.list.itemText(0), QStringLiteral("1. о группе"));
    // X's chain lost the inclusion all the same.
    EXPECT_EQ(f.catalog.table().chainOf(x->data()).size(), 1u);
}

TEST(GeneralAttachments, PastedInclusionGoesUnderTheLastNodeOfTheGroup)
{
    KindsFixture f;
    TreeNode* group = f.build.group(f.root, QStringLiteral("Группа"));
    TreeNode* other = f.build.group(f.root, QStringLiteral("Другая"));
    // The group also appears as an alias under Другая, so it has two nodes in the tree.
    TreeNode* groupAlias = f.build.alias(other, group);
    TreeNode* x = f.build.client(f.root, QStringLiteral("Икс"));
    f.include(x, group);
    EXPECT_EQ(KindsFixture::children(group), QStringLiteral("Икс~"));
    f.list.select(0);
    f.list.copy();
    TreeNode* y = f.build.client(f.root, QStringLiteral("Игрек"));
    f.show(y);
    // The inclusion pasted on y puts y's alias under the group's alias node in Другая, while the
    // group's own node keeps only Икс~.
    f.list.paste();
    EXPECT_EQ(KindsFixture::children(groupAlias), QStringLiteral("Игрек~"));
    EXPECT_EQ(KindsFixture::children(group), QStringLiteral("Икс~"));
}
