#include "vcard_mapping.h"

#include <QDate>

namespace corvane {

const QString VcardMapping::kKeptPrefix = QStringLiteral("vCard: ");
const QString VcardMapping::kCategoriesPrefix = QStringLiteral("Категории: ");

const std::vector<VcardMapping::Row>& VcardMapping::rows()
{
    using V = Value;
    // Order matters: the more specific TYPE values come before the general
    // ones, and the row that exports a line comes first for that line.
    static const std::vector<Row> table = {
        {"N", "", 0, {1}}, // surname
        {"N", "", 1, {2}}, // first name
        {"N", "", 2, {3}}, // patronymic (additional names)
        {"UID", "", -1, {4}, V::Uid},
        {"X-CORVANE-REGISTERED", "", -1, {5}},
        {"X-CORVANE-CHANGED", "", -1, {6}},
        {"TEL", "work,fax", -1, {42}},
        {"TEL", "fax", -1, {12}},
        {"TEL", "cell", -1, {7}},
        {"TEL", "home", -1, {8}},
        {"TEL", "work", -1, {9, 41}},
        {"TEL", "", -1, {7, 8, 9}},
        {"EMAIL", "work", -1, {43}},
        {"EMAIL", "", -1, {10, 43}},
        {"IMPP", "", -1, {11}},
        {"NICKNAME", "", -1, {13}},
        {"X-SKYPE", "", -1, {14}},
        {"X-SOCIALPROFILE", "", -1, {15}},
        {"URL", "work", -1, {44}},
        {"URL", "", -1, {16, 44}},
        {"BDAY", "", -1, {20}, V::Date},
        {"ADR", "work", 0, {51}}, // post box
        {"ADR", "work", 2, {45}}, // street
        {"ADR", "work", 3, {46}}, // locality
        {"ADR", "work", 4, {48}}, // region
        {"ADR", "work", 5, {50}}, // postal code
        {"ADR", "work", 6, {49}}, // country
        {"ADR", "home", 0, {21}},
        {"ADR", "home", 1, {19}}, // the extended address: the flat
        {"ADR", "home", 2, {17}},
        {"ADR", "home", 3, {22}},
        {"ADR", "home", 4, {25}},
        {"ADR", "home", 5, {27}},
        {"ADR", "home", 6, {26}},
        {"ADR", "", 0, {21}}, // an address without TYPE is taken as the home one
        {"ADR", "", 1, {19}},
        {"ADR", "", 2, {17}},
        {"ADR", "", 3, {22}},
        {"ADR", "", 4, {25}},
        {"ADR", "", 5, {27}},
        {"ADR", "", 6, {26}},
        {"TITLE", "", -1, {37}},
        {"ORG", "", 0, {38}},
        {"ORG", "", 1, {39}}, // department
    };
    return table;
}

const VcardMapping::Row* VcardMapping::exportRow(int line)
{
    static const auto byLine = [] {
        std::array<const Row*, 86> first{};
        for (const Row& row : rows()) {
            for (const int line : row.lines) {
                if (line > 0 && !first[std::size_t(line)])
                    first[std::size_t(line)] = &row;
            }
        }
        return first;
    }();
    return line > 0 && line <= 85 ? byLine[std::size_t(line)] : nullptr;
}

QByteArray VcardMapping::genericProperty(int line)
{
    return "X-CORVANE-F" + QByteArray::number(line);
}

int VcardMapping::genericLine(const QByteArray& property)
{
    if (!property.startsWith("X-CORVANE-F"))
        return 0;
    bool ok = false;
    const int line = QByteArrayView(property).sliced(11).toInt(&ok);
    return ok && line >= 1 && line <= 85 ? line : 0;
}

QString VcardMapping::cardDate(const QString& value)
{
    QString text = value.trimmed();
    if (const qsizetype t = text.indexOf(QLatin1Char('T')); t >= 0)
        text.truncate(t);
    QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString VcardMapping::vcardDate(const QString& field, bool basicFormat)
{
    const QDate date = QDate::fromString(field.trimmed(), QStringLiteral("dd.MM.yyyy"));
    // Only the card's own form travels as BDAY, so that the line comes back
    // exactly as it was; anything else goes as an X-CORVANE line.
    if (!date.isValid() || date.toString(QStringLiteral("dd.MM.yyyy")) != field)
        return {};
    return date.toString(basicFormat ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd"));
}

QByteArray VcardMapping::vcardDate(QByteArrayView field, bool basicFormat)
{
    // Export asks this of every card: the card's form is read by hand, and
    // only what it cannot settle goes through the text form.
    auto digit = [&](qsizetype i) {
        return field[i] >= '0' && field[i] <= '9';
    };
    if (field.size() != 10 || field[2] != '.' || field[5] != '.')
        return {};
    for (const qsizetype i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (!digit(i))
            return {};
    }
    auto number = [&](qsizetype at, qsizetype length) {
        int value = 0;
        for (qsizetype i = at; i < at + length; ++i)
            value = value * 10 + (field[i] - '0');
        return value;
    };
    const int year = number(6, 4);
    if (year < 1000)
        return vcardDate(QString(QString::fromLatin1(field)), basicFormat).toLatin1();
    if (!QDate(year, number(3, 2), number(0, 2)).isValid())
        return {};
    QByteArray out;
    out.reserve(10);
    out.append(field.sliced(6, 4));
    if (!basicFormat)
        out.append('-');
    out.append(field.sliced(3, 2));
    if (!basicFormat)
        out.append('-');
    out.append(field.sliced(0, 2));
    return out;
}

} // namespace corvane
