// vCard files from outside, at their worst: each is either refused with a
// message and imports nothing, or gives one well-formed client per card.
#include "cards/card_editor.h"
#include "exchange/vcard_commands.h"
#include "exchange/vcard_reader.h"
#include "platform/error.h"
#include "support/catalog_fixture.h"
#include "support/workspace_fixture.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// One input: a label for the trace and the raw bytes written to the file.
struct HostileCard
{
    QString label;
    QByteArray bytes;
};

// Hand-made extremes plus every proper prefix of a well-formed two-card file, so a cut anywhere,
// inside a folded line, a quoted-printable escape or a letter, is covered.
std::vector<HostileCard> hostileCards()
{
    // Well-formed sample: a 3.0 card with a quoted-printable note continued on a folded line and a
    // base64 photo, then a 4.0 card whose name is folded over two lines.
    const QByteArray good = "BEGIN:VCARD\r\n"
                            "VERSION:3.0\r\n"
                            "N:Иванов;Пётр;;;\r\n"
                            "FN:Пётр Иванов\r\n"
                            "TEL;TYPE=cell:+7 912 000\r\n"
                            "NOTE;ENCODING=QUOTED-PRINTABLE:=D0=B4=D0=B2=D0=B5=\r\n"
                            " =0D=0A=D1=81=D1=82=D1=80=D0=BE=D0=BA=D0=B8\r\n"
                            "PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo=\r\n"
                            "END:VCARD\r\n"
                            "BEGIN:VCARD\r\n"
                            "VERSION:4.0\r\n"
                            "FN:Anna\r\n"
                            " Smith\r\n"
                            "END:VCARD\r\n";
    // Card opening and closing lines, wrapped around single hostile properties so only that
    // property is under test.
    const QByteArray begin = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    const QByteArray end = "END:VCARD\r\n";
    std::vector<HostileCard> cases = {
        {"empty", {}},
        {"NUL bytes", QByteArray(4096, '\0')},
        {"a NUL byte in a value", begin + QByteArray("FN:Ив\0анов\r\n", 15) + end},
        {"invalid UTF-8", begin + "FN:\x80\xbf\xc0\xaf\xed\xa0\x80\xfe\xff\r\n" + end},
        {"windows-1251", begin + "FN:\xc8\xe2\xe0\xed\xee\xe2 \xcf\xb8\xf2\xf0\r\n" + end},
        {"UTF-8 that says it is windows-1251",
         begin + "FN;CHARSET=windows-1251:" + QStringLiteral("Иванов").toUtf8() + "\r\n" + end},
        {"windows-1251 that says it is UTF-8", begin + "FN;CHARSET=UTF-8:\xc8\xe2\xe0\xed\xee\xe2\r\n" + end},
        {"quoted-printable cut after =", begin + "FN;ENCODING=QUOTED-PRINTABLE:abc=\r\n" + end},
        {"quoted-printable of invalid bytes", begin + "FN;ENCODING=QUOTED-PRINTABLE:=ZZ=C0=AF=FF\r\n" + end},
        {"quoted-printable soft break at the end of the file", begin + "FN;ENCODING=QUOTED-PRINTABLE:abc="},
        {"base64 of garbage", begin + "PHOTO;ENCODING=b:////////\r\n" + end},
        {"folded line at the start", " FN:x\r\n" + begin + end},
        {"cards nested 100,000 deep", QByteArray("BEGIN:VCARD\r\n").repeated(100000)},
        {"100,000 folded continuations", begin + "FN:a\r\n" + QByteArray(" b\r\n").repeated(100000) + end},
        {"100,000 parameters", begin + "FN" + QByteArray(";TYPE=x").repeated(100000) + ":a\r\n" + end},
        {"10 MB single line", QByteArray(10 << 20, 'x')},
        {"10 MB single-line value", begin + "FN:" + QByteArray(10 << 20, 'x') + "\r\n" + end},
        {"10 MB quoted-printable soft breaks",
         begin + "NOTE;ENCODING=QUOTED-PRINTABLE:" + QByteArray("=\r\n").repeated(3 << 20) + "x\r\n" + end},
        {"lone carriage returns", "BEGIN:VCARD\rVERSION:3.0\rFN:x\rEND:VCARD\r"},
        {"line breaks in an escaped value", begin + "FN:a\\nb\\\\nc\\\r\n" + end},
    };
    // Prefixes from 1 byte up to one byte short; the whole file is not among the cases.
    for (qsizetype size = 1; size < good.size(); ++size)
        cases.push_back({QStringLiteral("cut to %1 bytes").arg(size), good.left(size)});
    return cases;
}

// Decodes all bytes in one stateless pass and reports whether the decoder met any invalid
// sequence.
bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

TEST(HostileVcard, EveryFileIsRefusedUntouchedOrReadIntoWellFormedClients)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The same path is rewritten for each case.
    const QString path = folder.filePath(QStringLiteral("чужие.vcf"));
    for (const HostileCard& c : hostileCards()) {
        SCOPED_TRACE(c.label.toStdString());
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        }
        // A fresh workspace per case; clearing the modified flag gives a clean baseline for the
        // isModified checks.
        corvane::testing::WorkspaceFixture f;
        f.catalog.clearModified();
        const QString before = corvane::testing::dumpCatalog(f.catalog);

        // Stays -1 when the reader refuses the bytes; otherwise the number of cards it read, which
        // the import must match.
        int cards = -1;
        try {
            // The reader is given the bytes, not the path, so its refusal only needs a non-empty
            // message, not the file name.
            cards = int(VcardReader::read(c.bytes).size());
        } catch (const Error& error) {
            EXPECT_FALSE(error.message().isEmpty());
        }

        try {
            // The import reads the same bytes from the file and must make one client per card
            // read, marking the catalog modified only when it made one. A failed ASSERT here ends
            // the whole test.
            ASSERT_TRUE(f.ws.vcard().importVcardFile(path));
            EXPECT_GE(cards, 0) << "the import read what the reader refused";
            EXPECT_EQ(f.root->childCount(), cards);
            EXPECT_EQ(f.catalog.isModified(), cards > 0);
            for (int row = 0; row < f.root->childCount(); ++row) {
                const Tos& client = f.catalog.recordOf(f.root->child(row));
                ASSERT_TRUE(client.payload);
                EXPECT_TRUE(isValidUtf8(*client.payload)) << "row " << row;
                // At least 86 lines per card, whatever folding, escapes or line breaks the file
                // had.
                EXPECT_GE(CardEditor::payloadLines(*client.payload).size(), 86) << "row " << row;
                // The client's name stays on one line even when the card's value held carriage
                // returns or line breaks.
                EXPECT_FALSE(client.name.contains(QLatin1Char('\r')) || client.name.contains(QLatin1Char('\n')));
            }
        } catch (const Error& error) {
            // An import refusal is only acceptable where the reader refused too; unlike the
            // reader's, it must name the file and leave the catalog as dumped and unmodified.
            EXPECT_LT(cards, 0) << "refused a file the reader read: " << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
            EXPECT_EQ(corvane::testing::dumpCatalog(f.catalog), before);
            EXPECT_FALSE(f.catalog.isModified());
        }
    }
}
