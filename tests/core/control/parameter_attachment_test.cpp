// Parameters: LessThan and the range images, the journal lines with a set
// clock, the settings panel, and the mends: the image rule leaves the
// working limits alone, saves go into the parameter that was opened,
// settings taken after another parameter was opened are dropped.
#include "core/control/control_fixture.h"
#include "platform/code_page.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::ControlFixture;

namespace {

// The scripted clock's time, in the form the journal lines use.
const QString kNow = QStringLiteral("05.03.2012 14:07:09");

// When both sides read as numbers, the comparison is numeric and either a comma or a point may be
// the decimal sign, so "9,5" < "10" and "9,5" equals "9.5". "1e3" also reads as 1000, so it is not
// below 999. Otherwise the texts are compared, so "100" < "20a" and "ab" < "abc". An empty side is
// neither less nor greater.
TEST(ParameterAttachment, LessThanComparesNumbersOrBytes)
{
    const struct
    {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"9,5", "10", true},   {"9.5", "10", true},  {"10", "9,5", false}, {"9,5", "9.5", false},
        {"-1", "0", true},     {"100", "20", false}, {"abc", "b", true},   {"b", "abc", false},
        {"20a", "100", false}, {"100", "20a", true}, {"", "5", false},     {"5", "", false},
        {"ab", "abc", true},   {"Б", "А", false},    {"А", "Б", true},     {"1e3", "999", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParameterAttachment::lessThan(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.less)
            << c.a << " < " << c.b;
    }
}

// Image 47 marks a value within its limits, and 48 one below the lower limit or above the upper.
// The limits are inclusive, so "20" lies within 10..20. An empty limit or an empty value sets no
// bound. "100" against the upper limit "20a" compares as text, so it counts as below and gets 47.
TEST(ParameterAttachment, ListImageTellsInRangeFromOutOfRange)
{
    const struct
    {
        const char* value;
        const char* lower;
        const char* upper;
        int image;
    } cases[] = {
        {"15", "10", "20", 47}, {"25", "10", "20", 48}, {"9,5", "10", "", 48},  {"9.5", "10", "", 48},
        {"10,5", "10", "", 47}, {"abc", "b", "", 48},   {"100", "", "20", 48},  {"100", "", "20a", 47},
        {"", "10", "20", 47},   {"5", "", "", 47},      {"20", "10", "20", 47},
    };
    // Each case becomes a parameter named after its value, in case order, so list row i must match
    // cases[i].
    ControlFixture f;
    for (const auto& c : cases)
        f.addParameter(QString::fromUtf8(c.value), QString::fromUtf8(c.value), QString::fromUtf8(c.lower),
                       QString::fromUtf8(c.upper));
    // Fresh items and a refill of the list agree.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(f.list.count(), int(std::size(cases)));
        for (int row = 0; row < f.list.count(); ++row)
            EXPECT_EQ(f.list.itemImage(row), cases[row].image) << "pass " << pass << " value " << cases[row].value;
        f.show(f.boris);
        f.show(f.anna);
    }
}

// The payload holds five strings: the value, the lower limit, the upper limit, the external folder
// and the journal. The journal starts with an opening line and then one "time -> value" line for
// the first value.
TEST(ParameterAttachment, NewParameterJournalAndPayload)
{
    ControlFixture f;
    f.parameters.operation(ParameterAttachment::OpenNew);
    EXPECT_EQ(AttachmentWindowState::panelName(f.window.panel()), QStringLiteral("Panel4"));
    EXPECT_EQ(f.window.name(), QStringLiteral("< Наименование параметра >"));
    EXPECT_EQ(f.window.status(), QStringLiteral("Приложение-параметр"));
    EXPECT_EQ(f.window.okOperation(), 2);
    // A new parameter counts as in range and unedited before any input.
    EXPECT_TRUE(f.parameters.inRange());
    EXPECT_FALSE(f.parameters.edited());
    f.window.setName(QStringLiteral("Давление"));
    f.parameters.setValue(QStringLiteral("5"));
    f.parameters.ok();

    ASSERT_EQ(f.list.count(), 1);
    const int index = f.list.recordAt(0);
    EXPECT_EQ(f.record(index).kind, kind::Parameter);
    EXPECT_EQ(f.record(index).refId, f.catalog.recordOf(f.anna).id);
    EXPECT_EQ(f.stored(index), (QStringList{QStringLiteral("5"), QString(), QString(), QString(),
                                            QStringLiteral("Журнал изменений значений параметра открыт ") + kNow +
                                                QStringLiteral("\r\n") + kNow + QStringLiteral(" -> 5")}));
    EXPECT_FALSE(f.window.isOpen());
    // ok() stores the parameter, closes the window and resets okOperation to 0.
    EXPECT_EQ(f.window.okOperation(), 0);
}

