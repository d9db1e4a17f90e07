// External files and the limits of a run: files are read only when they are
// regular and not too large, replaced only with the host's consent, and no
// template can make a run hang or take all memory.
#include "macro_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace corvane;
using namespace corvane::testing;

namespace {

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened returns "<unreadable>", so a missing file is not mistaken for
    // an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when the QFile goes out of scope, so the content is on disk before the
    // caller reads it.
    file.write(content);
}

TEST(QuillonFiles, WritesAndReadsFilesUnderTheNameAsWritten)
{
    MacroFixture f;
    const QByteArray out = f.pathBytes(QStringLiteral("Отчёт.Txt"));
    // The third construction has an address and no body and is expected to leave an empty file.
    // The check on the upper-case name confirms the file keeps the letter case it was written
    // with.
    f.prepare("(EX:" + out + " строка\r\n)(MY:A [EX:" + out + "])(EX:" + f.pathBytes(QStringLiteral("empty.txt")) +
              ")");
    EXPECT_EQ(fileContent(f.path(QStringLiteral("Отчёт.Txt"))), QByteArray("строка\r\n"));
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("ОТЧЁТ.TXT"))));
    EXPECT_EQ(f.contentAt("MY:A"), "строка\r\n");
    EXPECT_EQ(fileContent(f.path(QStringLiteral("empty.txt"))), QByteArray());
    EXPECT_TRUE(f.host.confirmations.isEmpty()); // new files are written without asking
}

TEST(QuillonFiles, AFileIsReadAgainAtEveryReference)
{
    MacroFixture f;
    const QString path = f.path(QStringLiteral("in.txt"));
    // Three bytes with a 0 in the middle: the read must keep all of them.
    writeFile(path, QByteArray("x\0y", 3));
    f.prepare("(MY:A [EX:" + path.toUtf8() + "])");
    EXPECT_EQ(f.contentAt("MY:A"), QByteArray("x\0y", 3)); // a byte 0 is data, not the end
    writeFile(path, "second");
    f.prepare("(MY:A [EX:" + path.toUtf8() + "])");
    EXPECT_EQ(f.contentAt("MY:A"), "second");
    // Gone: what was read before stays.
    QFile::remove(path);
    f.prepare("(MY:A [EX:" + path.toUtf8() + "])");
    EXPECT_EQ(f.contentAt("MY:A"), "second");
}

TEST(QuillonFiles, WhatIsNoRegularFileReadsAsEmpty)
{
    MacroFixture f;
    // A missing file, a folder, /dev/zero and, on Unix, a FIFO are each expected to read as empty
    // without failing. The angle brackets around the reference make the empty result visible as
    // "<>".
    QStringList paths{f.path(QStringLiteral("missing.txt")), f.dir.path(), QStringLiteral("/dev/zero")};
#ifdef Q_OS_UNIX
    const QString fifo = f.path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    paths << fifo;
#endif
    for (const QString& path : paths) {
        const RunOutcome outcome = f.run("(MY:A <[EX:" + path.toUtf8() + "]>)");
        EXPECT_FALSE(outcome.failed) << path.toStdString();
        EXPECT_EQ(f.contentAt("MY:A"), "<>") << path.toStdString();
    }
}

TEST(QuillonFiles, AFileLargerThanTheLimitEndsTheRun)
{
    MacroFixture f;
    RunBudget budget;
    // The limit is 10 bytes and the file holds 11, one byte over. The run fails naming the limit,
    // and MY:A keeps empty content.
    budget.maxOutputBytes = 10;
    f.quillon.setBudget(budget);
    const QString path = f.path(QStringLiteral("big.txt"));
    writeFile(path, QByteArray(11, 'x'));
    const RunOutcome outcome = f.run("(MY:A [EX:" + path.toUtf8() + "])");
    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("10 байт"))) << outcome.message.toStdString();
    EXPECT_EQ(f.contentAt("MY:A"), "");
}

