// The attachment window, headless: the panel each kind opens in (Panel9 for
// a letter this version does not know), the toolbar's navigation, moving and
// renaming, opening a file outside and taking the copy back, the save dialog
// with its overwrite menu, "Сохранить все" through the operations window's
// folder panel, and ending link picking by closing the window.
#include "attachment_window.h"
#include "cards/general_attachments.h"
#include "catalog/session.h"
#include "catalog_tree_model.h"
#include "main_window.h"
#include "operations_window.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/typing.h"
#include "support/wait.h"
#include "window_opacity.h"
#include "workspace.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::waitUntil;

namespace {

const char* const kPanels[] = {"Group1", "Im", "Group2", "Panel3", "Panel9"};

// Returns the marker text "<missing>" when the file cannot be opened, so a failed comparison
// prints that marker and not an empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE only works in a function returning void. On a failed open it records a fatal failure
// and returns before writing anything.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using corvane::testing::typeText;

// Each test starts from one client with six attachments, added in the order the list shows them:
// file, image, note, external link, link and an unknown kind 'X', on rows 0 to 5. It also has a
// department group that the link points at.
class AttachmentWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is activated and shown before the catalog is filled, and the client is
        // visited only at the end of SetUp.
        window.firstActivation({});
        window.show();
        corvane::testing::CatalogBuilder build(session.catalog());
        root = session.catalog().tree().firstRoot();
        department = build.group(root, QStringLiteral("Отдел продаж"));
        QStringList card(80);
        card[73] = QStringLiteral("ООО «Вектор», отдел продаж");
        build.record(department).payload = card.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
        client = build.client(root, QStringLiteral("Петров"));

        // A 12x8 blue PNG gives the image attachment real image bytes, so the Im panel gets a
        // non-null pixmap and the saved фото.png loads again.
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        picture.save(&png, "PNG");

