// Attachments written as files: safe names, the contents per kind, the
// overwrite switch, "Сохранить все" and SaveAttachmentAs.
#include "cards/attachment_list.h"
#include "cards/link_attachment.h"
#include "exchange/attachment_files.h"
#include "platform/code_page.h"
#include "platform/regional.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"
#include "support/workspace_fixture.h"
#include "workspace.h"

#include "platform/error.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

// Workspace fixture with one client to attach to and a temporary folder that receives the files
// and is removed with the fixture.
struct FilesFixture : corvane::testing::WorkspaceFixture
{
    AttachmentFiles& files = ws.attachmentFiles();
    TreeNode* client = nullptr;
    QTemporaryDir folder;

    FilesFixture() { client = build.client(root, QStringLiteral("Клиент")); }
    // Sets the record's text as well; for file, image and pass kinds the tests pass the file
    // extension there.
    int attach(char kind, const QString& name, const QByteArray& payload, const QString& text = QString())
    {
        const int record = build.attach(client, kind, name, payload);
        catalog.table()[record].text = text;
        return record;
    }
    void show() { WorkspaceFixture::show(client); }
    // A missing file reads as "<missing>" so a comparison fails visibly instead of matching empty
    // content.
    QByteArray read(const QString& name) const
    {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Creates a file before a save so the overwrite switch can be tested; write errors are not
    // checked here.
    void put(const QString& name, const QByteArray& content) const
    {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    // Hidden files are listed too, so a name that begins with a dot still shows, and sorting by
    // name gives the tests a fixed order.
    QStringList written() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

// A real PNG, so the file read back can be decoded and its size and colour checked.
QByteArray pngBytes()
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(AttachmentFiles, FileNamesFromCatalogTextStayInTheirFolder)
{
    struct Case
    {
        const char* name;
        const char* safe;
    };
    // Slashes, backslashes, colons, angle brackets, quotes, pipes, wildcards, CR, LF and tab each
    // turn into one underscore; a name made only of dots turns each dot into an underscore; an
    // empty name becomes "Вложение"; dots and spaces inside a name are kept.
    const Case cases[] = {
        {"a/b", "a_b"},
        {"..", "__"},
        {".", "_"},
        {"", "Вложение"},
        {"con:", "con_"},
        {"<Клиент...>", "_Клиент..._"},
        {"..\\..\\win.ini", ".._.._win.ini"},
        {"строка\r\nвторая\tтаб", "строка__вторая_таб"},
        {"a*b?c\"d|e", "a_b_c_d_e"},
        {"Отчет 2012.v2", "Отчет 2012.v2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttachmentFiles::safeFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;
    // The second argument replaces the default name used for an empty one.
    EXPECT_EQ(AttachmentFiles::safeFileName(QString(), QStringLiteral("x")), QStringLiteral("x"));
    // A title that is a whole note is shortened to something a file system
    // takes, without cutting a character in half.
    const QString longName = AttachmentFiles::attachmentFileName(QString(400, QChar(0x0436)), QStringLiteral(".txt"));
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.endsWith(QStringLiteral("жж.txt")));
    // The suffix goes through the same rule: ".." gives "__", "/../x" gives "_.._x", and joined
    // they make "___.._x".
    EXPECT_EQ(AttachmentFiles::attachmentFileName(QStringLiteral(".."), QStringLiteral("/../x")),
              QStringLiteral("___.._x"));
}

TEST(AttachmentFiles, EachGeneralKindWritesItsFile)
{
    FilesFixture f;
    TreeNode* target = f.build.client(f.root, QStringLiteral("Цель"));
    // The link's file holds the target record's lines with the empty ones dropped, as the check
    // below shows.
    f.build.record(target).payload = QByteArray("\r\nИванов\r\n\r\nАнна\r\n");
    f.attach(kind::File, QStringLiteral("договор"), QByteArray("\x00\x01\xff", 3), QStringLiteral(".bin"));
    f.attach(kind::Image, QStringLiteral("фото"), pngBytes(), QStringLiteral(".png"));
    f.attach(kind::Note, QStringLiteral("Звонок"), QStringLiteral("Первая\r\nВторая\r\n").toUtf8());
    f.attach(kind::ExternalLink, QStringLiteral("Сайт"), QByteArray("https://example.ru\r\n"));
    f.catalog.table()[f.attach(kind::Link, QStringLiteral("Ссылка"), {})].refId = f.build.record(target).id;
    // A group inclusion whose refId matches no record writes nothing, so seven attachments give
    // six files.
    f.catalog.table()[f.attach(kind::GroupInclusion, QStringLiteral("Пропавшая"), {})].refId = 12345;
    const int event = f.attach(kind::Event, QStringLiteral("Событие"), QByteArray("позже\r\n"));
    // The event's date and time are stored as a regional value and come back as the date line of
    // its file.
    f.catalog.table()[event].value = Regional::toValue(QDateTime(QDate(2012, 3, 5), QTime(9, 30, 0)));
    f.show();
    f.files.prepareFolderSave(AttachmentFiles::FolderSave::All);
    EXPECT_EQ(f.files.folderSaveText(), QStringLiteral("Будет выполнена выгрузка\r\nвсех вложений"));
    f.files.setFolder(f.folder.path());
    std::vector<std::pair<int, int>> progress;
    // saveToFolder returns how many files it wrote and reports progress as position and maximum.
    EXPECT_EQ(f.files.saveToFolder([&](int position, int maximum) { progress.emplace_back(position, maximum); }), 6);

    EXPECT_EQ(f.written(),
              (QStringList{QStringLiteral("Звонок.txt"), QStringLiteral("Сайт.txt"), QStringLiteral("Событие.txt"),
                           QStringLiteral("Ссылка.txt"), QStringLiteral("договор.bin"), QStringLiteral("фото.png")}));
    // An event ends with an empty line and its date line.
    EXPECT_EQ(f.read(QStringLiteral("Событие.txt")),
              codepage::toWindows1251(QStringLiteral("позже\r\n\r\nДата события: 05.03.2012  Время:9:30:00\r\n")));
    EXPECT_EQ(f.read(QStringLiteral("договор.bin")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(f.read(QStringLiteral("Звонок.txt")), codepage::toWindows1251(QStringLiteral("Первая\r\nВторая\r\n")));
    EXPECT_EQ(f.read(QStringLiteral("Ссылка.txt")), codepage::toWindows1251(QStringLiteral("Иванов\r\nАнна\r\n")));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(f.read(QStringLiteral("фото.png")), "PNG"));
    EXPECT_EQ(picture.size(), QSize(4, 4));
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::blue));
    // Six files give eight progress calls, opening with (0, 100) and closing with (6, 6).
    ASSERT_EQ(progress.size(), 8u);
    EXPECT_EQ(progress.front(), std::make_pair(0, 100));
    EXPECT_EQ(progress.back(), std::make_pair(6, 6));
}

TEST(AttachmentFiles, WithoutOverwriteOnlyNewFilesAreWritten)
{
    FilesFixture f;
    f.attach(kind::Note, QStringLiteral("Звонок"), QByteArray("новое\r\n"));
    f.attach(kind::Note, QStringLiteral("Встреча"), QByteArray("новое\r\n"));
    f.put(QStringLiteral("Звонок.txt"), "старое");
    f.show();
    f.files.prepareFolderSave(AttachmentFiles::FolderSave::All);
    f.files.setFolder(f.folder.path());
    EXPECT_TRUE(f.files.overwrite()) << "ticked at first";
    f.files.setOverwrite(false);
    // With overwrite off, only the file not there before is written and counted.
    EXPECT_EQ(f.files.saveToFolder(), 1);
    EXPECT_EQ(f.read(QStringLiteral("Звонок.txt")), QByteArray("старое"));
    EXPECT_EQ(f.read(QStringLiteral("Встреча.txt")), codepage::toWindows1251(QStringLiteral("новое\r\n")));

    f.files.setOverwrite(true);
    f.list.select(0);
    // Selected mode saves only the list's selected attachment and names it in the prompt text.
    f.files.prepareFolderSave(AttachmentFiles::FolderSave::Selected);
    EXPECT_EQ(f.files.folderSaveText(), QStringLiteral("Будет выполнена выгрузка\r\nЗвонок"));
    EXPECT_EQ(f.files.saveToFolder(), 1);
    EXPECT_EQ(f.read(QStringLiteral("Звонок.txt")), codepage::toWindows1251(QStringLiteral("новое\r\n")));
}

// Within one "Сохранить все" a repeated name gets a number instead of one
// file replacing the other; files there before still follow the switch.
TEST(AttachmentFiles, RepeatedNamesInOneSaveGetNumbers)
{
    FilesFixture f;
    f.attach(kind::Note, QStringLiteral("Звонок"), QByteArray("первый\r\n"));
    f.attach(kind::Note, QStringLiteral("Звонок"), QByteArray("второй\r\n"));
    f.attach(kind::ExternalLink, QStringLiteral("Звонок"), QByteArray("третий\r\n"));
    f.attach(kind::File, QStringLiteral("скан"), QByteArray("a"), QStringLiteral(".pdf"));
    f.attach(kind::File, QStringLiteral("скан"), QByteArray("b"), QStringLiteral(".pdf"));
    f.show();
    f.files.prepareFolderSave(AttachmentFiles::FolderSave::All);
    f.files.setFolder(f.folder.path());
    EXPECT_EQ(f.files.saveToFolder(), 5);
    EXPECT_EQ(f.written(),
              (QStringList{QStringLiteral("Звонок (2).txt"), QStringLiteral("Звонок (3).txt"),
                           QStringLiteral("Звонок.txt"), QStringLiteral("скан (2).pdf"), QStringLiteral("скан.pdf")}));
    // The first of a repeated name keeps it plainly; later ones take (2), (3), whatever their
    // kind, once they share the .txt suffix.
    EXPECT_EQ(f.read(QStringLiteral("Звонок.txt")), codepage::toWindows1251(QStringLiteral("первый\r\n")));
    EXPECT_EQ(f.read(QStringLiteral("Звонок (3).txt")), codepage::toWindows1251(QStringLiteral("третий\r\n")));
    EXPECT_EQ(f.read(QStringLiteral("скан (2).pdf")), QByteArray("b"));

    // Saving again without overwrite: every file is there already.
    f.files.setOverwrite(false);
    f.put(QStringLiteral("Звонок (2).txt"), "старое");
    // A new save numbers the names from the start again, so all five are taken and nothing is
    // written.
    EXPECT_EQ(f.files.saveToFolder(), 0);
    EXPECT_EQ(f.read(QStringLiteral("Звонок (2).txt")), QByteArray("старое"));
}

TEST(AttachmentFiles, NamesThatPointElsewhereAreWrittenInsideTheFolder)
{
    FilesFixture f;
    f.attach(kind::Note, QStringLiteral("../../вне"), QByteArray("x\r\n"));
    // The extension text also points upward; it is cleaned like the name.
    f.attach(kind::File, QStringLiteral(".."), QByteArray("y"), QStringLiteral("/../../z"));
    f.attach(kind::Note, QString(), QByteArray("z\r\n"));
    f.show();
    f.files.prepareFolderSave(AttachmentFiles::FolderSave::All);
    f.files.setFolder(f.folder.path());
    EXPECT_EQ(f.files.saveToFolder(), 3);
    // All three land inside the folder: separators become underscores and the empty name gets the
    // default.
    EXPECT_EQ(f.written(), (QStringList{QStringLiteral(".._.._вне.txt"), QStringLiteral("___.._.._z"),
                                        QStringLiteral("Вложение.txt")}));
}

TEST(AttachmentFiles, SaveAsProposesTheNameAndAsksBeforeReplacing)
{
    FilesFixture f;
    // A name with characters a file system refuses, to check the name the dialog proposes.
    const int record = f.attach(kind::File, QStringLiteral("<Клиент...>"), QByteArray("data"), QStringLiteral(".pdf"));
    const QString target = f.folder.filePath(QStringLiteral("out.pdf"));

    // The scripted host returns this path from the next save dialog.
    f.host.filesToSave.enqueue(target);
    EXPECT_EQ(f.files.saveAttachmentAs(record), AttachmentFiles::SaveAsStatus::Written);
    ASSERT_EQ(f.host.dialogs.size(), 1);
    EXPECT_EQ(f.host.dialogs[0].title, QStringLiteral("Сохранение файла"));
    // The name in a folder that exists, not in whatever folder the program runs in.
    EXPECT_EQ(f.host.dialogs[0].directory,
              QDir(AttachmentFiles::proposedFolder()).filePath(QStringLiteral("Клиент...")));
    // The dialog's suffix comes without the leading dot.
    EXPECT_EQ(f.host.dialogs[0].defaultSuffix, QStringLiteral("pdf"));
    EXPECT_EQ(f.read(QStringLiteral("out.pdf")), QByteArray("data"));

    f.catalog.table()[record].payload = QByteArray("newer");
    f.host.filesToSave.enqueue(target);
    // The target exists, so nothing is written yet; the path waits until dropPending or
    // allowOverwrite.
    EXPECT_EQ(f.files.saveAttachmentAs(record), AttachmentFiles::SaveAsStatus::FileExists);
    EXPECT_EQ(f.files.pendingPath(), target);
    f.files.dropPending();
    EXPECT_EQ(f.read(QStringLiteral("out.pdf")), QByteArray("data"));

    f.host.filesToSave.enqueue(target);
    f.files.saveAttachmentAs(record);
    // allowOverwrite writes the waiting file and clears the pending path.
    f.files.allowOverwrite();
    EXPECT_EQ(f.read(QStringLiteral("out.pdf")), QByteArray("newer"));
    EXPECT_TRUE(f.files.pendingPath().isEmpty());

    // With no path queued the dialog gives nothing back, which counts as cancelled.
    EXPECT_EQ(f.files.saveAttachmentAs(record), AttachmentFiles::SaveAsStatus::Cancelled);
}

TEST(AttachmentFiles, SaveDialogsStartOnTheDesktopOrAtHome)
{
    const QString desktop = QDir::home().filePath(QStringLiteral("Desktop"));
    // Expects a home without a Desktop folder; the test then creates one and removes it again.
    ASSERT_FALSE(QFileInfo::exists(desktop));
    EXPECT_EQ(AttachmentFiles::proposedFolder(), QDir::homePath());
    ASSERT_TRUE(QDir().mkpath(desktop));
    // Canonical paths are compared so that a symlinked home still matches.
    EXPECT_EQ(QFileInfo(AttachmentFiles::proposedFolder()).canonicalFilePath(), QFileInfo(desktop).canonicalFilePath());
    QDir(desktop).removeRecursively();
}

TEST(AttachmentFiles, AFileThatCannotBeWrittenIsExplainedInRussian)
{
    FilesFixture f;
    const int record = f.attach(kind::File, QStringLiteral("отчет"), QByteArray("data"), QStringLiteral(".txt"));
    const QString missing = f.folder.filePath(QStringLiteral("нет такой папки"));
    try {
        // Writing into a folder that does not exist must throw Error rather than fail silently.
        f.files.writeAttachmentFile(record, missing, true);
        FAIL() << "a missing folder cannot be written into";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("папка не существует"))) << error.message().toStdString();
        // Three Latin letters in a row would betray a system message left untranslated.
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]{3,}"));
        // The reason after the path is ours, in Russian.
        const QString reason = error.message().section(QStringLiteral("\": "), -1);
        EXPECT_FALSE(latin.match(reason).hasMatch()) << error.message().toStdString();
    }
}

