// ClientKeys: the normalised keys by which two cards may stand for the same
// person — registration code, e-mail addresses, phone numbers, full name.
// Duplicate search and matching on import both hash these keys, so neither
// ever compares all pairs of clients.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace corvane {

class ClientKeys
{
public:
    // Card lines holding phone numbers and e-mail addresses.
    static constexpr std::array<int, 6> kPhoneLines = {7, 8, 9, 12, 41, 42};
    static constexpr std::array<int, 2> kEmailLines = {10, 43};

    // The digits of a phone number, "8" and "+7" in front of ten digits
    // made equal; empty when fewer than five digits remain (an extension or
    // a dash is no number).
    static QString phone(QStringView text);
    // An address without surrounding blanks, in lower case; empty unless it
    // holds an "@".
    static QString email(QStringView text);
    // Surname, first name and patronymic in lower case with "ё" read as
    // "е" and blanks collapsed; empty unless surname and first name are
    // both given.
    static QString fullName(QStringView surname, QStringView firstName, QStringView patronymic);
    static QString code(QStringView text) { return text.trimmed().toString().toUpper(); }
};

} // namespace corvane
