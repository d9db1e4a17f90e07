// Tables from outside, at their worst: each is either refused before the
// catalog is touched, or read into one well-formed client per record.
#include "cards/card_editor.h"
#include "exchange/csv_import.h"
#include "exchange/csv_reader.h"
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
struct HostileTable
{
    QString label;
    QByteArray bytes;
};

// Hand-made extremes plus every proper prefix of a well-formed table, so a cut anywhere, inside a
// quoted field or a multi-byte letter too, is covered.
std::vector<HostileTable> hostileTables()
{
    // Well-formed sample: a quoted field holding a line break, the separator and doubled quotes, a
    // row split by commas instead of semicolons, and a row with empty fields.
    const QByteArray good = "Фамилия;Имя;Телефон;Примечание\r\n"
                            "Иванов;Пётр;+7 912 000;\"две\r\nстроки; и \"\"кавычки\"\"\"\r\n"
                            "Smith,John,555,plain\r\n"
                            "Сидорова;Анна;;\r\n";
    std::vector<HostileTable> cases = {
        {"empty", {}},
        {"byte-order mark alone", "\xef\xbb\xbf"},
        {"line breaks alone", "\r\n\r\n\n"},
        {"NUL bytes", QByteArray(4096, '\0')},
        {"a NUL byte in a field", QByteArray("Фамилия\r\nИв\0анов\r\n", 28)},
        {"invalid UTF-8", "Фамилия;Имя\r\n\x80\xbf\xc0\xaf;\xed\xa0\x80\xfe\xff\r\n"},
        {"invalid UTF-8 after a UTF-8 byte-order mark", "\xef\xbb\xbfФамилия;Имя\r\n\x80\xbf\xc0\xaf;\xfe\xff\r\n"},
        {"windows-1251", "\xd4\xe0\xec\xe8\xeb\xe8\xff;\xc8\xec\xff\r\n\xc8\xe2\xe0\xed\xee\xe2;\xcf\xb8\xf2\xf0\r\n"},
        {"UTF-16 of an odd byte count", QByteArray("\xff\xfeN\0a\0m\0e\0\r\0\n\0x", 15)},
        {"unclosed quote to the end", "Фамилия;Имя\r\n\"Иванов;Пётр\r\nСидоров;Анна\r\n"},
        {"lone carriage returns", "Фамилия;Имя\rИванов;Пётр\rСидоров\r"},
        {"line break in a field without quotes", "Фамилия;Примечание\r\nИванов;раз\rдва\r\n"},
        {"only separators", ";;;;\r\n;;;;\r\n"},
        {"100,000 columns", "Фамилия" + QByteArray(100000, ';') + "\r\n" + QByteArray(100000, ';') + "x\r\n"},
        {"10 MB single-line header", QByteArray(10 << 20, 'x')},
        {"10 MB single-line record", "Фамилия;Имя\r\n" + QByteArray(10 << 20, 'x')},
        {"10 MB quoted field", "Фамилия;Имя\r\n\"" + QByteArray(10 << 20, 'x') + "\";y\r\n"},
        {"quotes nested 100,000 deep", "Фамилия\r\n" + QByteArray(200000, '"') + "\r\n"},
    };
    // Prefixes from 1 byte up to one byte short; the whole table is not among the cases.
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

TEST(HostileTable, EveryTableIsRefusedUntouchedOrReadIntoWellFormedClients)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The same path is rewritten for each case.
    const QString path = folder.filePath(QStringLiteral("чужая.csv"));
    for (const HostileTable& c : hostileTables()) {
        SCOPED_TRACE(c.label.toStdString());
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The inner scope closes the file, so the reader and the import see every byte
            // written.
            ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        }
        // A fresh workspace per case; clearing the modified flag gives a clean baseline for the
        // isModified checks.
        corvane::testing::WorkspaceFixture f;
        CsvImport& import = f.ws.csvImport();
        import.savedSchemas() = SavedSchemas(folder.filePath(QStringLiteral("schemas.json")));
        f.catalog.clearModified();
        const QString before = corvane::testing::dumpCatalog(f.catalog);

        // Stays -1 when the reader refuses the table; otherwise the count of records it read,
        // which the import must match.
        int records = -1;
        try {
            CsvReader reader = CsvReader::fromFile(path);
            records = 0;
            while (reader.next())
                ++records;
        } catch (const Error& error) {
            // A reader refusal must name the file.
            EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
        }

        try {
            // The import must agree with the reader: it starts, makes one client per record
            // counted, and marks the catalog modified only when it made one. A failed ASSERT here
            // ends the whole test.
            ASSERT_TRUE(import.startWithFile(path));
            EXPECT_GE(records, 0) << "the import read what the reader refused";
            const int made = import.run();
            EXPECT_EQ(made, records);
            EXPECT_EQ(f.root->childCount(), records);
            EXPECT_EQ(f.catalog.isModified(), records > 0);
            // Every card holds its fields on lines of their own, whatever
            // line breaks or bytes the table had.
            for (int row = 0; row < f.root->childCount(); ++row) {
                const Tos& client = f.catalog.recordOf(f.root->child(row));
                ASSERT_TRUE(client.payload);
                EXPECT_TRUE(isValidUtf8(*client.payload)) << "row " << row;
                const QStringList lines = CardEditor::payloadLines(*client.payload);
                // At least 86 lines per card, each field on a line of its own, with any extra text
                // after them.
                EXPECT_GE(lines.size(), 86) << "row " << row;
                EXPECT_FALSE(client.name.contains(QLatin1Char('\r')) || client.name.contains(QLatin1Char('\n')));
            }
        } catch (const Error& error) {
            // An import refusal is only acceptable where the reader refused too, and it must name
            // the file and leave the catalog as dumped and unmodified.
            EXPECT_LT(records, 0) << "refused a table the reader read: " << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
            EXPECT_EQ(corvane::testing::dumpCatalog(f.catalog), before);
            EXPECT_FALSE(f.catalog.isModified());
        }
    }
}
