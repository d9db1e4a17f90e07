// The key stream of catalog files and where it starts over.
#include "storage/cipher.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

TEST(CipherKey, OneCharacterCodeGivesMultiplesOfCodePlusOne)
{
    const CipherKey key("A");
    for (int k = 1; k <= CipherKey::kSize; ++k)
        ASSERT_EQ(key.at(k - 1), (k * ('A' + 1)) % 256) << "k = " << k;
}

TEST(CipherKey, LongerCodeCyclesThroughItsBytes)
{
    const QByteArray code = "Код"; // UTF-8: five bytes, some above 127
    const CipherKey key(code);
    for (int k : {1, 2, 5, 6, 7, 9'999, 10'000}) {
        const int p = (k - 1) % int(code.size()) + 1;
        const int c = static_cast<unsigned char>(code[p - 1]);
        EXPECT_EQ(key.at(k - 1), (k * c + k * p) % 256) << "k = " << k;
    }
}

TEST(CipherKey, KeyPositionIsTheOffsetModuloTenThousand)
{
    const CipherKey key("CRVN");
    QByteArray data(20, '\0');
    // Spans the end of one key period: offsets 9,995 to 10,014.
    key.apply(data.data(), data.size(), 29'995);
    for (int i = 0; i < data.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char>(data[i]), key.at((9'995 + i) % CipherKey::kSize)) << i;
    key.apply(data.data(), data.size(), 29'995);
    EXPECT_EQ(data, QByteArray(20, '\0')) << "applying twice restores the bytes";
}

} // namespace