// Line ends around the value and the limits are trimmed, and a break inside a text value becomes a
// space. No stored string keeps CR or LF, so the journal keeps exactly two lines. Worked: "\n10\n"
// and "20\r" give the limits 10 and 20, so 25 is out of range and gets image 48.
TEST(ParameterAttachment, PastedLineBreaksKeepTheJournalOneLinePerChange)
{
    // A cell copied from a spreadsheet ends with a line break.
    struct Case
    {
        const char* what;
        QString value, lower, upper;
        QString stored;
        int image;
    };
    const Case cases[] = {
        {"value with a line end", QStringLiteral("15\r\n"), QStringLiteral("10"), QStringLiteral("20"),
         QStringLiteral("15"), 47},
        {"limits with line ends", QStringLiteral("25"), QStringLiteral("\n10\n"), QStringLiteral("20\r"),
         QStringLiteral("25"), 48},
        {"text value over two lines", QStringLiteral("норма\nвыше"), QString(), QString(), QStringLiteral("норма выше"),
         47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlFixture f;
        const int index = f.addParameter(QStringLiteral("Давление"), c.value, c.lower, c.upper);
        const QStringList stored = f.stored(index);
        EXPECT_EQ(stored[0], c.stored);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(stored[i].contains(QLatin1Char('\n')) || stored[i].contains(QLatin1Char('\r'))) << i;
        }
        // The journal: its opening line and one line for the value.
        const QStringList journal = stored[4].split(QStringLiteral("\r\n"));
        ASSERT_EQ(journal.size(), 2);
        EXPECT_EQ(journal[1], kNow + QStringLiteral(" -> ") + c.stored);
        EXPECT_EQ(f.list.itemImage(0), c.image);
    }
}

// The journal line depends on what changed. A change of title only writes none. A new value writes
// "time -> value". A value typed and then restored, or a changed limit, writes one "time ->
// изменение настройки" line.
TEST(ParameterAttachment, SavesWriteTheJournalLineTheChangeDeserves)
{
    ControlFixture f;
    const int index =
        f.addParameter(QStringLiteral("Давление"), QStringLiteral("15"), QStringLiteral("10"), QStringLiteral("20"));
    const auto journalLines = [&] {
        return f.stored(index)[4].split(QStringLiteral("\r\n"));
    };
    const int linesAtStart = int(journalLines().size());

    // Opened and confirmed untouched: only the title is written.
    f.open(index);
    EXPECT_EQ(f.parameters.value(), QStringLiteral("15"));
    EXPECT_EQ(f.parameters.lowerLimit(), QStringLiteral("10"));
    f.window.setName(QStringLiteral("Давление, атм"));
    f.parameters.ok();
    EXPECT_EQ(journalLines().size(), linesAtStart);
    EXPECT_EQ(f.record(index).name, QStringLiteral("Давление, атм"));

    // A new value: " -> 25", and the item turns out of range.
    f.host.clock = f.host.clock.addSecs(60);
    f.open(index);
    f.parameters.setValue(QStringLiteral("25"));
    f.parameters.ok();
    EXPECT_EQ(journalLines().last(), QStringLiteral("05.03.2012 14:08:09 -> 25"));
    EXPECT_EQ(f.list.itemImage(0), 48);

    // A value typed and restored counts as a settings change.
    f.open(index);
    // Reopened with 25 against 10..20, the form reports out of range before any typing.
    EXPECT_FALSE(f.parameters.inRange());
    f.parameters.setValue(QStringLiteral("2"));
    f.parameters.setValue(QStringLiteral("25"));
    f.parameters.ok();
    EXPECT_EQ(journalLines().last(), QStringLiteral("05.03.2012 14:08:09 ->  изменение настройки"));

    // Only a limit changed in both panels: one settings line, the new limit stored.
    const int before = int(journalLines().size());
    f.open(index);
    f.parameters.openSettings();
    EXPECT_EQ(f.parameters.settingsUpper(), QStringLiteral("20"));
    f.parameters.setSettingsUpper(QStringLiteral("30"));
    f.parameters.takeSettings();
    f.parameters.ok();
    EXPECT_EQ(journalLines().size(), before + 1);
    EXPECT_EQ(journalLines().last(), QStringLiteral("05.03.2012 14:08:09 ->  изменение настройки"));
    // The upper limit 30 is stored as the third string, and 25 now lies within 10..30, so the item
    // turns back to image 47.
    EXPECT_EQ(f.stored(index)[2], QStringLiteral("30"));
    EXPECT_EQ(f.list.itemImage(0), 47);

    // Opening the settings and taking them unchanged writes no line.
    f.open(index);
    // Taking the settings unchanged adds no line, so the count stays one above before.
    f.parameters.openSettings();
    f.parameters.takeSettings();
    f.parameters.ok();
    EXPECT_EQ(journalLines().size(), before + 1);
}