TEST(AttachmentFiles, PassesWriteTheirLinesAndThePhotoBesideAndAttributesTheirLines)
{
    FilesFixture f;
    ElectronicPass::Content content;
    content.code = QStringLiteral("42");
    content.identification = QStringLiteral("Анна");
    content.document = QStringLiteral("паспорт");
    content.photo = QByteArray("stored photo bytes, never decoded");
    f.attach(kind::Pass, QStringLiteral("Пропуск"), ElectronicPass::payload(content, true),
             QStringLiteral(".jpg"));
    f.attach(kind::Pass, QStringLiteral("Пропуск"), ElectronicPass::payload(content, true), QStringLiteral(".jpg"));
    // A pass made without its photo writes only its text file.
    f.attach(kind::Pass, QStringLiteral("Без фото"), ElectronicPass::payload(content, false));
    f.attach(kind::Attribute, QStringLiteral("Признак"),
             AssociativeAttribute::payload({QStringLiteral("Цвет"), QStringLiteral("Красный"), QString()}));
    f.show();
    f.files.prepareFolderSave(AttachmentFiles::FolderSave::All);
    f.files.setFolder(f.folder.path());
    // The count returned is not checked; the file names below are.
    f.files.saveToFolder();
    // Two passes of one name: each photo takes the next free number too.
    EXPECT_EQ(f.written(), (QStringList{QStringLiteral("Без фото.txt"), QStringLiteral("Признак.txt"),
                                        QStringLiteral("Пропуск (2).jpg"), QStringLiteral("Пропуск (2).txt"),
                                        QStringLiteral("Пропуск.jpg"), QStringLiteral("Пропуск.txt")}));
    // The photo file holds the stored bytes unchanged.
    EXPECT_EQ(f.read(QStringLiteral("Пропуск.jpg")), content.photo);
    const QByteArray lines = f.read(QStringLiteral("Пропуск.txt"));
    // The pass text is in Windows-1251 and begins with the identification line.
    EXPECT_TRUE(lines.startsWith(codepage::toWindows1251(QStringLiteral("Идентификация: Анна\r\n"))));
    EXPECT_TRUE(f.read(QStringLiteral("Признак.txt"))
                    .contains(codepage::toWindows1251(QStringLiteral("Красный"))));
}
