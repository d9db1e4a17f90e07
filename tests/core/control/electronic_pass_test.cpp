// Electronic passes: the operation codes through the core, the code check,
// the identity taken from the owner's card, the control view's searches and
// lottery, the access journal, and the mends: photo bytes carried untouched,
// a non-picture file refused, logging marks modified, passes of elements no
// longer in the tree are never found, the text search never spans fields.
#include "core/control/control_fixture.h"
#include "platform/error.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace corvane;
using corvane::testing::ControlFixture;

namespace {

// The scripted clock's time set by ControlFixture, in the day.month.year hour:minute:second form
// the pass strings use. Every expected date below is this value or this value plus whole minutes.
const QString kNow = QStringLiteral("05.03.2012 14:07:09");

// Adds the pass component to ControlFixture so each test can create passes on the shown element,
// which is Анна unless a test shows another node first.
struct PassFixture : ControlFixture
{
    ElectronicPass& passes = ws.passes();

    // Takes the same steps as the add menu: open a new pass, name it in the window, type the code,
    // then create(). The returned record index is 0 when the code check refuses, so tests that
    // need a stored pass must not feed it a bad or taken code.
    int addPass(const QString& code, const QString& title = QStringLiteral("Пропуск"))
    {
        passes.operation(ElectronicPass::OpenNew);
        window.setName(title);
        passes.setCode(code);
        return passes.create();
    }
    // A pass whose photo is the given bytes, stored as the program writes it.
    int addPassWithPhoto(const QString& code, const QByteArray& photo, const QString& ext)
    {
        // The pass is first stored without a photo. Its payload is then rewritten with the given
        // bytes, so the test decides the exact photo bytes without going through the file dialog.
        const int index = addPass(code);
        ElectronicPass::Content content = ElectronicPass::read(record(index));
        content.photo = photo;
        // The extension goes into the record's text field, the same place the ChoosePhoto path
        // leaves it, so records made here and records made through a chosen file look alike.
        record(index).payload = ElectronicPass::payload(content, true);
        record(index).text = ext;
        return index;
    }
    void setCard(TreeNode* node, const QMap<int, QString>& fields)
    {
        // The card is 86 lines joined by CardEditor::joinLines. Only the given field numbers are
        // filled and all other lines stay empty, so keys must lie in 0..85.
        QStringList lines(86);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            lines[it.key()] = it.value();
        build.record(node).payload = CardEditor::joinLines(lines);
    }
};

// Builds a real JPEG in memory: an 8x8 red image saved at quality 40, giving bytes that QImage can
// decode again. ChoosingAPhotoTakesTheFilesBytesOrNothing compares stored bytes against a second
// call, so two calls must encode to equal bytes.
QByteArray jpegBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 40);
    return bytes;
}

