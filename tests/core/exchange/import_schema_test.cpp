// The import schema: the field list, the automatic mapping (item texts, the
// headers of other address books and of our own export) and the mapping
// written on the command line.
#include "exchange/csv_export.h"
#include "exchange/import_schema.h"
#include "exchange/known_headers.h"
#include "platform/error.h"
#include "support/qt_printers.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Item 0, "<>", stands for no field. Every other item's index is a card line number. The texts are
// checked exactly as written because automatic mapping matches them exactly.
TEST(ImportSchemaTest, FieldListHasTheCardLinesInOrder)
{
    const QStringList& items = ImportSchema::fieldItems();
    ASSERT_EQ(items.size(), 58);
    EXPECT_EQ(items[0], QStringLiteral("<>"));
    EXPECT_EQ(items[4], QStringLiteral("Регистрационный код"));
    EXPECT_EQ(items[11], QStringLiteral("Интернет-пейджер (ISQ) "));
    EXPECT_EQ(items[31], QStringLiteral("Кем выдан документ (удостоверени личности)"));
    EXPECT_EQ(items[57], QStringLiteral("Дополнительная информация"));
}

TEST(ImportSchemaTest, ItemTextsMapExactlyAndUnknownColumnsAreLeftOut)
{
    // Columns whose header equals an item text map to that line. A header matching nothing maps to
    // 0.
    const ImportSchema schema = ImportSchema::automatic(
        {QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество"), QStringLiteral("Любимый цвет")});
    EXPECT_EQ(schema.fields(), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(schema.receivingText(3), QStringLiteral("<>"));
}

// A header of each address-book export maps name, e-mail and phone.
TEST(ImportSchemaTest, HeadersOfOtherAddressBooksMapThemselves)
{
    const struct
    {
        const char* source;
        QStringList header;
        std::vector<int> fields;
    } cases[] = {
        {"desktop mail contacts",
         {"Title", "First Name", "Middle Name", "Last Name", "E-mail Address", "Mobile Phone", "Business Phone",
          "Home Street", "Company", "Job Title", "Birthday", "Notes"},
         {0, 2, 3, 1, 10, 7, 9, 17, 38, 37, 20, 57}},
        {"web mail contacts",
         {"Name", "Given Name", "Family Name", "E-mail 1 - Value", "Phone 1 - Value", "Organization 1 - Name"},
         {0, 2, 1, 10, 7, 38}},
        {"desktop mail address book",
         {"First Name", "Last Name", "Display Name", "Primary Email", "Work Phone", "Mobile Number"},
         {2, 1, 0, 10, 9, 7}},
        {"Russian spellings",
         {"Имя", "Фамилия", "Адрес эл. почты", "Телефон переносной", "Основной адрес эл. почты", "Сотовый телефон"},
         {2, 1, 0, 0, 10, 7}},
        {"case and spaces", {" first name ", "LAST NAME", "e-mail address"}, {2, 1, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportSchema::automatic(c.header).fields(), c.fields) << c.source;
}

TEST(ImportSchemaTest, OwnExportHeaderMapsItselfAndTheSecondNameWins)
{
    // The export's own header is split on ';', and each column must map back to the line it was
    // exported from. Columns mapping to 0 are left out.
    const ImportSchema schema = ImportSchema::automatic(CsvExport::kHeader.split(QLatin1Char(';')));
    const std::vector<int> expected = {0,  1,  3,  2,  13, 10, 17, 22, 27, 25, 0,  8,  12, 7, 16,
                                       45, 46, 50, 48, 49, 44, 41, 42, 0,  38, 37, 39, 40, 57};
    EXPECT_EQ(schema.fields(), expected);
}

// Across all sources, a header that appears more than once after normalizing must always map to
// the same field. Each source must list more than ten headers.
TEST(ImportSchemaTest, KnownHeaderListsAreReadableAndAgree)
{
    QHash<QString, int> seen;
    for (const QString& source : KnownHeaders::sources()) {
        const auto entries = KnownHeaders::entries(source);
        EXPECT_GT(entries.size(), 10u) << source.toStdString();
        for (const auto& entry : entries) {
            const QString key = KnownHeaders::normalized(entry.header);
            if (seen.contains(key)) {
                EXPECT_EQ(seen[key], entry.field) << entry.header.toStdString() << " in " << source.toStdString();
            }
            seen.insert(key, entry.field);
        }
    }
    // parse rejects the "=>" form and field 58, which lies past the last item, 57.
    EXPECT_THROW(KnownHeaders::parse(QStringLiteral("First Name => 2")), Error);
    EXPECT_THROW(KnownHeaders::parse(QStringLiteral("First Name -> 58")), Error);
}

TEST(ImportSchemaTest, MapTextNamesColumnsAndFields)
{
    const QStringList header{QStringLiteral("Средняя часть имени, отчество"), QStringLiteral("Name"),
                             QStringLiteral("Почта"), QStringLiteral("Телефон")};
    const ImportSchema schema = ImportSchema::fromMapText(
        header, QStringLiteral("Средняя часть имени, отчество=3,Name=Имя,3=электронная почта, 4 = 7"));
    EXPECT_EQ(schema.fields(), (std::vector<int>{3, 2, 10, 7}));
    // Each of these throws: an unknown header, an unknown field text, field 58, and a pair with no
    // '='.
    for (const char* bad : {"Нет такого=1", "Name=Нет такого поля", "Name=58", "Name"})
        EXPECT_THROW(ImportSchema::fromMapText(header, QString::fromUtf8(bad)), Error) << bad;
}

} // namespace
