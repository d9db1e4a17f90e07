// HTML reports and the block diagram: golden pages of a small catalog, the
// card's rows, attachment sections, and what a hostile or unusual catalog
// must not do to the page (markup, file names, names taken twice,
// characters outside the code page, a failed write).
#include "cards/card_editor.h"
#include "catalog/catalog.h"
#include "control/parameter_attachment.h"
#include "control/planned_work.h"
#include "exchange/block_diagram.h"
#include "exchange/html_report.h"
#include "exchange/html_text.h"
#include "exchange/report_lines.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/regional.h"
#include "support/catalog_fixture.h"
#include "support/scripted_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::CatalogBuilder;
using corvane::testing::ScriptedHost;

namespace {

QByteArray card(const std::map<int, QString>& fields, const QStringList& memo = {})
{
    QStringList lines(86);
    for (const auto& [number, value] : fields)
        lines[number] = value;
    lines << memo;
    return CardEditor::joinLines(lines);
}

// A file that cannot be opened reads as the text "<missing>". That makes a comparison with any
// expected content fail, including an expected empty file, instead of passing quietly.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Pages are written in Windows-1251, so they are decoded before any text check.
QString pageText(const QString& path)
{
    return codepage::fromWindows1251(readFile(path));
}

// A department with a card, a client with three card values and every kind
// of attachment, and a branch below it:
//   Отдел продаж
//     Иванов Иван        (client, attachments)
//     Филиал             (group)
//       Петров Пётр      (client, card)
//     Сидорова Анна      (client, no card)
struct ReportFixture : ::testing::Test
{
    // The scripted host records every page the code asks it to open in host.opened, so the tests
    // can check that nothing was opened.
    ScriptedHost host;
    Catalog catalog{host};
    CatalogBuilder build{catalog};
    // Every page and its attachment folder go into this temporary folder, which is removed with
    // the fixture.
    QTemporaryDir folder;
    TreeNode* department = nullptr;
    TreeNode* ivanov = nullptr;
    TreeNode* branch = nullptr;
    TreeNode* petrov = nullptr;
    TreeNode* sidorova = nullptr;

    ReportFixture()
    {
        department = build.group(nullptr, QStringLiteral("Отдел продаж"));
        build.record(department).payload = card({{1, QStringLiteral("не показывается у группы")},
                                                 {73, QStringLiteral("Отдел продаж и сбыта")},
                                                 {81, QStringLiteral("+7 495 000-00-00")}});
        ivanov = build.client(department, QStringLiteral("Иванов Иван"));
        build.record(ivanov).payload = card({{1, QStringLiteral("Иванов")},
                                             {7, QStringLiteral("+7 900 123-45-67")},
                                             {10, QStringLiteral("ivanov@mail.ru")},
                                             {81, QStringLiteral("не показывается у клиента")}});
        branch = build.group(department, QStringLiteral("Филиал"));
        petrov = build.client(branch, QStringLiteral("Петров Пётр"));
        // This id is the target of the "Коллега" link in attachEveryKind. The lost link there
        // points to 999999, an id that no fixture record is given.
        build.record(petrov).id = 4242;
        build.record(petrov).payload = card({{1, QStringLiteral("Петров")}, {22, QStringLiteral("Казань")}});
        sidorova = build.client(department, QStringLiteral("Сидорова Анна"));
    }

    // build.attach returns the attachment's index in the catalog table. The text is set
    // afterwards. For files and images it holds the extension that the written file gets.
    int attach(TreeNode* node, char kind, const QString& name, const QByteArray& payload,
               const QString& text = QString())
    {
        const int index = build.attach(node, kind, name, payload);
        catalog.table()[index].text = text;
        return index;
    }

