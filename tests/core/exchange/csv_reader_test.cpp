// Reading client tables: splitting records (separators, quotes, line breaks),
// the encoding found from the bytes, and tables that are refused.
#include "exchange/csv_reader.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "support/qt_printers.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// All records of a table, header first.
QList<QStringList> records(const QByteArray& bytes)
{
    // The header is read when the reader is built. next() then advances one record at a time until
    // it returns false.
    CsvReader reader(bytes);
    QList<QStringList> all{reader.header()};
    while (reader.next())
        all << reader.fields();
    return all;
}

struct SplitCase
{
    const char* name;
    QByteArray bytes;
    QList<QStringList> expected;
};

class CsvSplitTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(CsvSplitTest, SplitsAsExpected)
{
    EXPECT_EQ(records(GetParam().bytes), GetParam().expected);
}

// The header that every split case shares.
const QStringList h{QStringLiteral("A"), QStringLiteral("B")};

// Each case gives the raw bytes and every record expected from them, header included.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvSplitTest,
    ::testing::Values(
        SplitCase{"semicolons", "A;B\r\nx;y\r\n", {h, {"x", "y"}}}, SplitCase{"commas", "A,B\r\nx,y", {h, {"x", "y"}}},
        // Each line chooses its own separator.
        SplitCase{"semicolon wins per line", "A,B\r\nx,1;y\r\n", {h, {"x,1", "y"}}},
        SplitCase{"lone CR and LF end lines", "A;B\rx;y\nz", {h, {"x", "y"}, {"z"}}},
        SplitCase{"trailing separator gives an empty field", "A;B\r\nx;\r\n", {h, {"x", ""}}},
        SplitCase{"empty line is one empty record", "A;B\r\n\r\nx;y\r\n", {h, {""}, {"x", "y"}}},
        SplitCase{"final line break adds nothing", "A;B\r\nx;y\r\n", {h, {"x", "y"}}},
        SplitCase{"quote inside a field is a character",
                  "A;B\r\nООО \"Вектор\";y\r\n",
                  {h, {QStringLiteral("ООО \"Вектор\""), "y"}}},
        SplitCase{"quoted separator", "A;B\r\n\"a;b\";c\r\n", {h, {"a;b", "c"}}},
        SplitCase{"doubled quote", "A;B\r\n\"say \"\"hi\"\"\";c\r\n", {h, {"say \"hi\"", "c"}}},
        SplitCase{"quoted comma keeps comma file", "A,B\r\n\"x, y\",z\r\n", {h, {"x, y", "z"}}},
        SplitCase{"line break inside quotes becomes a space",
                  "A;B\r\n\"one\r\ntwo\nthree\";c\r\nd;e\r\n",
                  {h, {"one two three", "c"}, {"d", "e"}}},
        // A quote that never closes must not swallow the rest of the table.
        SplitCase{"unclosed quote read as it stands", "A;B\r\n\"x;y\r\nz;w\r\n", {h, {"\"x", "y"}, {"z", "w"}}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character of the case name becomes _.
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(CsvReaderTest, FindsTheEncoding)
{
    const QString header = QStringLiteral("Фамилия;Имя");
    // « and » exist in windows-1251, so all four encodings can carry the same row.
    const QString row = QStringLiteral("Ёлкина;Анна «А»");
    const QString text = header + QStringLiteral("\r\n") + row + QStringLiteral("\r\n");
    // The encoder writes UTF-16 little-endian, which matches the FF FE mark prepended below.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const struct
    {
        QByteArray bytes;
        CsvReader::Encoding encoding;
    } cases[] = {
        {text.toUtf8(), CsvReader::Encoding::Utf8},
        {"\xEF\xBB\xBF" + text.toUtf8(), CsvReader::Encoding::Utf8WithMark},
        {codepage::toWindows1251(text), CsvReader::Encoding::Windows1251},
        {"\xFF\xFE" + QByteArray(utf16.encode(text)), CsvReader::Encoding::Utf16},
    };
    for (const auto& c : cases) {
        CsvReader reader(c.bytes);
        // The encoding is found from the bytes alone, and UTF-8 without a mark must still be told
        // apart from windows-1251.
        EXPECT_EQ(reader.encoding(), c.encoding);
        EXPECT_EQ(reader.header(), header.split(';'));
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.fields(), row.split(';'));
        EXPECT_FALSE(reader.next());
    }
}

TEST(CsvReaderTest, RefusesWhatIsNoTable)
{
    // The first 20 bytes of a PNG file, including NUL and control bytes.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
    // An empty file and a lone UTF-8 mark both count as no data. A blank first line or blank
    // headers count as missing headers.
    const struct
    {
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"", "в файле нет данных"},
        {"\xEF\xBB\xBF", "в файле нет данных"},
        {png, "файл не является текстовой таблицей"},
        {"\r\nx;y\r\n", "в первой строке нет заголовков столбцов"},
        {" ; \r\nx;y\r\n", "в первой строке нет заголовков столбцов"},
    };
    for (const auto& c : cases) {
        // A case passes only when the constructor throws Error with the expected message. Any
        // other exception type escapes the catch and fails the test.
        try {
            CsvReader reader(c.bytes);
            ADD_FAILURE() << "accepted " << c.bytes.toHex().constData();
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.why));
        }
    }
}

TEST(CsvReaderTest, NamesTheFileThatCannotBeRead)
{
    try {
        // A file in a missing directory cannot be opened, and the error message must contain its
        // path.
        CsvReader::fromFile(QStringLiteral("/nonexistent/table.csv"));
        ADD_FAILURE();
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("/nonexistent/table.csv")));
    }
}

} // namespace
