// vCard files in and out: the golden files of three versions read card by
// card, the round trip of full cards, refused files, folding and escaping,
// and matching on import so that a second import adds nothing.
#include "cards/card_editor.h"
#include "exchange/csv_import.h"
#include "exchange/csv_reader.h"
#include "exchange/import_schema.h"
#include "exchange/vcard_export.h"
#include "exchange/vcard_import.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_reader.h"
#include "platform/error.h"
#include "support/catalog_fixture.h"
#include "support/workspace_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Directory of the golden vCard files. Every use appends a file name directly, so the string must
// keep its trailing slash.
const QString kData = QStringLiteral(CORVANE_TEST_DATA "/vcard/");
// Fixed import time passed to every import. An update writes it into the card's change line, which
// the matching test compares with Regional::formatDateTime(kNow).
const QDateTime kNow(QDate(2024, 5, 6), QTime(10, 0));

// Each test gets a fresh workspace. The helpers import into catalog under root, then read back the
// card lines or the image attachments of root's child at a given index.
struct VcardFixture : ::testing::Test, corvane::testing::WorkspaceFixture
{
    // MatchKey::None is the default. With it, the matching test shows every card becomes a new
    // client even when the same file was imported before.
    ClientIntake::Summary importFile(const QString& name, ClientIntake::MatchKey key = ClientIntake::MatchKey::None)
    {
        return VcardImport::importFile(catalog, root, kData + name, key, kNow);
    }
    // Takes bytes that VcardReader::read first splits into cards, then hands them to importCards.
    // Other tests compare this path with VcardImport::importBytes, which reads straight from the
    // bytes.
    ClientIntake::Summary importBytes(const QByteArray& bytes,
                                      ClientIntake::MatchKey key = ClientIntake::MatchKey::None)
    {
        return VcardImport::importCards(catalog, root, VcardReader::read(bytes), key, kNow);
    }
    // Splits the child's stored payload with CardEditor::payloadLines, the same split the
    // assertions on line indices use.
    QStringList lines(int child) const
    {
        return CardEditor::payloadLines(*catalog.recordOf(root->child(child)).payload);
    }
    // Walks the attachment chain of the child's record and keeps pointers into the table for
    // entries of kind Image. The caller reads them at once, before anything else changes the
    // table.
    std::vector<const Tos*> images(int child) const
    {
        std::vector<const Tos*> found;
        catalog.table().forEachInChain(root->child(child)->data(), [&](int i) {
            if (catalog.table()[i].kind == kind::Image)
                found.push_back(&catalog.table()[i]);
        });
        return found;
    }
};