        // The five-byte payload is what "Вложенный файл (5 байт)", the opened copy and every saved
        // file are compared with. The record's text ".xlsx" makes the outside file смета.xlsx.
        file = build.attach(client, kind::File, QStringLiteral("смета"), QByteArray("12345"));
        session.catalog().table()[file].text = QStringLiteral(".xlsx");
        const int image = build.attach(client, kind::Image, QStringLiteral("фото"), png.data());
        session.catalog().table()[image].text = QStringLiteral(".png");
        build.attach(client, kind::Note, QStringLiteral("Звонок"), QByteArray("Перезвонить\r\nв среду\r\n"));
        build.attach(client, kind::ExternalLink, QStringLiteral("Сайт"), QByteArray("https://example.org\r\n"));
        // The link stores the department record's id in refId, not a name, so the panel shows
        // whatever name the target has now.
        const int link = build.attach(client, kind::Link, QStringLiteral("Отдел"));
        session.catalog().table()[link].refId = build.record(department).id;
        // 'X' is no kind the code knows, so row 5 opens Panel9.
        build.attach(client, 'X', QStringLiteral("Из новой версии"));
        session.catalog().tree().setExpanded(root, true);
        // Visiting the client fills TreeView2 with the attachments in the order they were added.
        workspace.editor().visit(client);
    }

    // EXPECT_NE records a failure naming the missing child but does not stop the test.
    template <typename T> T* child(const char* name) const
    {
        T* found = form()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    AttachmentWindow* form() const { return window.attachmentWindow(); }
    // isVisibleTo is measured against the attachment window, so a panel hidden inside the form
    // reads false even while the form is shown.
    bool shown(const char* name) const { return child<QWidget>(name)->isVisibleTo(form()); }
    QString label(const char* name) const { return child<QLabel>(name)->text(); }
    QString memo(const char* name) const { return child<QPlainTextEdit>(name)->toPlainText(); }
    void click(const char* name) { child<QToolButton>(name)->click(); }
    QTreeView* list() const { return window.findChild<QTreeView*>(QStringLiteral("TreeView2")); }
    void open(int row)
    {
        // The list has just been filled: the click waits for the row to be laid out.
        const QModelIndex index = list()->model()->index(row, 0);
        // waitUntil keeps scrolling to the row until its centre lies inside the viewport. Only
        // then does the click at that point hit the row.
        ASSERT_TRUE(waitUntil([&] {
            list()->scrollTo(index);
            return list()->viewport()->rect().contains(list()->visualRect(index).center());
        }));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
    }
    // Looks the menu up by object name in the main window, then the action inside that menu.
    QAction* mainAction(const char* menu, const char* name)
    {
        return window.findChild<QMenu*>(QString::fromLatin1(menu))->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Answers the modal folder panel once it is up.
    void answerFolderPanel(const QString& folder, bool overwrite)
    {
        // A zero-delay timer runs once the caller's trigger or click has opened the modal panel
        // and its event loop is spinning. The label is read before the confirming click closes the
        // panel.
        QTimer::singleShot(0, &window, [this, folder, overwrite] {
            OperationsWindow* operations = window.operationsWindow();
            operations->findChild<QLineEdit*>(QStringLiteral("DirectoryEdit2"))->setText(folder);
            operations->findChild<QCheckBox*>(QStringLiteral("CheckBox7"))->setChecked(overwrite);
            folderText = operations->findChild<QLabel*>(QStringLiteral("StaticText28"))->text();
            operations->findChild<QToolButton*>(QStringLiteral("SpeedButton87"))->click();
        });
    }

    // The scripted host records what the code asks of the outside world: opened URLs, warnings,
    // information and error boxes, save dialogs. It answers save dialogs from the filesToSave
    // queue.
    corvane::testing::ScriptedHost host;
    Workspace workspace{host};
    Session& session = workspace.session();
    WindowOpacity opacity;
    MainWindow window{workspace, opacity};
    TreeNode* root = nullptr;
    TreeNode* department = nullptr;
    TreeNode* client = nullptr;
    // The table index of the file attachment, so tests can read its payload after taking a copy
    // back or saving.
    int file = 0;
    QString folderText;
    QTemporaryDir folder;
};

TEST_F(AttachmentWindowTest, EachKindOpensInItsOwnPanel)
{
    const struct
    {
        int row;
        const char* panel;
        const char* status;
        // Per-kind checks, run after the shared checks while that kind is shown.
        std::function<void()> check;
    } cases[] = {
        {0, "Group1", "Приложение-файл произвольной структуры",
         [&] {
             EXPECT_EQ(label("StaticText1"), QStringLiteral("смета"));
             EXPECT_EQ(label("StaticText2"), QStringLiteral("Вложенный файл (5 байт)"));
             EXPECT_EQ(label("StaticText3"), QStringLiteral("[xls]"));
             // The file panel is checked for a 75x75 icon. SpeedButton51 stays disabled until a
             // copy has been opened outside.
             EXPECT_EQ(child<QLabel>("Image2")->pixmap().size(), QSize(75, 75));
             EXPECT_TRUE(child<QToolButton>("SpeedButton28")->isEnabled());
             EXPECT_FALSE(child<QToolButton>("SpeedButton51")->isEnabled());
         }},
        {1, "Im", "Приложение-изображение",
         [&] {
             EXPECT_FALSE(child<QLabel>("Im")->pixmap().isNull());
             EXPECT_TRUE(child<QToolButton>("SpeedButton28")->isEnabled());
         }},
        {2, "Group2", "Приложение-примечание",
         [&] {
             // The stored CRLF payload shows with LF breaks and without the final break.
             EXPECT_EQ(memo("Memo3"), QStringLiteral("Перезвонить\nв среду"));
             EXPECT_EQ(label("StaticText5"), QStringLiteral("Примечание:"));
             // The note and the external link share Group2. They differ only in which buttons and
             // image are shown: SpeedButton20, SpeedButton48 and Image5 for a note, SpeedButton22
             // and Image4 for an external link.
             EXPECT_TRUE(shown("SpeedButton20"));
             EXPECT_TRUE(shown("SpeedButton48"));
             EXPECT_TRUE(shown("Image5"));
             EXPECT_FALSE(shown("SpeedButton22"));
             EXPECT_FALSE(shown("Image4"));
         }},
        {3, "Group2", "Приложение-внешняя ссылка",
         [&] {
             EXPECT_EQ(memo("Memo3"), QStringLiteral("https://example.org"));
             EXPECT_TRUE(shown("SpeedButton22"));
             EXPECT_TRUE(shown("Image4"));
             EXPECT_FALSE(shown("SpeedButton20"));
             EXPECT_FALSE(shown("SpeedButton48"));
         }},
        {4, "Panel3", "Приложение-ссылка",
         [&] {
             EXPECT_EQ(label("StaticText4"), QStringLiteral("Перейти на этот элемент?"));
             EXPECT_EQ(memo("Memo2"), QStringLiteral("ООО «Вектор», отдел продаж"));
             // The link takes its target's present name.
             EXPECT_EQ(memo("Memo1"), QStringLiteral("Отдел продаж"));
             EXPECT_TRUE(shown("SpeedButton25"));
             EXPECT_FALSE(shown("SpeedButton26"));
         }},
        {5, "Panel9", nullptr,
         [&] {
             EXPECT_EQ(label("StaticText12"),
                       QStringLiteral("Вложение создано \nдругой версией комплекса\nи не может быть показано"));
         }},
    };
    // Rows are opened one after another without closing the window, so each open must reset every
    // panel from the previous kind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        open(c.row);
        ASSERT_TRUE(form()->isVisible());
        for (const char* panel : kPanels)
            EXPECT_EQ(shown(panel), QByteArray(panel) == c.panel) << panel;
        // Label1 shows the 1-based position, for example row 0 shows "1. ".
        EXPECT_EQ(label("Label1"), QString::number(c.row + 1) + QStringLiteral(". "));
        // Panel9 has no status text to compare, so its case passes nullptr.
        if (c.status) {
            EXPECT_EQ(label("statusText"), QString::fromUtf8(c.status));
        }
        EXPECT_FALSE(shown("SpeedButton4")); // shown only by a later kind
        c.check();
    }
    // Panel9's "Отмена" closes the window.
    click("SpeedButton53");
    EXPECT_FALSE(form()->isVisible());
    // Showing every kind, the unknown one included, must raise no warning.
    EXPECT_TRUE(host.warnings.isEmpty());
}