// Clearing replaces the journal in the form only, with a "cleared" line and the time. Closing the
// window drops it. ok() stores it, followed by the one settings-change line the clearing counts
// as.
TEST(ParameterAttachment, ClearedJournalIsStoredOnlyByOk)
{
    ControlFixture f;
    const int index = f.addParameter(QStringLiteral("Т"), QStringLiteral("1"));
    const QString journal = f.stored(index)[4];
    f.open(index);
    f.parameters.openSettings();
    f.parameters.operation(ParameterAttachment::ClearJournal);
    EXPECT_EQ(f.parameters.journal(), QStringLiteral("Журнал изменений значений параметра очищен ") + kNow);
    f.window.close();
    EXPECT_EQ(f.stored(index)[4], journal);

    f.open(index);
    f.parameters.openSettings();
    // clearJournal() gives the same result here as operation(ClearJournal) gave above.
    f.parameters.clearJournal();
    f.parameters.takeSettings();
    f.parameters.ok();
    EXPECT_EQ(f.stored(index)[4], QStringLiteral("Журнал изменений значений параметра очищен ") + kNow +
                                      QStringLiteral("\r\n") + kNow + QStringLiteral(" ->  изменение настройки"));
}

// The record is built directly with a folder in the fourth string. Opening it shows the folder and
// marks external input in the settings. A save that changes only the lower limit writes the folder
// back unchanged.
TEST(ParameterAttachment, StoredExternalFolderIsKeptAndWrittenBack)
{
    ControlFixture f;
    const int index = f.build.attach(f.anna, kind::Parameter, QStringLiteral("Внешний"),
                                     PayloadStrings::encode({QStringLiteral("1"), QString(), QString(),
                                                             QStringLiteral("/data/parm"), QStringLiteral("ж")}));
    // showElement relists the element, so the record built outside the add menu gets a list item
    // that open() can find.
    f.ws.session().showElement();
    f.open(index);
    EXPECT_EQ(f.parameters.externalFolder(), QStringLiteral("/data/parm"));
    f.parameters.openSettings();
    EXPECT_TRUE(f.parameters.externalInput());
    EXPECT_EQ(f.parameters.settingsFolder(), QStringLiteral("/data/parm"));
    f.parameters.setSettingsLower(QStringLiteral("0"));
    f.parameters.takeSettings();
    f.parameters.ok();
    EXPECT_EQ(f.stored(index)[3], QStringLiteral("/data/parm"));
    EXPECT_EQ(f.stored(index)[1], QStringLiteral("0"));
}

