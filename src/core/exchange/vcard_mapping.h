// VcardMapping: which card line each vCard property fills, as one table
// read by import and export alike, so the two directions cannot drift apart.
//
// A row names a property, the TYPE values that select it, a component of a
// structured value (N, ORG, ADR) or the whole value, and the card lines that
// receive it, the first empty one winning. Import takes the first group of
// rows (same property and TYPE values) whose TYPE values the property
// carries; export writes each card line through the first row that names
// it. Card lines no row names travel as X-CORVANE-F<line> so that nothing
// of a card is lost between two catalogs.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

namespace corvane {

class VcardMapping
{
public:
    enum class Value { Text, Date, Uid };

    struct Row
    {
        const char* property;
        const char* types;        // "work,fax"; "" selects any property of the name
        int component;            // -1: the whole value
        std::array<int, 3> lines; // receiving card lines; 0 ends the list
        Value value = Value::Text;
    };

    static const std::vector<Row>& rows();
    // The row through which export writes the line; nullptr for lines that
    // travel as X-CORVANE-F<line> (and for line 58, which is a NOTE).
    static const Row* exportRow(int line);

    // The marker of the NOTE that carries card line 58.
    static constexpr const char* kNoteFieldParameter = "X-CORVANE-FIELD";
    static constexpr int kNoteField = 58;
    static QByteArray genericProperty(int line);
    // The line of an X-CORVANE-F<line> property, else 0.
    static int genericLine(const QByteArray& property);

    // Lines of additional text that hold a property kept as it came in.
    static const QString kKeptPrefix;       // "vCard: "
    static const QString kCategoriesPrefix; // "Категории: "

    // Birth dates: the card's ДД.ММ.ГГГГ from 1980-03-15, 19800315 or a
    // date-time; empty when the value is no full date.
    static QString cardDate(const QString& value);
    // The card's date as 1980-03-15 (3.0) or 19800315 (4.0); empty when the
    // field holds no valid date.
    static QString vcardDate(const QString& field, bool basicFormat);
    // The same for the field's UTF-8 bytes.
    static QByteArray vcardDate(QByteArrayView field, bool basicFormat);
};

} // namespace corvane