// The photo expected in golden files and attached in the round trip. Imported images are compared
// with it byte for byte.
QByteArray pngBytes()
{
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

// One expected card: the file and the card's index under root, its record name, values expected at
// given payload line indices, the lines expected from index 86 on, and whether an image attachment
// must exist.
struct GoldenCase
{
    const char* file;
    int card;
    const char* name;
    // Pairs of a payload line index and its expected UTF-8 text. An empty text asserts that the
    // line stays empty.
    std::vector<std::pair<int, const char*>> fields;
    // Exactly the lines from index 86 on, in order. An empty list requires that no extra line was
    // kept.
    std::vector<const char*> additional;
    bool photo;
};

// Each case imports its file into a workspace of its own, so a card's index under root is its
// position in that file alone.
TEST(VcardGolden, EachCardLandsInItsFields)
{
    // The 2.1 card's expected name ends with a space, so names are compared exactly as the import
    // builds them, not trimmed. contacts_30.vcf appears twice, once for each of its cards.
    const std::vector<GoldenCase> cases = {
        {"contacts_30.vcf",
         0,
         "Иванов Пётр Сергеевич",
         {{1, "Иванов"},
          {2, "Пётр"},
          {3, "Сергеевич"},
          {38, "ООО \"Вектор\""},
          {39, "Отдел продаж"},
          {37, "Менеджер, старший"},
          {7, "+7 900 123-45-67"},
          {8, "8 (495) 111-22-33"},
          {42, "+7 495 444-55-66"},
          {43, "p.ivanov@vector.ru"},
          {10, "petr@example.ru"},
          {21, "а/я 12"},
          {19, "кв. 5"},
          {17, "ул. Ленина, 10"},
          {22, "Москва"},
          {25, "Московская обл."},
          {27, "101000"},
          {26, "Россия"},
          {45, "Тверская ул., 1"},
          {46, "Москва"},
          {50, "125009"},
          {49, "Россия"},
          {20, "15.03.1980"},
          {16, "https://ivanov.example.ru"},
          {9, ""},
          {12, ""}},
         {"Первая строка", "Вторая строка", "Категории: VIP, Москва",
          "vCard: X-ABUID:5AD380FD-B2DE-4261-BA99-DE1D1DB52FBE\\:ABPerson"},
         true},
        {"contacts_30.vcf", 1, "ООО Ромашка", {{1, ""}, {7, "8-800-555-35-35"}}, {}, false},
        {"contacts_40.vcf",
         0,
         "Петрова Анна Игоревна",
         {{4, "1B4E28BA-2FA1-11D2-883F-0016D3CCA427"},
          {7, "+7-912-345-67-89"},
          {9, "+7 343 222-33-44"},
          {43, "anna@uralstal.ru"},
          {10, ""},
          {11, "xmpp:anna@jabber.ru"},
          {13, "Аня"},
          {45, "проспект Ленина, дом 50, корпус 2, подъезд 3, офис 1205 (вход со двора)"},
          {46, "Екатеринбург"},
          {48, "Свердловская область"},
          {50, "620014"},
          {20, "04.07.1985"}},
         {"Заметка; с точкой с запятой", "vCard: X-CUSTOM;X-PARAM=1:что-то своё"},
         true},
        {"contacts_21.vcf",
         0,
         "Сидоров Иван ",
         {{1, "Сидоров"},
          {2, "Иван"},
          {7, "+79031234567"},
          {9, "(812) 765-43-21"},
          {17, "Невский пр., 1"},
          {22, "Санкт-Петербург"},
          {27, "190000"}},
         {"Очень длинная заметка о клиенте, которая не помещается в одну строку файла и переносится"},
         false},
    };
    for (const GoldenCase& c : cases) {
        // Names the file and card in any failure, since one test runs through all cases.
        SCOPED_TRACE(std::string(c.file) + " card " + std::to_string(c.card));
        // A local workspace rather than a fixture, so a file read by several cases is imported
        // anew for each one.
        corvane::testing::WorkspaceFixture f;
        VcardImport::importFile(f.catalog, f.root, kData + QString::fromLatin1(c.file), ClientIntake::MatchKey::None,
                                kNow);
        const TreeNode* node = f.root->child(c.card);
        ASSERT_NE(node, nullptr);
        const Tos& record = f.catalog.recordOf(node);
        EXPECT_EQ(record.name, QString::fromUtf8(c.name));
        const QStringList lines = CardEditor::payloadLines(*record.payload);
        // At least 86 lines are needed before lines.at is used on the listed indices, and mid(86)
        // is compared as the rest.
        ASSERT_GE(lines.size(), 86);
        for (const auto& [line, value] : c.fields)
            EXPECT_EQ(lines.at(line), QString::fromUtf8(value)) << "card line " << line;
        QStringList expected;
        for (const char* line : c.additional)
            expected << QString::fromUtf8(line);
        // The extra lines are compared in order here, unlike the sorted comparison in the round
        // trip.
        EXPECT_EQ(lines.mid(86), expected);
        bool hasPhoto = false;
        // Every image in the card's chain must be pngBytes with ".png" as its text. hasPhoto only
        // records that at least one was seen.
        f.catalog.table().forEachInChain(node->data(), [&](int i) {
            const Tos& a = f.catalog.table()[i];
            if (a.kind == kind::Image) {
                hasPhoto = true;
                EXPECT_EQ(*a.payload, pngBytes());
                EXPECT_EQ(a.text, QStringLiteral(".png"));
            }
        });
        EXPECT_EQ(hasPhoto, c.photo);
        // Whatever the card holds, the client code line must not be left empty.
        EXPECT_FALSE(lines.at(CardEditor::ClientCode).isEmpty());
    }
}

// Exports three clients and imports them back, once for each format. Each client carries fixed
// lines with separators and a long line, plus extra lines: one with separators, one empty, a kept
// vCard line with an escaped comma, and one that would open a card. Client 1 also gets the photo.
TEST_F(VcardFixture, RoundTripKeepsEveryFieldUnknownLinesAndPhoto)
{
    for (const auto version : {VcardExport::Version::V4, VcardExport::Version::V3}) {
        SCOPED_TRACE(version == VcardExport::Version::V4 ? "4.0" : "3.0");
        // A new source workspace for each version, so the two passes share nothing.
        corvane::testing::WorkspaceFixture source;
        // The empty QString checks that an empty extra line survives the trip. The BEGIN:VCARD
        // line must come back as text, not as a nested card.
        QStringList additional = {QStringLiteral("Строка; с, разделителями \\ и слэшем"), QString(),
                                  QStringLiteral("vCard: X-FOO;TYPE=a,b:значение\\, с запятой"),
                                  QStringLiteral("vCard: BEGIN:VCARD")};
        std::vector<QStringList> cards;
        for (int c = 0; c < 3; ++c) {
            TreeNode* node = source.build.client(source.root, QStringLiteral("Клиент %1").arg(c));
            QStringList lines = CardEditor::payloadLines(corvane::testing::cardPayload(c));
            lines[20] = c == 0 ? QStringLiteral("15.03.1980") : lines[20];
            lines[1] = QStringLiteral("Фамилия;с точкой с запятой %1").arg(c);
            // Repeated five times, the text is far longer than 75 octets, so export has to fold
            // it.
            lines[58] = QStringLiteral("Длинная дополнительная информация, ").repeated(5);
            // Cut to the 86 fixed lines, so the extra lines are exactly `additional`.
            lines = lines.mid(0, 86) + additional;
            source.build.record(node).payload = CardEditor::joinLines(lines);
            if (c == 1)
                source.build.attach(node, kind::Image, QStringLiteral("Фото"), pngBytes());
            cards.push_back(lines);
        }
        // The empty group adds no card: count must still be 3.
        source.build.group(source.root, QStringLiteral("Пустая группа"));
        int count = 0;
        // count receives the number of cards written.
        const QByteArray bytes = VcardExport::cards(source.catalog, {source.root}, version, &count);
        EXPECT_EQ(count, 3);
        // Split at LF, so each piece still ends with its CR. That is why the limit is 76 here and
        // 75 in the folding test.
        for (const QByteArray& line : bytes.split('\n'))
            EXPECT_LE(line.size(), 76) << line.constData(); // 75 octets and the CR

        corvane::testing::WorkspaceFixture target;
        // Reads the export back without a match key, so all three clients must be added.
        const auto summary = VcardImport::importCards(target.catalog, target.root, VcardReader::read(bytes),
                                                      ClientIntake::MatchKey::None, kNow);
        EXPECT_EQ(summary.added, 3);
        ASSERT_EQ(target.root->childCount(), 3);
        for (int c = 0; c < 3; ++c) {
            const QStringList back = CardEditor::payloadLines(*target.catalog.recordOf(target.root->child(c)).payload);
            QStringList expected = cards[std::size_t(c)];
            // A kept line that would open a card inside a card is text.
            EXPECT_EQ(back.mid(0, 86), expected.mid(0, 86));
            QStringList extra = back.mid(86);
            // Both sides are sorted, so only the set of extra lines is asserted, not their order
            // after export and import.
            std::sort(extra.begin(), extra.end());
            QStringList wanted = expected.mid(86);
            std::sort(wanted.begin(), wanted.end());
            EXPECT_EQ(extra, wanted);
        }
        bool photo = false;
        // Only client 1 was given the photo, so only its chain is searched.
        target.catalog.table().forEachInChain(target.root->child(1)->data(), [&](int i) {
            photo = photo ||
                    (target.catalog.table()[i].kind == kind::Image && *target.catalog.table()[i].payload == pngBytes());
        });
        EXPECT_TRUE(photo);
    }
}

TEST(VcardExportForm, FoldsAtOctetsWithoutSplittingCharacters)
{
    // "ёжик в тумане " is 25 UTF-8 bytes (11 two-byte letters, 3 spaces). Twenty copies plus
    // "NOTE:" give 505 bytes. The first piece holds at most 75 bytes and each later one at most 74
    // after its leading fold character, so at least 7 pieces result.
    const QByteArray line = ("NOTE:" + QStringLiteral("ёжик в тумане ").repeated(20)).toUtf8();
    QByteArray out;
    VcardExport::appendFolded(out, line);
    EXPECT_TRUE(out.endsWith("\r\n"));
    QByteArray joined;
    // Drops the final CR LF, then splits at LF. Each piece except the last still carries the CR
    // removed below.
    const QList<QByteArray> pieces = out.chopped(2).split('\n');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QByteArray piece = pieces.at(i);
        if (piece.endsWith('\r'))
            piece.chop(1);
        EXPECT_LE(piece.size(), 75);
        // Decoding and re-encoding a piece changes it only if the piece ends or starts inside a
        // multi-byte character.
        EXPECT_TRUE(QString::fromUtf8(piece).toUtf8() == piece) << "a character was cut at piece " << i;
        // Each continuation piece starts with one fold character, dropped here, so joined must
        // equal the unfolded line.
        joined += i == 0 ? piece : piece.mid(1);
    }
    EXPECT_EQ(joined, line);
    // Comma, semicolon and backslash each get a backslash. CR LF and a bare LF both become the two
    // characters \n.
    EXPECT_EQ(VcardExport::escape(QStringLiteral("a,b;c\\d\r\ne\nf")), QStringLiteral("a\\,b\\;c\\\\d\\ne\\nf"));
}