// Limits taken from settings must survive the list being filled anew by selecting, duplicating and
// moving another item. ok() then stores 12 and 20, not the stored 10.
TEST(ParameterAttachment, ListRefillKeepsTheLimitsBeingEdited)
{
    ControlFixture f;
    const int edited =
        f.addParameter(QStringLiteral("Открытый"), QStringLiteral("15"), QStringLiteral("10"), QStringLiteral("20"));
    f.addParameter(QStringLiteral("Другой"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("200"));
    f.open(edited);
    f.parameters.openSettings();
    f.parameters.setSettingsLower(QStringLiteral("12"));
    f.parameters.takeSettings();
    // The list lists the element anew (a paste, a move, a duplicate)...
    f.list.select(1);
    f.list.duplicate();
    f.list.moveToFirst();
    EXPECT_EQ(f.parameters.lowerLimit(), QStringLiteral("12"));
    EXPECT_EQ(f.parameters.upperLimit(), QStringLiteral("20"));
    f.parameters.ok();
    EXPECT_EQ(f.stored(edited)[1], QStringLiteral("12"));
    EXPECT_EQ(f.stored(edited)[2], QStringLiteral("20"));
}

// A save goes into the parameter that was opened, even after the list selection moves. Settings
// opened for the first parameter and taken after the second was opened are dropped, so the
// second's lower limit stays empty and its payload unchanged.
TEST(ParameterAttachment, SaveAndSettingsStayWithTheParameterThatWasOpened)
{
    ControlFixture f;
    const int first = f.addParameter(QStringLiteral("Первый"), QStringLiteral("1"));
    const int second = f.addParameter(QStringLiteral("Второй"), QStringLiteral("2"));
    const QByteArray secondBefore = *f.record(second).payload;
    f.open(first);
    f.parameters.setValue(QStringLiteral("11"));
    f.list.select(1);
    f.parameters.ok();
    EXPECT_EQ(f.stored(first)[0], QStringLiteral("11"));
    EXPECT_EQ(*f.record(second).payload, secondBefore);

    // Settings opened for the first parameter, the second opened meanwhile.
    f.open(first);
    f.parameters.openSettings();
    f.parameters.setSettingsLower(QStringLiteral("50"));
    f.open(second);
    f.parameters.takeSettings();
    EXPECT_EQ(f.parameters.lowerLimit(), QString());
    f.parameters.ok();
    EXPECT_EQ(*f.record(second).payload, secondBefore);
}

// A payload that cannot be read lists as in range with image 47. Opening it brings one error
// naming the parameter, and the window stays closed.
TEST(ParameterAttachment, DamagedPayloadOpensWithAnErrorAndListsInRange)
{
    ControlFixture f;
    const int index = f.build.attach(f.anna, kind::Parameter, QStringLiteral("Битый"), QByteArray("\x10\0\0\0ab", 6));
    f.ws.session().showElement();
    EXPECT_EQ(f.list.itemImage(0), 47);
    f.open(index);
    EXPECT_FALSE(f.window.isOpen());
    ASSERT_EQ(f.host.errors.size(), 1);
    EXPECT_TRUE(f.host.errors[0].contains(QStringLiteral("Битый")));
}

} // namespace

namespace {

// A parameter file holds its value followed by CRLF. A work file is named after the work's title
// with .txt and holds its report lines, each converted to Windows-1251 and ended with CRLF.
TEST(ControlAttachmentFiles, WorksAndParametersAreWrittenAsText)
{
    ControlFixture f;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const int parameter = f.addParameter(QStringLiteral("Давление"), QStringLiteral("9,5"));
    f.works.operation(PlannedWork::OpenNew);
    f.window.setName(QStringLiteral("Ремонт"));
    f.works.setDescription(QStringLiteral("Трубы"));
    const int work = f.works.create();

    // writeAttachmentFile returns the path of the file it wrote, which the test then reads back.
    const QString parameterFile = f.ws.attachmentFiles().writeAttachmentFile(parameter, folder.path(), true);
    const QString workFile = f.ws.attachmentFiles().writeAttachmentFile(work, folder.path(), true);
    QFile p(parameterFile);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_EQ(p.readAll(), QByteArray("9,5\r\n"));
    QFile w(workFile);
    ASSERT_TRUE(w.open(QIODevice::ReadOnly));
    EXPECT_EQ(QFileInfo(workFile).fileName(), QStringLiteral("Ремонт.txt"));
    QByteArray expected;
    for (const QString& line : PlannedWork::reportLines(f.record(work)))
        expected += codepage::toWindows1251(line) + "\r\n";
    EXPECT_EQ(w.readAll(), expected);
    // The work's report starts with its heading, a blank line and the description "Трубы".
    EXPECT_TRUE(expected.startsWith(codepage::toWindows1251(QStringLiteral("Описание работы\r\n\r\nТрубы\r\n"))));
}

} // namespace