// On opening a new pass, card fields 1 to 3 are joined with spaces into the identification, and
// fields 28 to 32 are joined with spaces into the document. The registration time is the clock's
// time.
TEST(ElectronicPass, NewPassTakesIdentityFromTheOwnersCard)
{
    PassFixture f;
    f.setCard(f.anna, {{1, QStringLiteral("Иванов")},
                       {2, QStringLiteral("Иван")},
                       {3, QStringLiteral("Иванович")},
                       {28, QStringLiteral("паспорт")},
                       {29, QStringLiteral("123456")},
                       {30, QStringLiteral("4500")},
                       {31, QStringLiteral("ОВД")},
                       {32, QStringLiteral("01.02.2003")}});
    // The form is filled from the shown element's card as soon as it opens, before anything is
    // saved. goToVisible stays false because the pass is not shown from the control view.
    f.passes.operation(ElectronicPass::OpenNew);
    EXPECT_EQ(AttachmentWindowState::panelName(f.window.panel()), QStringLiteral("Panel6"));
    EXPECT_EQ(f.window.name(), QStringLiteral("Электронный пропуск..."));
    EXPECT_EQ(f.window.okOperation(), 2);
    EXPECT_EQ(f.passes.identification(), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(f.passes.document(), QStringLiteral("паспорт 123456 4500 ОВД 01.02.2003"));
    EXPECT_EQ(f.passes.registered(), kNow);
    EXPECT_FALSE(f.passes.goToVisible());

    // For a group, card field 73 alone gives the identification and the document stays empty. This
    // holds when the group is shown through an alias node.
    TreeNode* group = f.build.group(f.root, QStringLiteral("Отдел"));
    f.setCard(group, {{73, QStringLiteral("Отдел продаж")}});
    // An alias node stands for its element.
    TreeNode* alias = f.build.alias(f.root, group);
    f.show(alias);
    f.passes.operation(ElectronicPass::OpenNew);
    EXPECT_EQ(f.passes.identification(), QStringLiteral("Отдел продаж"));
    EXPECT_EQ(f.passes.document(), QString());
}

// Worked: "12345678901234" has 14 characters, and characters 9 onward give "901234". The 19-digit
// id gives characters 9 to 18, "9012345678". "1234567" has only 7 characters, so the result is
// empty.
TEST(ElectronicPass, ProposedCodeIsCharactersNineToEighteenOfTheId)
{
    EXPECT_EQ(ElectronicPass::proposedCode(12345678901234), QStringLiteral("901234"));
    EXPECT_EQ(ElectronicPass::proposedCode(1234567890123456789), QStringLiteral("9012345678"));
    EXPECT_EQ(ElectronicPass::proposedCode(1234567), QString());
}

// The typed code becomes the record's id and refId points to the owner's record. With no photo the
// payload holds exactly seven strings and the text field stays empty.
TEST(ElectronicPass, CreateStoresSevenStringsAndTheCodeAsId)
{
    PassFixture f;
    f.catalog.clearModified();
    const int index = f.addPass(QStringLiteral("4711"));
    ASSERT_GT(index, 0);
    const Tos& pass = f.record(index);
    EXPECT_EQ(pass.kind, kind::Pass);
    EXPECT_EQ(pass.id, 4711);
    EXPECT_EQ(pass.refId, f.catalog.recordOf(f.anna).id);
    EXPECT_EQ(pass.text, QString());
    // No photo: nothing after the seventh string.
    // An empty card gives the blanks that join its empty fields.
    EXPECT_EQ(*pass.payload,
              PayloadStrings::encode({QStringLiteral("    "), kNow + QStringLiteral(" - регистрация пропуска "),
                                      QStringLiteral("4711"), kNow, kNow, QStringLiteral("  "), QStringLiteral("0")}));
    // The new pass is the list's only item and shows image 50. create() also closes the window and
    // marks the catalog modified, which the earlier clearModified makes visible.
    EXPECT_EQ(f.list.itemImage(0), 50);
    EXPECT_FALSE(f.window.isOpen());
    EXPECT_TRUE(f.catalog.isModified());
}

// Each case first stores a pass with code 100, so the "duplicate" case hits the uniqueness check.
// Only the non-number and the too-large number bring an error message. The empty and duplicate
// codes are refused silently and leave only the rejected mark.
TEST(ElectronicPass, CodeCheckRejectsWithoutStoring)
{
    struct Case
    {
        const char* what;
        QString code;
        bool message;
    };
    const Case cases[] = {
        {"empty", QString(), false},
        {"not a number", QStringLiteral("12a"), true},
        {"too large", QStringLiteral("99999999999"), true},
        {"duplicate", QStringLiteral("100"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PassFixture f;
        f.addPass(QStringLiteral("100"));
        // The record count and the modified flag are taken after the first pass is stored, so a
        // refused create can be shown to add no record and mark nothing.
        const int records = f.catalog.table().count();
        f.catalog.clearModified();
        f.passes.operation(ElectronicPass::OpenNew);
        f.passes.setCode(c.code);
        EXPECT_EQ(f.passes.create(), 0);
        EXPECT_TRUE(f.passes.codeRejected());
        EXPECT_TRUE(f.window.isOpen());
        EXPECT_EQ(f.catalog.table().count(), records);
        EXPECT_FALSE(f.catalog.isModified());
        EXPECT_EQ(f.host.errors.size(), c.message ? 1 : 0);
        // Typing again takes the red away.
        f.passes.setCode(QStringLiteral("101"));
        EXPECT_FALSE(f.passes.codeRejected());
    }
}

// A save after opening from the list goes to the pass that was opened, not to the list's current
// selection. Keeping its own code counts as no duplicate. Taking another pass's code is refused.
TEST(ElectronicPass, SavingKeepsItsOwnCodeButNotAnothersAndGoesIntoTheOpenedPass)
{
    PassFixture f;
    const int first = f.addPass(QStringLiteral("100"));
    const int second = f.addPass(QStringLiteral("200"));
    f.open(first);
    EXPECT_EQ(f.window.okOperation(), 4);
    EXPECT_EQ(f.passes.code(), QStringLiteral("100"));
    // The clock moves one minute, so the changed date, 14:08:09, can be told apart from the
    // registration date.
    f.host.clock = f.host.clock.addSecs(60);
    // The list's selection moves on meanwhile.
    f.list.select(1);
    f.passes.setIdentification(QStringLiteral("Анна А."));
    EXPECT_EQ(f.passes.saveListed(), first);
    EXPECT_EQ(ElectronicPass::read(f.record(first)).identification, QStringLiteral("Анна А."));
    EXPECT_EQ(ElectronicPass::read(f.record(first)).changed, QStringLiteral("05.03.2012 14:08:09"));
    // The second pass still holds the two blanks that its empty card gave as identification, so
    // the save did not touch it.
    EXPECT_EQ(ElectronicPass::read(f.record(second)).identification, QStringLiteral("  "));

    f.open(second);
    // Code 100 belongs to the first pass, so this save returns 0, sets the rejected mark and
    // leaves the second record's id at 200.
    f.passes.setCode(QStringLiteral("100"));
    EXPECT_EQ(f.passes.saveListed(), 0);
    EXPECT_TRUE(f.passes.codeRejected());
    EXPECT_EQ(f.record(second).id, 200);
}

// The photo bytes must come back byte for byte after opening from the list, after an access
// through the view and after each save, whether or not they decode. Only picture() differs between
// the cases: it is null for the bytes that are no picture.
TEST(ElectronicPass, PhotoBytesTravelUntouchedThroughOpenAccessAndSave)
{
    struct Case
    {
        const char* what;
        QByteArray photo;
        bool decodes;
    };
    const Case cases[] = {
        {"jpeg", jpegBytes(), true},
        {"bytes that are no picture", QByteArray("\xff\xd8 not really a jpeg", 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PassFixture f;
        const int index = f.addPassWithPhoto(QStringLiteral("77"), c.photo, QStringLiteral(".jpg"));
        f.open(index);
        EXPECT_EQ(f.passes.picture().isNull(), !c.decodes);
        f.passes.ok();
        EXPECT_EQ(ElectronicPass::read(f.record(index)).photo, c.photo);

        // In the view, a search for code 77 shows the pass in the window as the viewed record and
        // logs an access. Saving from there keeps both the photo bytes and the extension in text.
        f.passes.openView();
        f.passes.setViewCode(QStringLiteral("77"));
        f.passes.searchByCode();
        ASSERT_TRUE(f.window.isOpen());
        EXPECT_EQ(f.window.viewedRecord(), index);
        EXPECT_EQ(ElectronicPass::read(f.record(index)).photo, c.photo);
        f.passes.ok();
        EXPECT_EQ(ElectronicPass::read(f.record(index)).photo, c.photo);
        EXPECT_EQ(f.record(index).text, QStringLiteral(".jpg"));
    }
}

// A chosen file is taken only when its contents decode as an image; the name's extension does not
// decide it. The text file named .png brings one error and leaves the earlier photo and its
// extension in place.
TEST(ElectronicPass, ChoosingAPhotoTakesTheFilesBytesOrNothing)
{
    PassFixture f;
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("face.jpg"));
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpegBytes());
        QFile other(text);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("just text");
    }
    f.passes.operation(ElectronicPass::OpenNew);
    f.passes.setCode(QStringLiteral("5"));
    // filesToOpen queues the file list that the scripted open-file dialog returns to the next
    // ChoosePhoto.
    f.host.filesToOpen.enqueue({picture});
    f.passes.operation(ElectronicPass::ChoosePhoto);
    EXPECT_FALSE(f.passes.picture().isNull());
    EXPECT_EQ(f.passes.photoExtension(), QStringLiteral(".jpg"));

    f.host.filesToOpen.enqueue({text});
    f.passes.operation(ElectronicPass::ChoosePhoto);
    ASSERT_EQ(f.host.errors.size(), 1);
    EXPECT_TRUE(f.host.errors[0].contains(QStringLiteral("не является изображением")));
    EXPECT_EQ(f.passes.photoExtension(), QStringLiteral(".jpg"));

    // create() stores the photo taken from the chosen file together with its extension, even
    // though a refused file was chosen after it.
    const int index = f.passes.create();
    EXPECT_EQ(f.record(index).text, QStringLiteral(".jpg"));
    EXPECT_EQ(ElectronicPass::read(f.record(index)).photo, jpegBytes());
}

// Opening a pass from the list logs no access. Each code search from the view appends one journal
// line with the clock's time and marks the catalog modified. The searched code carries a leading
// space and a line end, and it is still found.
TEST(ElectronicPass, EachAccessFromTheViewAddsOneJournalLineAndMarksModified)
{
    PassFixture f;
    const int index = f.addPass(QStringLiteral("300"));
    f.catalog.clearModified();
    f.open(index);
    f.window.close();
    EXPECT_FALSE(f.catalog.isModified()); // opened from the list: no access

    f.passes.openView();
    for (int i = 0; i < 2; ++i) {
        f.host.clock = f.host.clock.addSecs(60);
        f.passes.setViewCode(QStringLiteral(" 300\r\n"));
        f.passes.operation(ElectronicPass::SearchCode);
    }
    EXPECT_TRUE(f.catalog.isModified());
    EXPECT_TRUE(f.passes.goToVisible());
    EXPECT_EQ(f.window.okOperation(), 6);
    // Split on CRLF, the journal holds the registration line, then one access line per search at
    // 14:08:09 and 14:09:09.
    EXPECT_EQ(
        ElectronicPass::read(f.record(index)).journal.split(QStringLiteral("\r\n")),
        (QStringList{kNow + QStringLiteral(" - регистрация пропуска "), QStringLiteral("05.03.2012 14:08:09 доступ "),
                     QStringLiteral("05.03.2012 14:09:09 доступ ")}));
    EXPECT_EQ(f.passes.journal(), ElectronicPass::read(f.record(index)).journal);
    // A viewed pass is no list item.
    EXPECT_EQ(f.window.shownRecord(), 0);
    EXPECT_TRUE(f.passes.goToOwner());
    EXPECT_EQ(f.tree.selected(), f.anna);
}

// Борис's pass stays in the table after Борис is removed from the tree. Code search, text search
// and the lottery all skip it, and it gets no access line.
TEST(ElectronicPass, SearchesFindOnlyPassesOfElementsInTheTree)
{
    PassFixture f;
    f.show(f.boris);
    const int gone = f.addPass(QStringLiteral("10"), QStringLiteral("Борис Сидоров"));
    f.show(f.anna);
    const int kept = f.addPass(QStringLiteral("20"), QStringLiteral("Анна Сидорова"));
    f.tree.remove(f.boris);

    f.passes.openView();
    f.passes.setViewCode(QStringLiteral("10"));
    f.passes.searchByCode();
    EXPECT_TRUE(f.passes.notFoundVisible());
    EXPECT_FALSE(f.window.isOpen());

    f.passes.setViewText(QStringLiteral("сидоров"));
    f.passes.searchByText();
    EXPECT_EQ(f.window.viewedRecord(), kept);
    // With the one match already shown, searchNext reports not found and hides the next button.
    f.passes.searchNext();
    EXPECT_TRUE(f.passes.notFoundVisible());
    EXPECT_FALSE(f.passes.nextVisible());

    // The lottery draws only passes whose elements are in the tree. The first draw gives the kept
    // pass, and the second finds none left.
    f.passes.drawByLot();
    EXPECT_EQ(f.window.viewedRecord(), kept);
    f.passes.drawByLot();
    EXPECT_TRUE(f.passes.notFoundVisible());
    // The uniqueness of codes covers the whole table all the same.
    EXPECT_TRUE(ElectronicPass::codeTaken(f.catalog.table(), 10, kept));
    EXPECT_EQ(ElectronicPass::read(f.record(gone)).journal.count(QStringLiteral("доступ")), 0);
}

// The search ignores case and matches the identification of a and the document of b, showing a
// first and then b on SearchNext. A third SearchNext reports not found. Each field is matched on
// its own.
TEST(ElectronicPass, TextSearchIgnoresCaseMovesOnAndNeverSpansTwoFields)
{
    PassFixture f;
    const int a = f.addPass(QStringLiteral("1"), QStringLiteral("Пропуск"));
    const int b = f.addPass(QStringLiteral("2"), QStringLiteral("Пропуск"));
    const int c = f.addPass(QStringLiteral("3"), QStringLiteral("Пропуск"));
    f.open(a);
    f.passes.setIdentification(QStringLiteral("ПЕТРОВ"));
    f.passes.ok();
    f.open(b);
    f.passes.setDocument(QStringLiteral("выдан петрову"));
    f.passes.ok();
    f.open(c);
    f.passes.setIdentification(QStringLiteral("Иванов"));
    f.passes.ok();

    f.passes.openView();
    f.passes.setViewText(QStringLiteral("Петров"));
    f.passes.searchByText();
    EXPECT_EQ(f.window.viewedRecord(), a);
    EXPECT_TRUE(f.passes.nextVisible());
    f.passes.operation(ElectronicPass::SearchNext);
    EXPECT_EQ(f.window.viewedRecord(), b);
    f.passes.operation(ElectronicPass::SearchNext);
    EXPECT_TRUE(f.passes.notFoundVisible());

    // "Пропуск" ends the title, "выдан" begins b's document: joined without
    // a break they would read "Пропусквыдан".
    f.passes.setViewText(QStringLiteral("пропусквыдан"));
    f.passes.searchByText();
    EXPECT_TRUE(f.passes.notFoundVisible());
    // An empty search text finds nothing rather than matching every pass.
    f.passes.setViewText(QString());
    f.passes.searchByText();
    EXPECT_TRUE(f.passes.notFoundVisible());
}

TEST(ElectronicPass, LotteryDrawsEachPassOnceBeforeNotFound)
{
    PassFixture f;
    const std::set<int> all{f.addPass(QStringLiteral("1")), f.addPass(QStringLiteral("2")),
                            f.addPass(QStringLiteral("3"))};
    // The seed makes the draw order repeat between runs, though the test checks only the set of
    // passes drawn and not their order.
    f.passes.seedLottery(12345);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // ShowView starts each round afresh. Three draws give the three passes without a repeat,
        // and a fourth draw reports not found.
        f.passes.operation(ElectronicPass::ShowView);
        std::set<int> drawn;
        for (int i = 0; i < 3; ++i) {
            f.passes.operation(ElectronicPass::DrawByLot);
            ASSERT_FALSE(f.passes.notFoundVisible());
            drawn.insert(f.window.viewedRecord());
        }
        EXPECT_EQ(drawn, all);
        f.passes.operation(ElectronicPass::DrawByLot);
        EXPECT_TRUE(f.passes.notFoundVisible());
    }
}

// Blocking is stored as "-1" in the seventh string, index 6. A blocked pass is still found by
// code, shows as blocked, and has its access logged.
TEST(ElectronicPass, BlockedPassIsFoundShowsBlockedAndLogs)
{
    PassFixture f;
    const int index = f.addPass(QStringLiteral("9"));
    f.open(index);
    f.passes.setBlocked(true);
    f.passes.ok();
    EXPECT_EQ(PayloadStrings::stringAt(*f.record(index).payload, 6), QStringLiteral("-1"));
    f.passes.openView();
    f.passes.setViewCode(QStringLiteral("9"));
    f.passes.searchByCode();
    EXPECT_TRUE(f.passes.blocked());
    EXPECT_TRUE(ElectronicPass::read(f.record(index)).journal.endsWith(QStringLiteral(" доступ ")));
}

// The report reads the record chosen with setReportRecord, not the open form. The form's unsaved
// "в работе" identification neither enters the report nor is lost. The document's CRLF splits it
// into separate lines after a heading and a blank line.
TEST(ElectronicPass, ReportLinesAreAPureFunctionOfTheRecord)
{
    PassFixture f;
    const int index = f.addPass(QStringLiteral("42"));
    f.open(index);
    f.passes.setIdentification(QStringLiteral("Анна"));
    f.passes.setDocument(QStringLiteral("паспорт\r\n1234"));
    f.passes.ok();
    f.passes.operation(ElectronicPass::OpenNew);
    f.passes.setIdentification(QStringLiteral("в работе"));
    f.ws.controlRecords().setReportRecord(index);
    QStringList lines;
    f.passes.operation(ElectronicPass::Report, &lines);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Идентификация: Анна"), QStringLiteral("Дата регистрации: ") + kNow,
                           QStringLiteral("Дата изменения: ") + kNow, QStringLiteral("Код регистрации: 42"),
                           QStringLiteral("Блокировка: 0"), QString(), QStringLiteral("Удостоверяющий документ:"),
                           QString(), QStringLiteral("паспорт"), QStringLiteral("1234"), QString()}));
    EXPECT_EQ(f.passes.identification(), QStringLiteral("в работе"));
}

