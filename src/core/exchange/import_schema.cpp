/*
 * Decides which card field each column of an imported table fills. fieldItems lists the field
 * captions with the field number as index, and its first item "<>" is never stored as a field. A
 * schema keeps the header and one field number per column, changed only through setField, which
 * turns any number outside the items into kNotImported. automatic guesses the fields from the
 * header texts; fromMapText reads them from a "column=field, …" text and throws Error at an entry
 * it cannot resolve.
 */
#include "import_schema.h"

#include "known_headers.h"
#include "platform/error.h"

namespace corvane {

const QStringList& ImportSchema::fieldItems()
{
    static const QStringList items = {
        QStringLiteral("<>"),
        QStringLiteral("Фамилия"),
        QStringLiteral("Имя"),
        QStringLiteral("Отчество"),
        QStringLiteral("Регистрационный код"),
        QStringLiteral("Дата регистрации"),
        QStringLiteral("Дата изменения"),
        QStringLiteral("Мобильный телефон"),
        QStringLiteral("Домашний телефон"),
        QStringLiteral("Рабочий телефон"),
        QStringLiteral("Электронная почта"),
        QStringLiteral("Интернет-пейджер (ISQ) "),
        QStringLiteral("Факс (домашний)"),
        QStringLiteral("Псевдоним (nickname)"),
        QStringLiteral("Интернет-телефон (skype)"),
        QStringLiteral("Страница в социальных сетях (Вконтакте, Facebook, Twitter и т.п.)"),
        QStringLiteral("Интернет-сайт (личный)"),
        QStringLiteral("Улица"),
        QStringLiteral("Дом"),
        QStringLiteral("Квартира"),
        QStringLiteral("Дата рождения"),
        QStringLiteral("Абонентский ящик"),
        QStringLiteral("Город или населенный пункт"),
        QStringLiteral("Район"),
        QStringLiteral("Корпус"),
        QStringLiteral("Область, край"),
        QStringLiteral("Страна"),
        QStringLiteral("Почтовый индекс"),
        QStringLiteral("Вид документа (удостоверения личности)"),
        QStringLiteral("Номер документа (удостоверения личности)"),
        QStringLiteral("Серия документа (удостоверения личности)"),
        QStringLiteral("Кем выдан документ (удостоверени личности)"),
        QStringLiteral("Дата выдачи документа (удостоверения личности)"),
        QStringLiteral("Код подразделения выдавшего документ"),
        QStringLiteral("Данные о регистрации"),
        QStringLiteral("Дополнительные сведения и отметки (в удостоверении личности)"),
        QStringLiteral("Номер электронной карты"),
        QStringLiteral("Должность (в организации)"),
        QStringLiteral("Организация"),
        QStringLiteral("Отдел (подразделение)"),
        QStringLiteral("Комната (в организации)"),
        QStringLiteral("Телефон (рабочий)"),
        QStringLiteral("Факс (рабочий)"),
        QStringLiteral("Электронная почта (рабочая)"),
        QStringLiteral("Интернет-сайт организации"),
        QStringLiteral("Улица, дом, корпус (из адреса организации)"),
        QStringLiteral("Город (населенный пункт организации)"),
        QStringLiteral("Район (из адреса организации)"),
        QStringLiteral("Область, край (из адреса организации)"),
        QStringLiteral("Страна (из адреса организации)"),
        QStringLiteral("Почтовый индекс (из адреса организации)"),
        QStringLiteral("Абонентский ящик (из адреса организации)"),
        QStringLiteral("Семья"),
        QStringLiteral("Дополнительный адрес (квартира, загородный дом и т.п.)"),
        QStringLiteral("Транспорт (номер, марка автомобиля)"),
        QStringLiteral("Образование (школа, ВУЗ и т.п.)"),
        QStringLiteral("Сфера увлечений"),
        QStringLiteral("Дополнительная информация"),
    };
    return items;
}

int ImportSchema::itemOfText(const QString& text)
{
    // Exact match only; -1 when no caption equals the text.
    return int(fieldItems().indexOf(text));
}

ImportSchema::ImportSchema(const QStringList& header) : header_(header), fields_(std::size_t(header.size()), 0) {}

void ImportSchema::setField(int column, int field)
{
    // A column outside the header is ignored without error.
    if (column < 0 || column >= columnCount())
        return;
    // 0 and any number past the last item store kNotImported, so a column never names "<>" or a
    // field that does not exist.
    fields_[std::size_t(column)] = field > 0 && field < kFieldItemCount ? field : kNotImported;
}

void ImportSchema::setFields(const std::vector<int>& fields)
{
    for (int column = 0; column < columnCount(); ++column)
        setField(column, column < int(fields.size()) ? fields[std::size_t(column)] : kNotImported);
}

ImportSchema ImportSchema::automatic(const QStringList& header)
{
    ImportSchema schema(header);
    std::vector<int> lastColumnOf(kFieldItemCount, -1);
    for (int column = 0; column < schema.columnCount(); ++column) {
        // An exact caption wins; otherwise KnownHeaders may know the header text.
        int field = itemOfText(header[column]);
        if (field < 0)
            field = KnownHeaders::fieldOf(header[column]).value_or(kNotImported);
        schema.setField(column, field);
        if (field != kNotImported)
            lastColumnOf[std::size_t(field)] = column;
    }
    for (int column = 0; column < schema.columnCount(); ++column) {
        const int field = schema.field(column);
        // A field claimed by several columns stays only on the last; e.g. two "Фамилия" columns at
        // 0 and 3 leave column 0 not imported and column 3 on the surname field.
        if (field != kNotImported && lastColumnOf[std::size_t(field)] != column)
            schema.setField(column, kNotImported);
    }
    return schema;
}

ImportSchema ImportSchema::fromMapText(const QStringList& header, const QString& text)
{
    ImportSchema schema(header);
    QString pending;
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < parts.size(); ++i) {
        // A piece without "=" is joined with the following ones, so a comma inside a column name
        // survives: "Город, район=22" splits into "Город" and " район=22" and rejoins as one
        // entry.
        pending = pending.isNull() ? parts[i] : pending + QLatin1Char(',') + parts[i];
        if (!pending.contains(QLatin1Char('='))) {
            // Text still without "=" at the end is an error unless blank, so a trailing comma is
            // accepted.
            if (i + 1 == parts.size() && !pending.trimmed().isEmpty())
                throw Error(QStringLiteral("в схеме нет знака \"=\": %1").arg(pending));
            continue;
        }
        // The last "=" splits the entry, so a column name may contain "=" but a field text cannot.
        const qsizetype equals = pending.lastIndexOf(QLatin1Char('='));
        const QString columnText = pending.left(equals).trimmed();
        const QString fieldText = pending.mid(equals + 1).trimmed();
        pending = QString();

        // Column lookup: exact header, then trimmed header, then a 1-based number; e.g. "3=Имя"
        // picks the third column unless a header reads "3".
        int column = int(header.indexOf(columnText));
        if (column < 0) {
            for (int c = 0; c < header.size() && column < 0; ++c) {
                if (header[c].trimmed() == columnText)
                    column = c;
            }
        }
        bool number = false;
        const int columnNumber = columnText.toInt(&number);
        if (column < 0 && number && columnNumber >= 1 && columnNumber <= header.size())
            column = columnNumber - 1;
        if (column < 0)
            throw Error(QStringLiteral("в таблице нет столбца \"%1\"").arg(columnText));

        // A number within the items is taken as is; anything else, an out-of-range number
        // included, is looked up as an exact caption, then as a trimmed caption ignoring case.
        int field = fieldText.toInt(&number);
        if (!number || field < 0 || field >= kFieldItemCount) {
            field = itemOfText(fieldText);
            for (int f = 0; f < kFieldItemCount && field < 0; ++f) {
                if (fieldItems()[f].trimmed().compare(fieldText, Qt::CaseInsensitive) == 0)
                    field = f;
            }
        }
        if (field < 0)
            throw Error(QStringLiteral("нет поля карточки \"%1\"").arg(fieldText));
        // A later entry for the same column overrides an earlier one; unlike automatic, two
        // columns may end up on the same field.
        schema.setField(column, field);
    }
    return schema;
}

} // namespace corvane