// Each broken input must raise Error naming the line where reading fails, and leave the catalog as
// it was.
TEST_F(VcardFixture, RefusedFilesNameTheLineAndImportNothing)
{
    const QString before = corvane::testing::dumpCatalog(catalog);
    const std::vector<std::pair<QByteArray, int>> broken = {
        {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:B\r\n", 5},               // no END
        {"BEGIN:VCARD\r\nFN:A\r\nthis is no property\r\nEND:VCARD\r\n", 3},                              // no colon
        {"FN:A\r\nBEGIN:VCARD\r\nEND:VCARD\r\n", 1},                                                     // outside
        {"BEGIN:VCARD\r\nBEGIN:VCARD\r\nEND:VCARD\r\n", 2},                                              // nested
        {"BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\nBEGIN:VCARD\r\nPHOTO;ENCODING=b:@@@\r\nEND:VCARD\r\n", 5}, // base64
        {"BEGIN:VCARD\r\nN;CHARSET=no-such-set:x\r\nEND:VCARD\r\n", 2},
    };
    for (const auto& [bytes, line] : broken) {
        SCOPED_TRACE(bytes.constData());
        // Held as cards first, and straight from the bytes as a file is.
        for (const bool whole : {true, false}) {
            try {
                if (whole)
                    importBytes(bytes);
                else
                    VcardImport::importBytes(catalog, root, bytes, ClientIntake::MatchKey::None, kNow);
                ADD_FAILURE() << "accepted";
            } catch (const Error& error) {
                // The message must contain the line number in the form the code formats it,
                // followed by a colon.
                EXPECT_TRUE(error.message().contains(QStringLiteral("строка %1:").arg(line)))
                    << error.message().toStdString();
            }
            // Compared after each attempt, so a path that kept the good first card before failing
            // would show here.
            EXPECT_EQ(corvane::testing::dumpCatalog(catalog), before);
        }
    }
    // Empty input, and input of blank lines alone, are refused as well.
    EXPECT_THROW(importBytes(""), Error);
    EXPECT_THROW(importBytes("\r\n\r\n"), Error);
}

TEST_F(VcardFixture, SecondImportWithMatchAddsNothingAndUpdatesChanges)
{
    // The file's two cards are both added with phone matching.
    const auto first = importFile(QStringLiteral("contacts_30.vcf"), ClientIntake::MatchKey::Phone);
    EXPECT_EQ(first.added, 2);
    const QString after = corvane::testing::dumpCatalog(catalog);
    // Clearing the flag lets the next checks show whether an import that changes nothing marks the
    // catalog modified.
    catalog.clearModified();
    const auto second = importFile(QStringLiteral("contacts_30.vcf"), ClientIntake::MatchKey::Phone);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.updated, 0);
    // Both cards match a stored client by phone and differ in nothing, so they count as unchanged,
    // and the dump must be identical.
    EXPECT_EQ(second.unchanged, 2);
    EXPECT_EQ(corvane::testing::dumpCatalog(catalog), after);
    EXPECT_FALSE(catalog.isModified());

    // The same phone written another way, a new title: one update, no new client.
    const auto third = importBytes("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\nTEL:89001234567\r\nTITLE:Директор\r\n"
                                   "END:VCARD\r\n",
                                   ClientIntake::MatchKey::Phone);
    // The number 89001234567 matches the first card's stored phone, so the new title is an update
    // to that client rather than a new one.
    EXPECT_EQ(third.added, 0);
    EXPECT_EQ(third.updated, 1);
    EXPECT_EQ(lines(0).at(37), QStringLiteral("Директор"));
    EXPECT_EQ(lines(0).at(7), QStringLiteral("+7 900 123-45-67")); // the stored number stays as it was
    // An update writes kNow, formatted, into the client's change line.
    EXPECT_EQ(lines(0).at(CardEditor::ClientChanged), Regional::formatDateTime(kNow));
    EXPECT_EQ(images(0).size(), 1u); // the same photo is not attached again
    EXPECT_TRUE(catalog.isModified());
    // Still the two clients of the first import.
    EXPECT_EQ(root->childCount(), 2);

    // Without a key every card is new.
    EXPECT_EQ(importFile(QStringLiteral("contacts_30.vcf")).added, 2);
    // Without a key the file's two cards are added again: 2 + 2 = 4 clients.
    EXPECT_EQ(root->childCount(), 4);
}

