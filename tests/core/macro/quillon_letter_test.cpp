// A template as users write them: one letter per client of a group, built
// from the client's card, kept as an attachment of the client and written to
// a file. The letters are compared with reviewed copies.
#include "macro_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace corvane;
using namespace corvane::testing;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable: ") + path.toUtf8() + ">";
}

// The letter, kept as a process of the group. Lines end with CR LF, as the
// process panel stores them.
const QByteArray kLetter = "(ON:ADDR MY:[IN:КОМУ])\r\n"
                           "(MY:[IN:КОМУ].Письмо Тема: [IN:ТЕМА]\r\n"
                           "Кому: [ON:HEAD]\r\n"
                           "Уважаемый клиент!\r\n"
                           "Просим проверить ваши данные в нашем каталоге:\r\n"
                           "[ON:TEXT]"
                           "С уважением, отдел по работе с клиентами.\r\n"
                           ")\r\n"
                           "(EX:[IN:ПАПКА]/[IN:КОМУ].txt [MY:[IN:КОМУ].Письмо])\r\n";

TEST(QuillonLetter, WritesALetterForEachClientOfAGroupFromTheirCards)
{
    MacroFixture f;
    TreeNode* group = f.build.group(f.root, QStringLiteral("Клиенты"));
    const QStringList names{QStringLiteral("Иванов"), QStringLiteral("Петрова"), QStringLiteral("Сидоров")};
    for (int i = 0; i < names.size(); ++i)
        f.build.record(f.build.client(group, names[i])).payload = cardPayload(i);
    f.build.attach(group, kind::Process, QStringLiteral("Письмо"), kLetter);
    f.tree.select(group);

    QByteArray mailing = "Рассылка писем клиентам группы.\r\n"
                         "(IN:ТЕМА Сверка данных)\r\n"
                         "(IN:ПАПКА " +
                         f.dir.path().toUtf8() + ")\r\n";
    for (const QString& name : names)
        mailing += "(IN:КОМУ " + name.toUtf8() + ")[MY.Письмо]\r\n";
    mailing += "(ON:MESSAGE Письма готовы)\r\n";

    const RunOutcome outcome = f.run(mailing);
    ASSERT_FALSE(outcome.failed) << outcome.message.toStdString();
    EXPECT_EQ(f.host.standardMessages, QStringList{QStringLiteral("Письма готовы\r\n")});
    EXPECT_EQ(f.tree.selected(), group);

    QByteArray letters;
    for (const QString& name : names) {
        const QByteArray file = readAll(f.dir.filePath(name + QStringLiteral(".txt")));
        const QByteArray kept = f.contentAt(QStringLiteral("MY:Клиенты:") + name + QStringLiteral(".Письмо"));
        EXPECT_EQ(file, kept) << name.toStdString();
        letters += "=== " + name.toUtf8() + "\r\n" + file;
    }
    const QString goldenPath = QStringLiteral(CORVANE_TEST_DATA "/macro/letters.golden");
    if (qEnvironmentVariableIsSet("CORVANE_WRITE_GOLDEN")) {
        QDir().mkpath(QFileInfo(goldenPath).path());
        QFile golden(goldenPath);
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(letters);
    }
    EXPECT_EQ(letters, readAll(goldenPath));
}

} // namespace