// Escape is the shown panel's "Отмена": the window closes and an edit not
// confirmed with "Ok" is not kept.
TEST_F(AttachmentWindowTest, EscapeIsThePanelsCancel)
{
    // Escape is sent to Memo1, the name line, for every kind.
    for (const int row : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(row);
        open(row);
        ASSERT_TRUE(form()->isVisible());
        QTest::keyClick(child<QPlainTextEdit>("Memo1"), Qt::Key_Escape);
        EXPECT_FALSE(form()->isVisible());
    }

    open(2);
    auto* note = child<QPlainTextEdit>("Memo3");
    note->selectAll();
    // The note text is changed but not confirmed. After Escape the record must still hold the
    // original CRLF payload.
    typeText(note, QStringLiteral("Не звонить"));
    QTest::keyClick(note, Qt::Key_Escape);
    EXPECT_FALSE(form()->isVisible());
    // recordAt maps list row 2 to the record's table index.
    const Tos& record = session.catalog().table()[workspace.attachments().recordAt(2)];
    EXPECT_EQ(record.payload, QByteArray("Перезвонить\r\nв среду\r\n"));
}

TEST_F(AttachmentWindowTest, TheToolbarMovesThroughTheListAndRenames)
{
    open(0);
    // On the first row SpeedButton1 is disabled and SpeedButton2 moves to row 2. Paste,
    // SpeedButton8, is disabled while nothing has been copied.
    EXPECT_FALSE(child<QToolButton>("SpeedButton1")->isEnabled());
    EXPECT_TRUE(child<QToolButton>("SpeedButton2")->isEnabled());
    EXPECT_FALSE(child<QToolButton>("SpeedButton8")->isEnabled());
    click("SpeedButton2");
    EXPECT_EQ(label("Label1"), QStringLiteral("2. "));
    EXPECT_TRUE(shown("Im"));
    EXPECT_TRUE(child<QToolButton>("SpeedButton1")->isEnabled());

    // The name line renames the attachment and its list item at once.
    auto* name = child<QPlainTextEdit>("Memo1");
    name->selectAll();
    typeText(name, QStringLiteral("Фасад"));
    // The list item text is the number prefix followed by the new name.
    EXPECT_EQ(list()->model()->index(1, 0).data().toString(), QStringLiteral("2. Фасад"));

    // The down arrow moves it one place on; the number follows.
    click("UpDown1Down");
    EXPECT_EQ(label("Label1"), QStringLiteral("3. "));
    EXPECT_EQ(list()->model()->index(2, 0).data().toString(), QStringLiteral("3. Фасад"));
    // The list's current row follows the moved attachment.
    EXPECT_EQ(list()->currentIndex().row(), 2);

    // Copy enables paste; cut closes the window and leaves the list.
    click("SpeedButton7");
    EXPECT_TRUE(child<QToolButton>("SpeedButton8")->isEnabled());
    click("SpeedButton6");
    EXPECT_FALSE(form()->isVisible());
    // Cutting one of the six attachments leaves five rows.
    EXPECT_EQ(list()->model()->rowCount(), 5);
}