TEST_F(VcardFixture, CsvRowsMatchByEveryKey)
{
    struct Case
    {
        ClientIntake::MatchKey key;
        QByteArray again; // the second table
        int added;
        int updated;
    };
    // The header is semicolon-separated. ImportSchema::automatic builds the column mapping from it
    // for each reader.
    const QByteArray header = "Фамилия;Имя;Регистрационный код;Электронная почта;Мобильный телефон\r\n";
    const QByteArray table = header + "Орлов;Олег;AAA-1;OLEG@mail.ru;+7 (901) 000-00-01\r\n"
                                      "Белов;Борис;AAA-2;boris@mail.ru;8 901 000 00 02\r\n";
    // Each second table has a row that must find an existing client although it is spelled
    // differently: the code's letter case, the email's letter case, or another phone format. The
    // other rows are counted by the expected additions and updates.
    const std::vector<Case> cases = {
        {ClientIntake::MatchKey::Code, header + "Орлов;Олежка;aaa-1;;\r\n", 0, 1},
        {ClientIntake::MatchKey::Email, header + "Орлов;Олег;;oleg@MAIL.ru;\r\n;;;new@mail.ru;\r\n", 1, 0},
        {ClientIntake::MatchKey::Phone, header + ";;;;89010000002\r\n;;;;\r\n", 1, 0},
    };
    for (const Case& c : cases) {
        corvane::testing::WorkspaceFixture f;
        // A new reader and schema are built for each of the three imports.
        CsvReader firstReader(table);
        auto first = CsvImport::importTable(f.catalog, f.root, firstReader,
                                            ImportSchema::automatic(firstReader.header()), c.key, kNow);
        EXPECT_EQ(first.added, 2);
        CsvReader sameReader(table);
        auto same = CsvImport::importTable(f.catalog, f.root, sameReader, ImportSchema::automatic(sameReader.header()),
                                           c.key, kNow);
        EXPECT_EQ(same.added, 0);
        // Importing the same table again with a key finds both rows and changes nothing.
        EXPECT_EQ(same.unchanged, 2);
        CsvReader again(c.again);
        auto third =
            CsvImport::importTable(f.catalog, f.root, again, ImportSchema::automatic(again.header()), c.key, kNow);
        EXPECT_EQ(third.added, c.added) << int(c.key);
        EXPECT_EQ(third.updated, c.updated) << int(c.key);
        // Only additions grow the number of clients under root.
        EXPECT_EQ(f.root->childCount(), 2 + c.added);
    }
}

} // namespace

