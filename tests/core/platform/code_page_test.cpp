/*
 * Checks the Windows-1251 conversion in both directions: each character becomes exactly one byte,
 * known letters and signs land on their fixed bytes, and text reads back unchanged. Characters the
 * code page lacks, even ones outside the basic plane, each become a single '?', and the one
 * unassigned byte reads as U+FFDD's neighbour-free replacement character U+FFFD.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(CodePage, CyrillicAndSymbolsRoundTrip)
{
    const QString text = QStringLiteral("Ёлка ёж АЯ ая № «цитата» — €5 ‰ Ґґ");
    const QByteArray bytes = codepage::toWindows1251(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(codepage::fromWindows1251(bytes), text);
    EXPECT_EQ(static_cast<unsigned char>(codepage::toWindows1251(QStringLiteral("А"))[0]), 0xC0);
    EXPECT_EQ(static_cast<unsigned char>(codepage::toWindows1251(QStringLiteral("я"))[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(codepage::toWindows1251(QStringLiteral("Ё"))[0]), 0xA8);
    EXPECT_EQ(static_cast<unsigned char>(codepage::toWindows1251(QStringLiteral("№"))[0]), 0xB9);
}

TEST(CodePage, CharactersOutsideBecomeQuestionMarks)
{
    // One '?' per character, also for one outside the basic plane.
    EXPECT_EQ(codepage::toWindows1251(QStringLiteral("a中b😀c")), QByteArray("a?b?c"));
    // The one byte without a character reads as the replacement character.
    EXPECT_EQ(codepage::fromWindows1251(QByteArray("\x98", 1)), QString(QChar(0xFFFD)));
}

TEST(CodePage, EveryAssignedByteMapsBackToItself)
{
    for (int b = 0; b < 256; ++b) {
        // 0x98 is the one unassigned byte: it reads as U+FFFD, which the code page cannot encode,
        // so it has no round trip to itself.
        if (b == 0x98)
            continue;
        const QByteArray one(1, char(b));
        EXPECT_EQ(codepage::toWindows1251(codepage::fromWindows1251(one)), one) << b;
        EXPECT_EQ(codepage::windows1251Byte(codepage::fromWindows1251(one).at(0).unicode()), b) << b;
    }
}
