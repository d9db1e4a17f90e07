/*
 * Builds passwords by drawing positions in a fixed character set for each kind. The constructor
 * binds the draw to a QRandomGenerator, and generate keeps drawing until the password reaches its
 * length.
 */
#include "password_generator.h"

#include <QRandomGenerator>

namespace corvane {

PasswordGenerator::PasswordGenerator(QRandomGenerator* random)
{
    QRandomGenerator* source = random ? random : QRandomGenerator::system();
    draw_ = [source](quint32 bound) {
        return source->bounded(bound);
    };
}

const QString& PasswordGenerator::characterSet(Kind kind)
{
    static const QString all =
        QStringLiteral("0123456789qwertyuiopasdfghjklzxcvbnm123456789йцукенгшщзхъфывапролджэячсмитьбю"
                       "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ!@#$%^&*()+=-.,/?';:\"][}{"
                       "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM");
    static const QString latin =
        QStringLiteral("Q0WE23RTY4UIOP67ASDFG89HJKL1ZX5CVBNMQ0WE23RTY4UIOP67ASDFG89HJKL1ZX5CVBNM");
    static const QString digits = QStringLiteral("01234567890123456789");
    switch (kind) {
    case Kind::DigitsAndLatin:
        return latin;
    case Kind::DigitsOnly:
        return digits;
    case Kind::AllCharacters:
        break;
    }
    return all;
}

QString PasswordGenerator::generate(int length, Kind kind)
{
    const QString& set = characterSet(kind);
    const auto size = quint32(set.size());
    QString password;
    password.reserve(qMax(length, 0));
    // Draws run from 0 to the set's size: positions count from 1, and 0
    // also takes the first character.
    qint64 previous = -1;
    while (password.size() < length) {
        // The bound is size + 1, so r runs from 0 to size. With the 20-character digit set, a draw
        // of 5 takes index 4, and draws of 0 and 1 both take index 0.
        const quint32 r = draw_(size + 1);
        // A rejected draw adds no character, so the loop ends only after length accepted draws; a
        // length of 0 or less returns an empty string.
        if (qint64(r) == previous)
            continue;
        previous = r;
        password += set[r == 0 ? 0 : qsizetype(r) - 1];
    }
    return password;
}

} // namespace corvane