// A good card before a broken one must not stay behind. The import must throw, leave the dump
// unchanged and not set the modified flag, with no key and with phone matching alike.
TEST_F(VcardFixture, CardByCardImportRefusesBrokenFilesWithNothingChanged)
{
    // The broken card comes after good ones, which must not have been added.
    const QByteArray good = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Иванов;Пётр;;;\r\nTEL:+7 900 1\r\nEND:VCARD\r\n";
    // An unclosed card after two good ones, bad base64 in a photo, a line without a colon, and an
    // unknown charset.
    const std::vector<QByteArray> broken = {
        good + good + "BEGIN:VCARD\r\nFN:B\r\n",
        good + "BEGIN:VCARD\r\nPHOTO;ENCODING=b:@@@\r\nEND:VCARD\r\n",
        good + "garbage\r\n",
        good + "BEGIN:VCARD\r\nN;CHARSET=no-such-set:x\r\nEND:VCARD\r\n",
    };
    // Taken once. Every attempt is compared with it, so leftovers from any iteration would be
    // caught.
    const QString before = corvane::testing::dumpCatalog(catalog);
    for (const QByteArray& bytes : broken) {
        for (const auto key : {ClientIntake::MatchKey::None, ClientIntake::MatchKey::Phone}) {
            SCOPED_TRACE(bytes.constData());
            EXPECT_THROW(VcardImport::importBytes(catalog, root, bytes, key, kNow), Error);
            EXPECT_EQ(corvane::testing::dumpCatalog(catalog), before);
            EXPECT_FALSE(catalog.isModified());
        }
    }
}