    // Adds one attachment of every kind to Иванов, including a link with no target and a deleted
    // attachment. The golden pages are made from exactly this set, so any change here must be
    // followed by regenerating them.
    void attachEveryKind()
    {
        attach(ivanov, kind::File, QStringLiteral("Договор"), "%PDF-1.4", QStringLiteral(".pdf"));
        attach(ivanov, kind::Image, QStringLiteral("Фото"), "PNG", QStringLiteral(".png"));
        attach(ivanov, kind::Note, QStringLiteral("Заметка"), "Первая строка\r\nИванов <ivanov@mail.ru>\r\n");
        attach(ivanov, kind::ExternalLink, QStringLiteral("Сайт"), "example.ru");
        attach(ivanov, kind::ExternalLink, QStringLiteral("Почта"), "mailto:ivanov@mail.ru");
        const int link = attach(ivanov, kind::Link, QStringLiteral("Коллега"), QByteArray());
        catalog.table()[link].refId = 4242;
        const int lost = attach(ivanov, kind::Link, QStringLiteral("Потерянная ссылка"), QByteArray());
        catalog.table()[lost].refId = 999999;
        const int event = attach(ivanov, kind::Event, QStringLiteral("Встреча"), "Обсудить договор\r\n");
        catalog.table()[event].value = Regional::toValue(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0)));
        attach(ivanov, kind::Parameter, QStringLiteral("Давление"),
               ParameterAttachment::payload(
                   {QStringLiteral("120"), QStringLiteral("90"), QStringLiteral("140"), QString(), QString()}));
        attach(ivanov, kind::Work, QStringLiteral("Ремонт"),
               PlannedWork::payload({0, QStringLiteral("01.02.2024"), QStringLiteral("10.02.2024"),
                                     QStringLiteral("Заменить окна"), QString()}));
        attach(ivanov, kind::Deleted, QStringLiteral("Удаленное"), "ничего");
    }

    // The default name matches the page written with attachments and no branch. The attachment
    // folder is derived from this name: report_5.htm gives report_5_htm_files.
    QString path(const QString& name = QStringLiteral("report_5.htm")) const { return folder.filePath(name); }
    QString write(const HtmlReport::Options& options, const TreeNode* node = nullptr)
    {
        // A null node means the whole department.
        HtmlReport::write(catalog, node ? node : department, options, path());
        return pageText(path());
    }
};

// One golden page. branch and attachments become the report options. diagram switches to the block
// diagram, and groupsOnly is used only for the diagram.
struct GoldenCase
{
    const char* golden;
    bool branch;
    bool attachments;
    bool diagram;
    bool groupsOnly;
};

class GoldenPages : public ReportFixture, public ::testing::WithParamInterface<GoldenCase>
{
};

// The pages are compared line by line against files read in the code page;
// a mismatch names the first line that differs.
TEST_P(GoldenPages, MatchTheReferencePage)
{
    const GoldenCase& c = GetParam();
    attachEveryKind();
    // The page is written under the golden file's own name. Names derived from it, such as the
    // attachment folder, then match the names inside the reference.
    const QString page = path(QString::fromLatin1(c.golden));
    if (c.diagram) {
        BlockDiagram::Options options;
        options.name = BlockDiagram::defaultName(catalog.recordOf(department));
        options.groupsOnly = c.groupsOnly;
        BlockDiagram::write(catalog, department, options, page);
    } else {
        HtmlReport::write(catalog, department, {c.branch, c.attachments}, page);
    }
    const QByteArray actual = readFile(page);
    // CORVANE_TEST_DATA is a string literal supplied at build time, joined to the literal by
    // concatenation.
    const QString golden = QStringLiteral(CORVANE_TEST_DATA "/report/") + QLatin1String(c.golden);
    // CORVANE_UPDATE_GOLDEN=1 writes the pages as the new reference, to be reviewed before committing.
    if (qEnvironmentVariableIsSet("CORVANE_UPDATE_GOLDEN")) {
        // QFile::copy does not overwrite an existing file, so the old reference is removed first.
        QFile::remove(golden);
        QFile::copy(page, golden);
    }
    const QByteArray expected = readFile(golden);
    // Lines end in "\r\n". Splitting on '\n' leaves the '\r' in each piece, so line endings are
    // compared as well.
    const QList<QByteArray> actualLines = actual.split('\n');
    const QList<QByteArray> expectedLines = expected.split('\n');
    // Only the common lines are compared here, and ASSERT stops at the first difference. The size
    // check after the loop catches lines that are missing or extra at the end.
    for (qsizetype i = 0; i < std::min(actualLines.size(), expectedLines.size()); ++i) {
        ASSERT_EQ(codepage::fromWindows1251(actualLines[i]), codepage::fromWindows1251(expectedLines[i]))
            << c.golden << " line " << i + 1;
    }
    EXPECT_EQ(actualLines.size(), expectedLines.size()) << c.golden;
}