TEST(QuillonFiles, ReplacingAFileIsAskedOnceAndRefusalWritesNothing)
{
    struct Case
    {
        const char* name;
        bool answer;
    };
    // Each case runs four constructions. new.txt does not exist yet and is written without asking.
    // first.txt exists, so the host is asked about it. When the answer is no, the run ends there:
    // second.txt keeps its old content and MY:A is never made. When the answer is yes, second.txt
    // is replaced too. Either way the host is asked exactly once.
    for (const Case c : {Case{"refused", false}, Case{"allowed", true}}) {
        MacroFixture f;
        const QString first = f.path(QStringLiteral("first.txt"));
        const QString second = f.path(QStringLiteral("second.txt"));
        writeFile(first, "old 1");
        writeFile(second, "old 2");
        f.host.confirmAnswers << c.answer;
        const RunOutcome outcome =
            f.run("(EX:" + f.pathBytes(QStringLiteral("new.txt")) + " new)(EX:" + first.toUtf8() +
                  " one)(EX:" + second.toUtf8() + " two)(MY:A done)");
        EXPECT_EQ(f.host.confirmations, QStringList{QStringLiteral("Процесс хочет записать файл ") + first}) << c.name;
        EXPECT_EQ(fileContent(f.path(QStringLiteral("new.txt"))), "new") << c.name;
        if (c.answer) {
            EXPECT_FALSE(outcome.failed) << c.name;
            EXPECT_EQ(fileContent(first), "one");
            EXPECT_EQ(fileContent(second), "two");
            EXPECT_EQ(f.contentAt("MY:A"), "done");
        } else {
            EXPECT_EQ(outcome.message,
                      QuillonInterpreter::kErrorPrefix + QStringLiteral("Запись файла не разрешена: ") + first);
            EXPECT_EQ(fileContent(first), "old 1");
            EXPECT_EQ(fileContent(second), "old 2");
            EXPECT_EQ(f.contentAt("MY:A"), "<missing>");
        }
    }
}

TEST(QuillonFiles, AFileThatCannotBeWrittenFailsWithItsName)
{
    MacroFixture f;
    // The folder does not exist, so the write fails and the message is the error prefix followed
    // by the full path.
    const QString path = f.path(QStringLiteral("no/such/folder/out.txt"));
    const RunOutcome outcome = f.run("(EX:" + path.toUtf8() + " text)");
    EXPECT_EQ(outcome.message, QuillonInterpreter::kErrorPrefix + path);
}

// Y0 = "x", Yk = "[IN:Yk-1][IN:Yk-1]": forty levels ask for 2^40 bytes.
QByteArray doublingTemplate()
{
    // Each level is stored inside braces, so its body stays text until it is referenced. Expanding
    // it then doubles the length: Y1 is "xx", Y2 is "xxxx", and so on.
    QByteArray text = "(IN:Y0 x)";
    for (int k = 1; k <= 40; ++k)
        text += "(IN:Y" + QByteArray::number(k) + " {[IN:Y" + QByteArray::number(k - 1) + "][IN:Y" +
                QByteArray::number(k - 1) + "]})";
    return text;
}

TEST(QuillonLimits, ADoublingTemplateEndsWithTheLimitItExceeded)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        RunBudget budget;
        QString limit;
    };
    // Each budget lowers one limit: output to 1 << 20 = 1048576 bytes, reads to 4 << 20 = 4194304
    // bytes. The failure message must end with that number.
    RunBudget smallOutput;
    smallOutput.maxOutputBytes = 1 << 20;
    RunBudget smallRead;
    smallRead.maxReadBytes = 4 << 20;
    const Case cases[] = {
        // With the default limits: the number of references, a count.
        {"default limits", "(MY:OUT [IN:Y40])", RunBudget(),
         QStringLiteral("числа ссылок: ") + QString::number(RunBudget().maxReferences)},
        {"small output", "(MY:OUT [IN:Y40])", smallOutput,
         QString::number(smallOutput.maxOutputBytes) + QStringLiteral(" байт")},
        // Outside constructions nothing is written.
        {"small read", "[IN:Y40]", smallRead, QString::number(smallRead.maxReadBytes) + QStringLiteral(" байт")},
    };
    for (const Case& c : cases) {
        MacroFixture f;
        f.prepare(doublingTemplate());
        f.quillon.setBudget(c.budget);
        QElapsedTimer timer;
        timer.start();
        const RunOutcome outcome = f.run(c.text);
        EXPECT_TRUE(outcome.failed) << c.name;
        EXPECT_TRUE(outcome.message.startsWith(QuillonInterpreter::kErrorPrefix + QStringLiteral("Превышен предел")))
            << c.name << ": " << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.endsWith(c.limit)) << c.name << ": " << outcome.message.toStdString();
        // A text that starts with a construction leaves MY:OUT present but empty. A bare reference
        // creates no record, so contentAt reports "<missing>".
        EXPECT_EQ(f.contentAt("MY:OUT"), c.text.startsWith("(") ? QByteArray("") : QByteArray("<missing>"));
        // An aborted run must not leave the tree in its updating state.
        EXPECT_FALSE(f.tree.isUpdating());
    }
}

TEST(QuillonLimits, ALongReferenceEndsWithTheReferenceLimit)
{
    MacroFixture f;
    RunBudget budget;
    budget.maxReferenceBytes = 100;
    f.quillon.setBudget(budget);
    // The reference holds 200 bytes, twice the 100-byte limit set above.
    const RunOutcome outcome = f.run("[" + QByteArray(200, 'x') + "]");
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("100 байт"))) << outcome.message.toStdString();
}

} // namespace
