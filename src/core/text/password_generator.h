// PasswordGenerator: random passwords from one of three character sets. The
// sets repeat some characters on purpose, which makes them likelier. The
// random source is passed in so that tests can seed it; the program uses
// the system's secure generator. Passwords are secrets: nothing logs them.
#pragma once

#include <QString>
#include <functional>

class QRandomGenerator;

namespace corvane {

class PasswordGenerator
{
public:
    enum class Kind {
        AllCharacters = 0,  // "Все символы"
        DigitsAndLatin = 1, // "Цифры + латинские буквы"
        DigitsOnly = 2,     // "Код (только цифры)"
    };
    static constexpr int kMinLength = 4;
    static constexpr int kMaxLength = 25;

    // A draw: a whole number from 0 up to bound, bound excluded.
    using Draw = std::function<quint32(quint32 bound)>;

    // random must outlive the generator; nullptr means the system's secure
    // generator.
    explicit PasswordGenerator(QRandomGenerator* random = nullptr);
    explicit PasswordGenerator(Draw draw) : draw_(std::move(draw)) {}

    static const QString& characterSet(Kind kind);

    // length characters of the kind's set. A draw equal to the one before
    // it is drawn again, so the same position never comes twice in a row.
    QString generate(int length, Kind kind);

private:
    Draw draw_;
};

} // namespace corvane
