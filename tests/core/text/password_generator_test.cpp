/*
 * Tests the password generator's fixed character sets and its draw loop. A generator takes either
 * a QRandomGenerator or a function that returns a draw below a given bound. generate picks one
 * character of the chosen set per accepted draw, and a draw equal to the previous one is discarded
 * and drawn again.
 */
#include "support/qt_printers.h"
#include "text/password_generator.h"

#include <QQueue>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using corvane::PasswordGenerator;
using Kind = PasswordGenerator::Kind;

namespace {

TEST(PasswordGenerator, CharacterSetsHoldTheirCharactersWithTheirRepeats)
{
    EXPECT_EQ(PasswordGenerator::characterSet(Kind::AllCharacters).size(), 186);
    EXPECT_EQ(PasswordGenerator::characterSet(Kind::DigitsAndLatin).size(), 72);
    // The digit set holds each digit twice, twenty characters in all. The loop below checks
    // characters the full set must contain.
    EXPECT_EQ(PasswordGenerator::characterSet(Kind::DigitsOnly), QStringLiteral("01234567890123456789"));
    const QString& all = PasswordGenerator::characterSet(Kind::AllCharacters);
    for (const QChar ch : QStringLiteral("\"Юю;Z"))
        EXPECT_TRUE(all.contains(ch)) << QString(ch).toStdString();
}

TEST(PasswordGenerator, EveryLengthAndKindGivesThatManyCharactersOfItsSet)
{
    // A fixed seed keeps the run repeatable across every kind and every length from kMinLength to
    // kMaxLength.
    QRandomGenerator seeded(20120515);
    PasswordGenerator generator(&seeded);
    for (const Kind kind : {Kind::AllCharacters, Kind::DigitsAndLatin, Kind::DigitsOnly}) {
        const QString& set = PasswordGenerator::characterSet(kind);
        for (int length = PasswordGenerator::kMinLength; length <= PasswordGenerator::kMaxLength; ++length) {
            const QString password = generator.generate(length, kind);
            ASSERT_EQ(password.size(), length);
            for (const QChar ch : password)
                EXPECT_TRUE(set.contains(ch)) << int(kind);
        }
    }
}

TEST(PasswordGenerator, ADrawEqualToTheOneBeforeIsDrawnAgain)
{
    // The set "01234567890123456789": position 5 is '4', 6 is '5'; both 0
    // and 1 take the first character; 20 takes the last.
    QQueue<quint32> draws;
    // Trace: 5 gives '4' and the next two 5s are rejected; 6 gives '5'. 0 and 1 both give '0', yet
    // both are kept because the draws differ; the repeated 1 is rejected. 20 gives '9' and its
    // repeat is rejected; 11 gives '0'. Ten draws, six characters.
    for (const quint32 draw : {5, 5, 5, 6, 0, 1, 1, 20, 20, 11})
        draws.enqueue(draw);
    QList<quint32> bounds;
    PasswordGenerator generator([&](quint32 bound) {
        bounds << bound;
        return draws.dequeue();
    });
    EXPECT_EQ(generator.generate(6, Kind::DigitsOnly), QStringLiteral("450090"));
    EXPECT_TRUE(draws.isEmpty());
    // Every draw for the twenty-character set is asked with bound 21.
    for (const quint32 bound : bounds)
        EXPECT_EQ(bound, 21u); // 0 to 20, both included
}

TEST(PasswordGenerator, NeverGivesTheSamePasswordTwiceInARow)
{
    // Seeding from the clock would make two passwords of one instant equal.
    PasswordGenerator generator;
    EXPECT_NE(generator.generate(25, Kind::AllCharacters), generator.generate(25, Kind::AllCharacters));
    // A second generator created just after the first must still give a different password.
    PasswordGenerator other;
    EXPECT_NE(generator.generate(25, Kind::DigitsOnly), other.generate(25, Kind::DigitsOnly));
}

} // namespace
