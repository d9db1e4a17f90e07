// The string codec of the control kinds: round trips, and damaged payloads
// from other files that must fail clearly without reading past the end.
#include "control/payload_strings.h"
#include "platform/error.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Builds the four-byte little-endian length prefix that the codec writes before each string, so
// tests can write both expected and damaged payloads byte by byte.
QByteArray count(qint32 n)
{
    char bytes[4];
    qToLittleEndian<qint32>(n, bytes);
    return QByteArray(bytes, 4);
}

TEST(PayloadStrings, RoundTripKeepsEmptyAndCyrillicStrings)
{
    // Covers a one-byte string, an empty string, CRLF inside a string, and characters whose UTF-8
    // byte count differs from their character count.
    const QStringList strings{QStringLiteral("0"), QString(), QStringLiteral("Описание\r\nв две строки"),
                              QStringLiteral("€")};
    const QByteArray payload = PayloadStrings::encode(strings);
    // The first string "0" is one byte, so the payload opens with count 1 followed by that byte,
    // five bytes in all.
    EXPECT_EQ(payload.left(5), count(1) + "0");
    // The empty QString follows at offset 5 as a bare zero count with no bytes after it.
    EXPECT_EQ(payload.mid(5, 4), count(0));
    EXPECT_EQ(PayloadStrings::decode(payload, 4), strings);
    // Bytes after the strings asked for are left alone.
    EXPECT_EQ(PayloadStrings::decode(payload + "rest", 2), strings.mid(0, 2));
    // stringAt reaches string 2 by stepping over the two strings before it.
    EXPECT_EQ(PayloadStrings::stringAt(payload, 2), strings[2]);
}

TEST(PayloadStrings, DamagedPayloadsFailWithAClearMessage)
{
    // Each case names the damage, builds the payload and gives a fragment the Error text must
    // contain; the fragments use 1-based string numbers, so a message points at the string that
    // broke.
    const struct
    {
        const char* what;
        QByteArray payload;
        const char* message; // a part of the error text
    } cases[] = {
        {"empty", QByteArray(), "нет строки 1"},
        {"too few strings", count(1) + "0" + count(0), "нет строки 3"},
        {"count cut short", count(1) + "0" + QByteArray("\x02\x00", 2), "длина строки 2 обрезана"},
        {"negative count", count(-5) + "abcdef", "отрицательная длина строки 1"},
        {"count beyond the end", count(1) + "0" + count(100) + "abc", "строка 2 длиной 100 байт, а осталось 3"},
        {"huge count", count(0x7fffffff), "строка 1 длиной 2147483647"},
    };
    // Every case asks for three strings; a decode that returns instead of throwing is recorded as
    // a failure without ending the loop.
    for (const auto& c : cases) {
        try {
            PayloadStrings::decode(c.payload, 3);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message)))
                << c.what << ": " << error.message().toStdString();
        }
    }
}

// A skip over string 1 must check its count against the bytes left, just as a full decode does.
TEST(PayloadStrings, SkippingChecksCountsToo)
{
    // The count 50 claims far more bytes than the five that follow.
    const QByteArray payload = count(50) + "short";
    EXPECT_THROW(PayloadStrings::stringAt(payload, 1), Error);
    PayloadStrings::Reader reader(payload);
    EXPECT_THROW(reader.skip(), Error);
}

} // namespace