// Covers all four combinations of branch and attachments for the report, and the diagram with and
// without groupsOnly.
INSTANTIATE_TEST_SUITE_P(Reports, GoldenPages,
                         ::testing::Values(GoldenCase{"report_15.htm", false, false, false, false},
                                           GoldenCase{"report_17.htm", true, false, false, false},
                                           GoldenCase{"report_5.htm", false, true, false, false},
                                           GoldenCase{"report_7.htm", true, true, false, false},
                                           GoldenCase{"report_27.htm", false, false, true, false},
                                           GoldenCase{"groups_27.htm", false, false, true, true}));

TEST(CardRows, ShowTheFilledFieldsOfTheElementsOwnCard)
{
    QStringList lines(86);
    lines[1] = QStringLiteral("Иванов");
    lines[10] = QStringLiteral("a@b.ru");
    lines[72] = QStringLiteral("последнее поле клиента");
    lines[73] = QStringLiteral("Группа");
    lines[85] = QStringLiteral("site.ru");
    const auto client = HtmlReport::cardRows(lines, kind::Client);
    ASSERT_EQ(client.size(), 3);
    EXPECT_EQ(client[0], std::make_pair(QStringLiteral("Фамилия"), QStringLiteral("Иванов")));
    EXPECT_EQ(client[1].first, QStringLiteral("Электронная почта"));
    EXPECT_EQ(client[2].second, QStringLiteral("последнее поле клиента"));
    const auto group = HtmlReport::cardRows(lines, kind::Group);
    ASSERT_EQ(group.size(), 2);
    EXPECT_EQ(group[0].first, QStringLiteral("Полное наименование группы"));
    EXPECT_EQ(group[1], std::make_pair(QStringLiteral("Интернет-сайт"), QStringLiteral("site.ru")));
    // A short card counts its missing lines as empty.
    EXPECT_EQ(HtmlReport::cardRows(lines.mid(0, 5), kind::Group).size(), 0);
    EXPECT_EQ(HtmlReport::cardRows({}, kind::Client).size(), 0);
}