// Each client of the group with its card and attachments, the random
// registration code of a card without UID left out.
QStringList importedCards(const Catalog& catalog, const TreeNode* group)
{
    QStringList out;
    for (int c = 0; c < group->childCount(); ++c) {
        const TreeNode* node = group->child(c);
        // The stored bytes themselves: two spellings of one text must differ.
        QByteArray payload = *catalog.recordOf(node).payload;
        qsizetype at = 0;
        // Moves past ClientCode line ends, so at points to the start of the line at index
        // ClientCode.
        for (int k = 0; k < CardEditor::ClientCode && at >= 0; ++k)
            at = payload.indexOf("\r\n", at) + 2;
        // Removes that line's text but keeps its CR LF, so the two sides are compared without the
        // random code while the other lines keep their places.
        if (const qsizetype end = payload.indexOf("\r\n", at); at > 0 && end >= at)
            payload.remove(at, end - at);
        // One string per client: tree text, record name and payload. The payload is
        // percent-encoded except for the listed characters, so any byte difference, including a
        // different encoding of equal text, makes the strings differ.
        out << node->text() + QStringLiteral(" | ") + catalog.recordOf(node).name + QStringLiteral(" | ") +
                   QString::fromLatin1(payload.toPercentEncoding(" |:;,.@+-()<>\\"));
        // Then one indented line per record in the chain, with its name, text and payload in hex.
        catalog.table().forEachInChain(node->data(), [&](int i) {
            out << QStringLiteral("  + %1 %2 %3")
                       .arg(catalog.table()[i].name, catalog.table()[i].text,
                            QString::fromLatin1(catalog.table()[i].payload->toHex()));
        });
    }
    return out;
}