TEST_F(AttachmentWindowTest, AFileOpensOutsideAndIsTakenBackFromItsCopy)
{
    open(0);
    click("SpeedButton16");
    // The copy is handed to the host as a local-file URL named from the attachment name and the
    // record's ".xlsx" text.
    ASSERT_EQ(host.opened.size(), 1);
    const QString copy = host.opened.first().toLocalFile();
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("смета.xlsx"));
    EXPECT_EQ(readFile(copy), QByteArray("12345"));
    // The list item's image index is 6 while a copy is out, and 3 again after it is taken back.
    EXPECT_EQ(workspace.attachments().itemImage(0), 6);
    EXPECT_TRUE(child<QToolButton>("SpeedButton51")->isEnabled());

    // The outside copy grows from 5 to 7 bytes. Taking it back must replace the payload and update
    // the size label.
    writeFile(copy, "1234567");
    click("SpeedButton51");
    EXPECT_EQ(session.catalog().table()[file].payload, QByteArray("1234567"));
    EXPECT_EQ(host.informations, QStringList{GeneralAttachments::kCopyTaken});
    EXPECT_EQ(workspace.attachments().itemImage(0), 3);
    EXPECT_EQ(label("StaticText2"), QStringLiteral("Вложенный файл (7 байт)"));
    EXPECT_FALSE(child<QToolButton>("SpeedButton51")->isEnabled());
}

TEST_F(AttachmentWindowTest, SaveAsAsksBeforeReplacingAFile)
{
    const QString target = folder.filePath(QStringLiteral("смета.xlsx"));
    writeFile(target, "old");
    open(0);
    // The queued path is the host's answer to the save dialog.
    host.filesToSave.enqueue(target);
    click("SpeedButton4");
    ASSERT_FALSE(host.dialogs.isEmpty());
    // The dialog opens in the proposed folder joined with the attachment name. That folder must
    // exist on disk by then.
    EXPECT_EQ(host.dialogs.last().directory, QDir(AttachmentFiles::proposedFolder()).filePath(QStringLiteral("смета")));
    EXPECT_TRUE(QFileInfo(AttachmentFiles::proposedFolder()).isDir());
    auto* menu = form()->findChild<QMenu*>(QStringLiteral("PopupMenu2"));
    ASSERT_NE(menu, nullptr);
    // The target already exists, so the window raises PopupMenu2 instead of writing. Its disabled
    // MenuItem6 shows the path, and the file still holds "old".
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("MenuItem6"))->text(), target);
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("MenuItem6"))->isEnabled());
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("MenuItem10"))->isVisible());
    EXPECT_EQ(readFile(target), QByteArray("old"));

    // MenuItem9 leaves the file as it was. A second save answered with MenuItem8 replaces it with
    // the payload.
    menu->findChild<QAction*>(QStringLiteral("MenuItem9"))->trigger();
    EXPECT_EQ(readFile(target), QByteArray("old"));
    host.filesToSave.enqueue(target);
    click("SpeedButton4");
    menu->findChild<QAction*>(QStringLiteral("MenuItem8"))->trigger();
    EXPECT_EQ(readFile(target), QByteArray("12345"));
}