// "0", "False" and the empty text read as not blocked; "-1", "1" and "true" read as blocked.
TEST(ElectronicPass, BlockingTextReadsNumbersAndWords)
{
    const std::pair<const char*, bool> cases[] = {{"0", false},   {"-1", true},     {"1", true},
                                                  {"true", true}, {"False", false}, {"", false}};
    for (const auto& [text, blocked] : cases)
        EXPECT_EQ(ElectronicPass::readBlocking(QString::fromLatin1(text)), blocked) << text;
}

} // namespace

// Each view command first asks the save-changes question when the opened pass has unsaved edits.
// Save stores the typed code 77 and then runs the command. Drop discards it, leaving id 1, and
// then runs the command. Keep cancels the command and leaves everything as it was.
TEST(ElectronicPass, ViewSearchesSettleTheWindowsUnsavedEditsFirst)
{
    // The values are what the scripted host returns as the chosen answer when they are queued in
    // answers.
    enum Answer { Save = 0, Drop = 1, Keep = 2 };
    struct Case
    {
        const char* name;
        int command;
        Answer answer;
    };
    const Case cases[] = {
        {"code, save", ElectronicPass::SearchCode, Save}, {"code, drop", ElectronicPass::SearchCode, Drop},
        {"code, keep", ElectronicPass::SearchCode, Keep}, {"text, save", ElectronicPass::SearchText, Save},
        {"text, keep", ElectronicPass::SearchText, Keep}, {"next, drop", ElectronicPass::SearchNext, Drop},
        {"next, keep", ElectronicPass::SearchNext, Keep}, {"lot, save", ElectronicPass::DrawByLot, Save},
        {"lot, keep", ElectronicPass::DrawByLot, Keep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PassFixture f;
        const int edited = f.addPass(QStringLiteral("1"), QStringLiteral("Пропуск"));
        const int other = f.addPass(QStringLiteral("2"), QStringLiteral("Пропуск"));
        // The fixed seed and the preset code and text give each view command a pass it can show.
        f.passes.seedLottery(7);
        f.passes.operation(ElectronicPass::ShowView);
        f.passes.setViewCode(QStringLiteral("2"));
        f.passes.setViewText(QStringLiteral("пропуск"));
        // The user opens a pass from the list and types a new code, then
        // turns to the control view without saving it.
        f.open(edited);
        f.passes.setCode(QStringLiteral("77"));
        // The modified flag is cleared after the typing, so a modified catalog later can only come
        // from the save or from the access logged by the search.
        f.catalog.clearModified();
        f.host.answers.enqueue(c.answer);

        f.passes.operation(c.command);

        ASSERT_EQ(f.host.questions.size(), 1);
        EXPECT_EQ(f.host.questions[0].text, AttachmentWindowState::kSaveChangesText);
        if (c.answer == Keep) {
            // Nothing happened: the typed code is still there to be saved.
            EXPECT_EQ(f.window.panel(), AttachmentPanel::Pass);
            EXPECT_EQ(f.window.shownRecord(), edited);
            EXPECT_EQ(f.passes.code(), QStringLiteral("77"));
            EXPECT_FALSE(f.catalog.isModified());
            EXPECT_FALSE(f.record(edited).mark || f.record(other).mark);
            f.passes.ok();
            EXPECT_EQ(f.record(edited).id, 77);
            continue;
        }
        // With Save, the typed 77 became the id before the search ran; with Drop, the old id 1
        // stands.
        EXPECT_EQ(f.record(edited).id, c.answer == Save ? 77 : 1);
        // The search ran: a pass is shown from the view and its access logged.
        EXPECT_TRUE(f.window.viewedRecord() == edited || f.window.viewedRecord() == other ||
                    f.passes.notFoundVisible());
        EXPECT_TRUE(f.catalog.isModified());
    }
}

// Line breaks at the ends of the identification are dropped and inner ones become single spaces.
// Worked: "\r\nПетров\r\nПётр\n" is stored as "Петров Пётр", and the report line shows the same
// text.
TEST(ElectronicPass, PastedIdentificationIsStoredAsOneLine)
{
    PassFixture f;
    const int pass = f.addPass(QStringLiteral("5"));
    f.open(pass);
    f.passes.setIdentification(QStringLiteral("\r\nПетров\r\nПётр\n"));
    f.passes.ok();
    EXPECT_EQ(ElectronicPass::read(f.record(pass)).identification, QStringLiteral("Петров Пётр"));
    EXPECT_TRUE(ElectronicPass::reportLines(f.record(pass)).contains(QStringLiteral("Идентификация: Петров Пётр")));
}