TEST(VcardImportPaths, CardByCardAndWholeFileMakeTheSameClients)
{
    // Everything a card can bring: folding, quoted-printable, charsets, a
    // photo, unknown lines, a card named only by FN, escapes and line breaks.
    QByteArray bytes;
    // The three golden files joined into one input.
    for (const char* name : {"contacts_21.vcf", "contacts_30.vcf", "contacts_40.vcf"}) {
        QFile file(kData + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes += file.readAll();
    }
    // An extra card named only by FN, with an escaped line break in NOTE, an escaped semicolon in
    // ORG and an unknown property.
    bytes += "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Только имя\r\nNOTE:два\\nряда\r\nORG:a\\;b;c;d\r\n"
             "X-CUSTOM;TYPE=x:y\r\nEND:VCARD\r\n";
    corvane::testing::WorkspaceFixture whole;
    const auto wholeSummary = VcardImport::importCards(whole.catalog, whole.root, VcardReader::read(bytes),
                                                       ClientIntake::MatchKey::None, kNow);
    corvane::testing::WorkspaceFixture byCard;
    int count = 0;
    // count receives how many cards were read, and must equal what VcardReader::read finds in the
    // same bytes.
    const auto byCardSummary =
        VcardImport::importBytes(byCard.catalog, byCard.root, bytes, ClientIntake::MatchKey::None, kNow, &count);
    EXPECT_EQ(count, int(VcardReader::read(bytes).size()));
    EXPECT_EQ(byCardSummary.text(), wholeSummary.text());
    EXPECT_EQ(byCardSummary.added, count);
    // contacts_30.vcf holds at least two cards, each other file at least one, plus the extra card:
    // at least 5.
    EXPECT_GE(count, 5);
    EXPECT_EQ(importedCards(byCard.catalog, byCard.root), importedCards(whole.catalog, whole.root));
    // Both paths must agree on the modified flag too.
    EXPECT_EQ(byCard.catalog.isModified(), whole.catalog.isModified());
}

// The import of a whole file stores values that are UTF-8 already as the
// file's bytes, and reads everything else as text; each card here must come
// out exactly as the text-only reading of the same file makes it.
TEST(VcardImportPaths, BytesTakenAsTheyAreMatchTheTextReading)
{
    struct Case
    {
        const char* what;
        QByteArray body; // the card's lines between BEGIN and END
    };
    const std::vector<Case> cases = {
        {"escapes and a tel: URI", "X-CORVANE-F30:a\\,b\\;c\\\\d\\ne\\Nf\\\r\nTEL;TYPE=cell:tel:+7 900 1\\,2\r\n"
                                   "EMAIL:\\,x@y.ru\r\nTEL:TEL:8 800\r\nURL:tel:x\r\n"},
        {"rows tried in turn until a line is free",
         "TEL;TYPE=cell:1\\,1\r\nTEL;TYPE=cell:2\\,2\r\nTEL;TYPE=cell:3\\;3\r\nTEL;TYPE=cell:4\\n4\r\n"
         "EMAIL:a@b\r\nEMAIL:c@d\r\nEMAIL:e@f\r\nX-CORVANE-F30:first\r\nX-CORVANE-F30:second\r\n"},
        {"components", "N:Петров\\;Водкин;Иван\\nИ;Ивано\\\\вич;;\r\nORG:a\\;b;c;d\r\nN:Второй;;;;\r\n"
                       "ADR;TYPE=work:;;ул. Мира\\, 1;Москва;;101000;Россия;лишнее;ещё;и ещё;и ещё\r\n"
                       "ADR:;;\\n;;;; \r\nADR;TYPE=home:;;Ленина;;;;;\xC2\xA0\r\nTITLE;TYPE=x:\r\n"},
        {"empty values and nothing but separators", "N:;;;;\r\nORG:;\r\nTEL:\r\nX-CORVANE-F40:\r\nADR:;;;;;;\r\n"},
        {"byte-order marks and charsets",
         "X-CORVANE-F30:\xEF\xBB\xBFтекст\r\nTITLE:\xEF\xBB\xBF\r\nNICKNAME;CHARSET=utf-8:Ник\r\n"
         "X-CORVANE-F31;CHARSET=UTF8:п\r\nIMPP;CHARSET=koi8-r:x\r\nX-CORVANE-F32:а\xEF\xBB\xBFб\r\n"
         "N:Фамилия;\xEF\xBB\xBFИмя;;;\r\n"},
        {"dates, ids, notes and kept lines",
         "BDAY:19800315\r\nUID:urn:uuid:abc\r\nBDAY:нет\r\nNOTE;X-CORVANE-FIELD=58:поле\\nна одной\r\n"
         "NOTE:две\\nстроки\r\nCATEGORIES:a\\,b,c\r\nX-FOO;TYPE=a,b;X-P=\"q:r\":v\\,w\r\nFN:Имя\r\nFN:Второе\r\n"
         "PRODID:x\r\nPHOTO:http://example.ru/a.jpg\r\nX-CORVANE-F99:x\r\n"},
        {"folded values", "X-CORVANE-F30:первая часть\\\r\n ,вторая часть\r\nX-CORVANE-F31:ещё\r\n  одна\r\n"
                          "ADR:;;улица\r\n\t;город\\;\r\n ;;;;\r\nTEL;TYPE=work:\r\n 123\r\n"},
        {"quoted-printable beside bytes", "TITLE;ENCODING=QUOTED-PRINTABLE:=D0=98=\r\n=D0=BD\r\n"
                                          "X-CORVANE-F30:рядом\r\nNOTE;QUOTED-PRINTABLE:a=0D=0Ab\r\n"},
        {"lenient UTF-8 (overlong form, surrogate)", "TITLE:\xE0\x80\x80\r\nX-CORVANE-F30:\xED\xA0\x80x\r\n"},
        {"a windows-1251 file",
         "N:\xC8\xE2\xE0\xED\xEE\xE2;\xCF\xB8\xF2\xF0;;;\r\nTITLE:\xE8\xED\xE6\xE5\xED\xE5\xF0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Twice, so that a second card reuses what the first one left.
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\n" + c.body + "END:VCARD\r\n";
        const QByteArray bytes = card + card;
        corvane::testing::WorkspaceFixture text;
        // The text reading: VcardReader::read, then importCards.
        VcardImport::importCards(text.catalog, text.root, VcardReader::read(bytes), ClientIntake::MatchKey::None, kNow);
        corvane::testing::WorkspaceFixture inPlace;
        // The byte path under test. Its stored bytes must equal those of the text reading, as
        // importedCards compares raw payloads.
        VcardImport::importBytes(inPlace.catalog, inPlace.root, bytes, ClientIntake::MatchKey::None, kNow);
        // Both copies of the card must have become clients.
        ASSERT_EQ(inPlace.root->childCount(), 2);
        EXPECT_EQ(importedCards(inPlace.catalog, inPlace.root), importedCards(text.catalog, text.root));
    }
}

// Files come with CR LF, bare LF or bare CR line ends, or a mix of them
// after editing: the cards and the line an error names must not depend on
// which.
TEST(VcardImportPaths, EveryLineEndReadsAlike)
{
    // A folded NOTE, a soft-broken quoted-printable value and a blank line between cards, so
    // line-end handling reaches folding and decoding.
    const QByteArray file = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Иванов;Пётр;;;\r\nTEL;TYPE=cell:+7 900\r\n"
                            "NOTE:длинная\r\n  заметка\r\nTITLE;ENCODING=QUOTED-PRINTABLE:=D0=98=\r\n=D0=BD\r\n"
                            "END:VCARD\r\n\r\nBEGIN:VCARD\r\nFN:Второй\r\nEND:VCARD\r\n";
    const QByteArray broken = "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\nBEGIN:VCARD\r\nno colon here\r\nEND:VCARD\r\n";
    // Style 1 uses bare LF, style 2 bare CR, style 3 rotates the three kinds, and any other style
    // leaves CR LF.
    auto styled = [](QByteArray bytes, int style) {
        switch (style) {
        case 1:
            return bytes.replace("\r\n", "\n");
        case 2:
            return bytes.replace("\r\n", "\r");
        case 3: {
            // Each line ends its own way in turn.
            QByteArray mixed;
            int line = 0;
            // Splitting at LF leaves a CR on each piece. Only the empty piece after the final LF
            // is skipped, so the blank line between cards is kept.
            for (const QByteArray& piece : bytes.split('\n')) {
                if (piece.isEmpty())
                    continue;
                const QByteArray text = piece.endsWith('\r') ? piece.chopped(1) : piece;
                // line++ yields the old count, then the second test sees the new one. Old 0 gives
                // CR LF, old 1 gives CR (2 % 3 ≠ 0), old 2 gives LF (3 % 3 == 0), then the cycle
                // repeats.
                mixed += text + (line++ % 3 == 0 ? "\r\n" : line % 3 == 0 ? "\n" : "\r");
            }
            return mixed;
        }
        default:
            return bytes;
        }
    };
    corvane::testing::WorkspaceFixture reference;
    // The reference is the untouched CR LF file, read by the same byte path.
    VcardImport::importBytes(reference.catalog, reference.root, file, ClientIntake::MatchKey::None, kNow);
    ASSERT_EQ(reference.root->childCount(), 2);
    for (const int style : {1, 2, 3}) {
        SCOPED_TRACE(style);
        corvane::testing::WorkspaceFixture target;
        VcardImport::importBytes(target.catalog, target.root, styled(file, style), ClientIntake::MatchKey::None, kNow);
        EXPECT_EQ(importedCards(target.catalog, target.root), importedCards(reference.catalog, reference.root));
        try {
            // Imported into the same target after the good file. Only the line named in the error
            // is checked.
            VcardImport::importBytes(target.catalog, target.root, styled(broken, style), ClientIntake::MatchKey::None,
                                     kNow);
            ADD_FAILURE() << "accepted";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("строка 5:"))) << error.message().toStdString();
        }
    }
}