// The name, the card values, the note name and text, and link targets all pass through escaping. A
// javascript: target is written as an empty href rather than escaped.
TEST_F(ReportFixture, CatalogTextNeverBecomesMarkup)
{
    const QString hostile = QStringLiteral("<img src=x onerror=alert(1)>");
    build.record(ivanov).name = hostile;
    build.record(ivanov).payload =
        card({{1, QStringLiteral("<script>alert(2)</script>")}, {2, QStringLiteral("A & B \"C\"")}});
    attach(ivanov, kind::Note, QStringLiteral("<b>Заметка</b>"), "Иванов <ivanov@mail.ru>");
    attach(ivanov, kind::ExternalLink, QStringLiteral("Сайт"), "javascript:alert(3)");
    attach(ivanov, kind::ExternalLink, QStringLiteral("Поиск"), "http://x.ru/?a=1&b=\"2\"");
    const QString page = write({true, true});
    EXPECT_FALSE(page.contains(QStringLiteral("<img src=x")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(page.contains(QStringLiteral("javascript:")));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>Заметка")));
    EXPECT_TRUE(page.contains(QStringLiteral("1.  &lt;img src=x onerror=alert(1)&gt; </h2>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<TD>&lt;script&gt;alert(2)&lt;/script&gt;</TD>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<TD>A &amp; B &quot;C&quot;</TD>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<br> Иванов &lt;ivanov@mail.ru&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"\"> Открыть </a> ")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"http://x.ru/?a=1&amp;b=&quot;2&quot;\"> Открыть </a> ")));
}

// Attachment names become file names inside the report's folder. '/' and '?' are replaced by '_',
// while '#' is kept. A second "Паспорт" is numbered " (2)" before its extension, even though its
// extension differs only in case, and the extension keeps its own case.
TEST_F(ReportFixture, AttachmentFilesStayInsideTheFolderUnderNamesOfTheirOwn)
{
    const TreeNode* other = sidorova;
    attach(ivanov, kind::Image, QStringLiteral("Паспорт"), "first", QStringLiteral(".jpg"));
    attach(ivanov, kind::File, QStringLiteral("../../outside"), "escape", QStringLiteral(".txt"));
    attach(ivanov, kind::File, QStringLiteral("Договор #1?"), "hash", QStringLiteral(".pdf"));
    attach(const_cast<TreeNode*>(other), kind::Image, QStringLiteral("Паспорт"), "second", QStringLiteral(".JPG"));
    // A link attachment gets a page of its own, named after the attachment plus ".htm". Here that
    // gives "Паспорт.jpg.htm", which does not clash with the image file "Паспорт.jpg".
    attach(const_cast<TreeNode*>(other), kind::Link, QStringLiteral("Паспорт.jpg"), QByteArray());
    const QString page = write({true, true});
    const QDir files(folder.filePath(QStringLiteral("report_5_htm_files")));
    EXPECT_EQ(readFile(files.filePath(QStringLiteral("Паспорт.jpg"))), "first");
    EXPECT_EQ(readFile(files.filePath(QStringLiteral("Паспорт (2).JPG"))), "second");
    EXPECT_EQ(readFile(files.filePath(QStringLiteral(".._.._outside.txt"))), "escape");
    EXPECT_EQ(readFile(files.filePath(QStringLiteral("Договор #1_.pdf"))), "hash");
    // Neither the folder holding the page nor the folder above it receives the file whose name
    // tried to climb out.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("outside.txt"))));
    EXPECT_FALSE(QDir(folder.path()).exists(QStringLiteral("../outside.txt")));
    // Each link names its own file, percent-encoded as a path.
    const QString prefix = QStringLiteral("report_5_htm_files/");
    for (const QString& name : {QStringLiteral("Паспорт.jpg"), QStringLiteral("Паспорт (2).JPG"),
                                QStringLiteral("Договор #1_.pdf"), QStringLiteral("Паспорт.jpg.htm")}) {
        // Every reference appears in quotes, exactly as html::pathReference encodes the folder
        // prefix and the file name.
        EXPECT_TRUE(page.contains(QLatin1Char('"') + html::pathReference(prefix + name) + QLatin1Char('"')))
            << qPrintable(name);
    }
    // In "Договор #1_.pdf" the space and the '#' are percent-encoded as %20 and %23, so the '#' is
    // not taken as a fragment.
    EXPECT_TRUE(page.contains(QStringLiteral("%20%231_.pdf\"")));
}

TEST_F(ReportFixture, CharactersOutsideTheCodePageAreWrittenAsReferences)
{
    build.record(ivanov).name = QStringLiteral("Zoë Ünal 😀 Ёж");
    // The comma operator writes the page first and then reads its bytes.
    const QByteArray bytes = (HtmlReport::write(catalog, department, {true, false}, path()), readFile(path()));
    // ë, Ü and the emoji have no Windows-1251 byte, so they become decimal references. The emoji
    // is written as one code point, 128512, not as two surrogates. Ё and ж are in the code page
    // and stay single bytes.
    EXPECT_TRUE(bytes.contains("Zo&#235; &#220;nal &#128512; " + codepage::toWindows1251(QStringLiteral("Ёж"))));
    // No character may fall back to the encoder's '?' substitute.
    EXPECT_FALSE(bytes.contains('?'));
}

// A file stands where the attachment folder must be created. The write must throw Error, keep the
// earlier page byte for byte, and open nothing.
TEST_F(ReportFixture, AFailedWriteLeavesTheLastPageAndOpensNothing)
{
    attach(ivanov, kind::File, QStringLiteral("Договор"), "data", QStringLiteral(".pdf"));
    {
        QFile old(path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old page");
    }
    // A file where the report's folder must go: the folder cannot be made.
    {
        QFile blocker(folder.filePath(QStringLiteral("report_5_htm_files")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_THROW(HtmlReport::write(catalog, department, {true, true}, path()), Error);
    EXPECT_EQ(readFile(path()), "old page");
    EXPECT_TRUE(host.opened.isEmpty());
}

TEST_F(ReportFixture, AKindPlugsItsLinesInThroughTheRegistry)
{
    // The registry is global. The entry for Attribute is saved here and put back after the write,
    // so other tests see the registry as it was.
    const ReportKind* before = report_lines::find(kind::Attribute);
    const ReportKind saved = before ? *before : ReportKind{};
    // An entry holds up to three functions: the lines shown under the heading, the bytes of a
    // picture file, and journal lines. nullptr leaves a part out.
    report_lines::registerKind(kind::Attribute, {[](const Tos& r) {
                                                     return QStringList{QStringLiteral("признак ") + r.name, "<x>"};
                                                 },
                                                 nullptr, nullptr});
    report_lines::registerKind(kind::Pass, {[](const Tos&) { return QStringList{QStringLiteral("пропуск")}; },
                                            [](const Tos&) { return QByteArray("photo"); },
                                            [](const Tos&) {
                                                return QStringList{QStringLiteral("вход 10:00")};
                                            }});
    // Lines returned by a kind's function are escaped like any catalog text, so "<x>" comes out as
    // "&lt;x&gt;".
    attach(ivanov, kind::Attribute, QStringLiteral("Цвет"), QByteArray());
    // The Pass picture is written as the attachment's name plus its text ".jpg". The img src
    // percent-encodes that name's UTF-8 bytes.
    attach(ivanov, kind::Pass, QStringLiteral("Пропуск"), QByteArray(), QStringLiteral(".jpg"));
    const QString page = write({false, true}, ivanov);
    // The entries are restored before the checks run.
    report_lines::registerKind(kind::Attribute, saved);
    report_lines::registerKind(kind::Pass, ReportKind{});
    EXPECT_TRUE(page.contains(QStringLiteral("<h3> Цвет </h3>\r\n<br> признак Цвет\r\n<br> &lt;x&gt;\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral(
        "<h3> Пропуск </h3>\r\n<TABLE > <TR> <TD valign=top>\r\n<img src=\"report_5_htm_files/"
        "%D0%9F%D1%80%D0%BE%D0%BF%D1%83%D1%81%D0%BA.jpg\"  vspace=0 border=0  width=300 >\r\n</TD><TD>\r\n"
        "<br> пропуск\r\n</TD></TR></TABLE > <br><b> Журнал </b><br> \r\n<br> вход 10:00\r\n")));
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("report_5_htm_files/Пропуск.jpg"))), "photo");
}

// Test mode points the standard locations at test folders. The page is written there under CORVANE
// and opened once through the host. It is removed at the end because it lies outside the temporary
// folder.
TEST_F(ReportFixture, TheCommandWritesIntoTheWorkFolderAndOpensThePage)
{
    QStandardPaths::setTestModeEnabled(true);
    const QString written = HtmlReport::run(catalog, ivanov, {false, false});
    EXPECT_TRUE(written.endsWith(QStringLiteral("/CORVANE/report_15.htm")));
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_EQ(host.opened.front().toLocalFile(), written);
    EXPECT_TRUE(pageText(written).contains(QStringLiteral("<hr><h2> Иванов Иван </h2><hr> ")));
    QFile::remove(written);
}

// A pictures folder with none of the pictures makes write report every name in kPictures as
// missing. The page is still written through to its end.
TEST_F(ReportFixture, TheDiagramIsWrittenWhenItsPicturesAreMissing)
{
    QTemporaryDir empty;
    // The fields are, in order, the diagram name, groupsOnly and the folder the pictures are taken
    // from.
    BlockDiagram::Options options{QStringLiteral("Схема"), false, empty.path()};
    const QStringList missing = BlockDiagram::write(catalog, department, options, path(QStringLiteral("d.htm")));
    EXPECT_EQ(missing, BlockDiagram::kPictures);
    const QString page = pageText(path(QStringLiteral("d.htm")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h2> Схема</h2><hr> ")));
    EXPECT_TRUE(page.contains(QStringLiteral("</table>\r\n</BODY>")));
    // With the installed pictures they lie beside the page.
    options.picturesFolder.clear();
    EXPECT_TRUE(BlockDiagram::write(catalog, department, options, path(QStringLiteral("d.htm"))).isEmpty());
    for (const QString& picture : BlockDiagram::kPictures)
        EXPECT_TRUE(QFile::exists(folder.filePath(picture))) << qPrintable(picture);
}

// A leaf's page splits on "\r\n" into 8 pieces, the last one being empty after the final break.
// The heading is piece 2, a single box with colspan=1 is piece 3, and the table's close is piece
// 4.
TEST_F(ReportFixture, TheDiagramOfALeafIsItsHeadingAndBox)
{
    BlockDiagram::Options options{QStringLiteral("Лист"), false, {}};
    BlockDiagram::write(catalog, sidorova, options, path(QStringLiteral("leaf.htm")));
    const QStringList lines = pageText(path(QStringLiteral("leaf.htm"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[2], QStringLiteral("<h2> Лист</h2><hr> "));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("<table cellspacing=0 ><tr > <th colspan=1>")));
    EXPECT_EQ(lines[4], QStringLiteral("</table>"));
}

} // namespace

namespace {

// Returns the bytes between the first `from` and the next `to` after it. If either marker is not
// found, it returns a marker text instead, so a failed comparison shows which one was missing.
QByteArray between(const QByteArray& page, const QByteArray& from, const QByteArray& to)
{
    const qsizetype start = page.indexOf(from);
    if (start < 0)
        return "<no " + from + ">";
    const qsizetype stop = page.indexOf(to, start + from.size());
    return stop < 0 ? "<no " + to + ">" : page.mid(start + from.size(), stop - start - from.size());
}

// The rows as the decoded card gives them: the text every card must come out
// as, whatever path its bytes take through the page.
QByteArray expectedRows(const QByteArray& payload, char kind)
{
    // Takes the slow way to the rows: decode the payload into lines, pick the rows with cardRows,
    // escape each caption and value, then convert to page bytes. The report's direct path from
    // stored bytes must give the same result.
    QByteArray rows;
    for (const auto& [caption, value] : HtmlReport::cardRows(CardEditor::payloadLines(payload), kind)) {
        rows += "<TR > <TD><b>" + html::pageBytes(html::escape(caption)) + "</b></TD><TD>" +
                html::pageBytes(html::escape(value)) + "</TD></TR>\r\n";
    }
    return rows;
}

} // namespace

// Cards are turned into rows straight from their stored bytes; the rows must
// read exactly as the decoded card's lines, for text the fast path takes and
// for everything it hands back (three- and four-byte characters, broken
// UTF-8), wherever a line break or a piece boundary falls.
TEST_F(ReportFixture, CardRowsReadAsTheDecodedCardWhateverItsBytes)
{
    // Each "я" is two UTF-8 bytes, so this is 80001 bytes. The leading 'x' shifts every character
    // by one byte, so a piece boundary falls inside a character.
    const QByteArray longCyrillic = "x" + QStringLiteral("я").repeated(40000).toUtf8();
    const struct
    {
        const char* what;
        QByteArray payload;
        char kind;
    } cases[] = {
        {"markup, tab and control characters", "\r\nA & B <c> \"d\"\tE\x01\x1f\r\n", kind::Client},
        {"letters in and outside the code page", "\r\nЁжик Zoë \xc2\x80 ß\r\n", kind::Client},
        {"euro sign (three bytes, in the code page)", "\r\nЦена 5 €\r\nвторое\r\n", kind::Client},
        {"emoji (four bytes)", "\r\nУлыбка 😀\r\n", kind::Client},
        {"broken UTF-8", "\r\n\xc0\xaf \xff x\xd0\r\n\xe0\xa0\r\nпосле\r\n", kind::Client},
        {"bare CR and LF, no last break", "\r\nодин\rдва\nтри\r\n\r\nпять", kind::Client},
        {"long value across pieces", "\r\n" + longCyrillic + "\r\n" + longCyrillic, kind::Client},
        {"long value, then a three-byte character", "\r\n" + longCyrillic + "€\r\n", kind::Client},
        {"a hidden line of three-byte text", QByteArray("\r\n") + QByteArray("а\r\n").repeated(79) + "€\r\nб\r\n",
         kind::Client},
        {"group fields only", QByteArray("\r\n") + QByteArray("поле\r\n").repeated(90), kind::Group},
        {"group with a three-byte character", QByteArray("\r\n").repeated(80) + "€ группы\r\n", kind::Group},
        {"empty card", "", kind::Client},
    };
    for (const auto& c : cases) {
        Tos& record = build.record(ivanov);
        record.kind = c.kind;
        record.payload = c.payload;
        // Default options give the card table of the element alone.
        HtmlReport::write(catalog, ivanov, {}, path());
        const QByteArray table = between(readFile(path()), "<TABLE > \r\n", "</TABLE > ");
        EXPECT_EQ(table, expectedRows(c.payload, c.kind)) << c.what;
    }
}

// appendEscapedPageBytes must match escaping and then converting. appendEscapedUtf8 reports
// whether it took the bytes itself. Where it does, its output must match the same two steps
// applied to the decoded text.
TEST(PageBytes, AgreeWithEscapingThenConverting)
{
    const QString pair = QStringLiteral("😀");
    const struct
    {
        QString text;
        // Whether the UTF-8 path takes the text (otherwise it is decoded first).
        bool bytePath;
    } cases[] = {
        {QStringLiteral("Иванов <ivanov@mail.ru> & \"Ко\"\t\x01 Zoë"), true},
        {QString(4095, QLatin1Char('a')) + pair + QStringLiteral("b"), false}, // a pair across a piece boundary
        {QStringLiteral("одинокий ") + pair.at(0) + QStringLiteral(" и ") + pair.at(1), true},
        {QString(), true},
    };
    for (const auto& c : cases) {
        // Starting from "prefix" checks that the functions append to the buffer rather than
        // replace it.
        QByteArray escaped = "prefix";
        html::appendEscapedPageBytes(escaped, c.text);
        EXPECT_EQ(escaped, "prefix" + html::pageBytes(html::escape(c.text))) << qPrintable(c.text.left(40));
        const QByteArray utf8 = c.text.toUtf8();
        QByteArray fromUtf8 = "prefix";
        ASSERT_EQ(html::appendEscapedUtf8(fromUtf8, utf8), c.bytePath) << qPrintable(c.text.left(40));
        if (c.bytePath) {
            EXPECT_EQ(fromUtf8, "prefix" + html::pageBytes(html::escape(QString::fromUtf8(utf8))))
                << qPrintable(c.text.left(40));
        }
    }
    // The pair split by the boundary is still written as one reference to the emoji's code point.
    EXPECT_TRUE(html::pageBytes(QString(4095, QLatin1Char('a')) + pair).endsWith("a&#128512;"));
    // Surrogates in the wrong order do not form a pair. Each is written as its own reference:
    // 56832 for the low one and 55357 for the high one.
    EXPECT_TRUE(html::pageBytes(QStringLiteral("x") + pair.at(1) + pair.at(0)).endsWith("x&#56832;&#55357;"));
}

// A report stopped from its progress leaves the last page, opens nothing
// and takes back the files it wrote, but not what earlier reports left.
TEST_F(ReportFixture, AStoppedReportLeavesNothingOfItsOwn)
{
    attach(ivanov, kind::File, QStringLiteral("Договор"), "data", QStringLiteral(".pdf"));
    attach(sidorova, kind::Image, QStringLiteral("Фото"), "png", QStringLiteral(".png"));
    const QString files = folder.filePath(QStringLiteral("report_5_htm_files"));
    int calls = 0;
    // The callback gets a position and a maximum. Returning false stops the report at the first
    // progress call.
    const auto stop = [&calls](int, int) {
        ++calls;
        return false;
    };

    EXPECT_FALSE(HtmlReport::write(catalog, department, {true, true}, path(), stop));
    EXPECT_EQ(calls, 1);
    // Stopping at the first call leaves neither a page nor an attachment folder behind.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(QFileInfo::exists(files));

    {
        QFile old(path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old page");
    }
    // A folder left by an earlier report holds a file of its own. The stopped write must remove
    // only the files it wrote itself.
    ASSERT_TRUE(QDir().mkpath(files));
    {
        QFile earlier(QDir(files).filePath(QStringLiteral("Старый.txt")));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(HtmlReport::write(catalog, department, {true, true}, path(), stop));
    EXPECT_EQ(readFile(path()), "old page");
    EXPECT_EQ(QDir(files).entryList(QDir::Files), QStringList{QStringLiteral("Старый.txt")});

    // Going on to the end gives the whole page.
    EXPECT_TRUE(HtmlReport::write(catalog, department, {true, true}, path(), [](int, int) { return true; }));
    EXPECT_TRUE(pageText(path()).endsWith(QStringLiteral("</BODY>\r\n</HTML>\r\n")));
    EXPECT_TRUE(QFile::exists(QDir(files).filePath(QStringLiteral("Договор.pdf"))));

    QStandardPaths::setTestModeEnabled(true);
    // Stopping inside run returns an empty path, opens nothing and leaves no page at the work
    // folder's path.
    EXPECT_TRUE(HtmlReport::run(catalog, ivanov, {false, false}, stop).isEmpty());
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(HtmlReport::pagePath(15)));
}

// Progress reaches its maximum on a branch larger than one step of it.
TEST(ReportProgress, CountsEveryElementOfTheBranch)
{
    ScriptedHost host;
    Catalog catalog{host};
    // The branch counted from the first root has 603 elements. Progress is reported at each
    // multiple of 256 and once more at the end, always with that maximum.
    corvane::testing::buildClientCatalog(catalog, 600, 2);
    QTemporaryDir folder;
    QList<std::pair<int, int>> calls;
    HtmlReport::write(catalog, catalog.tree().firstRoot(), {true, false}, folder.filePath(QStringLiteral("r.htm")),
                      [&calls](int position, int maximum) {
                          calls.append({position, maximum});
                          return true;
                      });
    const QList<std::pair<int, int>> expected = {{256, 603}, {512, 603}, {603, 603}};
    EXPECT_EQ(calls, expected);
}