TEST_F(AttachmentWindowTest, SaveAllWritesEveryAttachmentThroughTheFolderPanel)
{
    const QDir out(folder.path());
    // A file already present under a saved attachment's name must survive, because the overwrite
    // switch is off.
    writeFile(out.filePath(QStringLiteral("Звонок.txt")), "kept");

    answerFolderPanel(QDir::toNativeSeparators(folder.path()), false);
    // The trigger blocks in the modal folder panel until the timer queued on the line above
    // confirms it.
    mainAction("PopupMenu2", "MenuItem19")->trigger();

    EXPECT_EQ(folderText, QStringLiteral("Будет выполнена выгрузка\nвсех вложений"));
    EXPECT_FALSE(window.operationsWindow()->isVisible());
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('\n').toStdString();
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("смета.xlsx"))), QByteArray("12345"));
    EXPECT_FALSE(QImage(out.filePath(QStringLiteral("фото.png"))).isNull());
    // The external link's payload is written as it is stored, CRLF included.
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("Сайт.txt"))), QByteArray("https://example.org\r\n"));
    // Text files are written in the single-byte code page.
    QStringEncoder codePage("windows-1251");
    const QByteArray vector = codePage.encode(QStringLiteral("Вектор"));
    EXPECT_TRUE(readFile(out.filePath(QStringLiteral("Отдел.txt"))).contains(vector));
    // The overwrite switch was off: the file that was there stays.
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("Звонок.txt"))), QByteArray("kept"));

    // "Сохранить" of the window writes the shown attachment alone, replacing.
    writeFile(out.filePath(QStringLiteral("смета.xlsx")), "old");
    open(0);
    answerFolderPanel(folder.path(), true);
    click("SpeedButton52");
    // Saving from the attachment window names the single attachment in the panel's label instead
    // of "всех вложений".
    EXPECT_EQ(folderText, QStringLiteral("Будет выполнена выгрузка\nсмета"));
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("смета.xlsx"))), QByteArray("12345"));

    // A folder that cannot be written to ends in the error box.
    answerFolderPanel(folder.filePath(QStringLiteral("нет/такой")), true);
    mainAction("PopupMenu2", "MenuItem19")->trigger();
    EXPECT_EQ(host.errors.size(), 1);
    EXPECT_FALSE(window.operationsWindow()->isVisible());
}

TEST_F(AttachmentWindowTest, ClosingTheWindowEndsLinkPicking)
{
    QTreeView* tree = window.findChild<QTreeView*>(QStringLiteral("TreeView1"));
    // MenuItem4 of PopupMenu1 starts link picking. The window opens on the link panel with its
    // prompt, and the catalog tree takes the picking colour.
    mainAction("PopupMenu1", "MenuItem4")->trigger();
    EXPECT_TRUE(form()->isVisible());
    EXPECT_TRUE(shown("SpeedButton26"));
    EXPECT_EQ(label("StaticText4"), QStringLiteral("Выберите элемент в оглавлении"));
    EXPECT_EQ(tree->palette().color(QPalette::Base), AttachmentWindowState::kPickingTreeColor);

    // Closing the form must stop picking and restore the tree's normal colour.
    form()->close();
    EXPECT_FALSE(workspace.attachmentWindow().linkPicking());
    EXPECT_EQ(tree->palette().color(QPalette::Base), AttachmentWindowState::kNormalTreeColor);

    // Clicks in the tree show elements again.
    tree->setCurrentIndex(window.treeModel()->indexOf(department));
    EXPECT_EQ(workspace.attachments().element(), department->data());
}

} // namespace