TEST(VcardExportForm, BirthDatesFromBytesAsFromText)
{
    // Valid dates, invalid days and months, a leap-year edge, unpadded fields, spaces, other
    // separators, out-of-range years, empty text and non-digits. The byte overload must agree with
    // the text overload on each, in both forms.
    const std::vector<const char*> fields = {
        "15.03.1980", "29.02.2000", "29.02.1900", "31.04.1999", "1.03.1980",  "15.3.1980", " 15.03.1980", "15.03.1980 ",
        "15-03-1980", "00.01.2000", "15.13.1980", "15.03.0999", "15.03.0000", "",          "аб.вг.деёж",
    };
    for (const char* field : fields) {
        SCOPED_TRACE(field);
        for (const bool basic : {true, false}) {
            EXPECT_EQ(QString::fromUtf8(VcardMapping::vcardDate(QByteArrayView(field), basic)),
                      VcardMapping::vcardDate(QString::fromUtf8(field), basic));
        }
    }
}

TEST(VcardExportForm, DamagedUtf8InACardIsWrittenAsValidUtf8)
{
    // A payload that is no clean UTF-8 is written as its text would be.
    corvane::testing::WorkspaceFixture source;
    QByteArray payload = corvane::testing::cardPayload(1);
    // Puts bytes that are not valid UTF-8 in place of a name and appends an incomplete sequence.
    payload.replace("Иванов", "\xD0\xFF\xC3(");
    payload.append("\xE2\x82 хвост\r\n");
    source.build.record(source.build.client(source.root, QStringLiteral("Клиент"))).payload = payload;
    corvane::testing::WorkspaceFixture clean;
    // The same payload decoded and re-encoded, so its damaged sequences are replaced the way
    // QString::fromUtf8 replaces them.
    clean.build.record(clean.build.client(clean.root, QStringLiteral("Клиент"))).payload =
        QString::fromUtf8(payload).toUtf8();
    for (const auto version : {VcardExport::Version::V4, VcardExport::Version::V3}) {
        const QByteArray written = VcardExport::cards(source.catalog, {source.root}, version);
        // Writing the damaged payload must give the same bytes as writing its cleaned form.
        EXPECT_EQ(written, VcardExport::cards(clean.catalog, {clean.root}, version));
        // The output must be valid UTF-8: decoding and re-encoding leaves it unchanged.
        EXPECT_EQ(QString::fromUtf8(written).toUtf8(), written);
    }
}
