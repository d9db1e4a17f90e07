// The run-length code of catalog files: the exact bytes for runs around the
// 255 boundary, and round trips of content fed in blocks of any size.
#include "platform/error.h"
#include "storage/run_length.h"

#include <gtest/gtest.h>
#include <random>

using namespace corvane;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

struct RunCase
{
    const char* label;
    QByteArray plain;
    QByteArray packed;
};

TEST(RunLength, KnownRunsCompressToTheirBytes)
{
    const std::vector<RunCase> cases = {
        {"empty", QByteArray(), QByteArray()},
        {"one byte", "a", "a"},
        {"two equal bytes", "aa", bytes({'a', 'a', 1})},
        {"ten equal bytes", QByteArray(10, 'a'), bytes({'a', 'a', 9})},
        {"255 equal bytes", QByteArray(255, 'a'), bytes({'a', 'a', 254})},
        {"256 equal bytes", QByteArray(256, 'a'), bytes({'a', 'a', 255, 1})},
        {"257 equal bytes", QByteArray(257, 'a'), bytes({'a', 'a', 255, 2})},
        {"510 equal bytes", QByteArray(510, 'a'), bytes({'a', 'a', 255, 255, 1})},
        {"run ending the content", "xyzzz", bytes({'x', 'y', 'z', 'z', 2})},
        {"run between literals", "abbbc", bytes({'a', 'b', 'b', 2, 'c'})},
        {"runs back to back", "aabb", bytes({'a', 'a', 1, 'b', 'b', 1})},
        {"a run of the count byte's value", QByteArray(3, char(255)), bytes({255, 255, 2})},
        {"a run of zero bytes", QByteArray(4, '\0'), bytes({0, 0, 3})},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(compressRunLength(c.plain).toHex(' '), c.packed.toHex(' '));
        EXPECT_EQ(decompressRunLength(c.packed), c.plain);
    }
}

// Content with long runs, short runs and noise.
QByteArray mixedContent(std::mt19937& random, qsizetype size)
{
    QByteArray content;
    while (content.size() < size) {
        const unsigned choice = random() % 10;
        const char byte = char(random() % 4 == 0 ? 255 : random() % 256);
        if (choice == 0)
            content.append(QByteArray(qsizetype(random() % 3000), byte)); // long run
        else if (choice < 4)
            content.append(QByteArray(qsizetype(2 + random() % 4), byte));
        else
            content.append(byte);
    }
    content.truncate(size);
    return content;
}

TEST(RunLength, ContentFedInBlocksRoundTrips)
{
    std::mt19937 random(20240501);
    for (int round = 0; round < 20; ++round) {
        const QByteArray plain = mixedContent(random, qsizetype(random() % 60'000));
        const QByteArray whole = compressRunLength(plain);
        ASSERT_EQ(decompressRunLength(whole), plain) << "round " << round;

        // The same content in blocks of 10,000 bytes and in odd sizes: runs
        // cross the block boundaries in both directions.
        for (qsizetype block : {qsizetype(10'000), qsizetype(1), qsizetype(7), qsizetype(9'999)}) {
            QByteArray packed;
            RunLengthEncoder encoder;
            for (qsizetype at = 0; at < plain.size(); at += block)
                encoder.feed(plain.constData() + at, std::min(block, plain.size() - at), packed);
            encoder.finish(packed);
            ASSERT_EQ(packed, whole) << "round " << round << " block " << block;

            QByteArray unpacked;
            RunLengthDecoder decoder;
            for (qsizetype at = 0; at < packed.size(); at += block)
                decoder.feed(packed.constData() + at, std::min(block, packed.size() - at), unpacked);
            ASSERT_EQ(unpacked, plain) << "round " << round << " block " << block;
        }
    }
}

TEST(RunLength, RunAcrossABlockBoundaryIsOneRun)
{
    // A run that starts just before the end of the first block.
    QByteArray plain(9'998, 'a');
    for (qsizetype i = 0; i < plain.size(); ++i)
        plain[i] = char('a' + i % 2);
    plain.append(QByteArray(600, 'q'));
    QByteArray packed;
    RunLengthEncoder encoder;
    encoder.feed(plain.constData(), 10'000, packed);
    encoder.feed(plain.constData() + 10'000, plain.size() - 10'000, packed);
    encoder.finish(packed);
    EXPECT_EQ(packed.right(5).toHex(' '), bytes({'q', 'q', 255, 255, 91}).toHex(' '));
    EXPECT_EQ(decompressRunLength(packed), plain);
}

// Every packed input of up to five bytes made of literals, the bytes around
// the count limits and NUL: a run pair cut before its count, counts that
// continue to the end, runs of the count byte itself. The decoder must agree
// with itself whatever the block sizes, and what it gives must code back to
// itself. Below its limit a run stops it with an error; literal bytes may
// pass the limit (they never outgrow the input), but the decoder never
// hands back a part of the content as if it were whole.
TEST(RunLength, EveryShortPackedInputDecodesConsistently)
{
    const char alphabet[] = {'a', 'b', '\0', '\x01', '\xfe', '\xff'};
    std::vector<QByteArray> inputs = {QByteArray()};
    for (std::size_t from = 0; inputs[from].size() < 5; ++from) {
        for (const char c : alphabet)
            inputs.push_back(inputs[from] + c);
    }
    for (const QByteArray& packed : inputs) {
        SCOPED_TRACE(packed.toHex(' ').toStdString());
        const QByteArray whole = decompressRunLength(packed);

        QByteArray bytewise;
        RunLengthDecoder decoder;
        for (qsizetype at = 0; at < packed.size(); ++at)
            decoder.feed(packed.constData() + at, 1, bytewise);
        ASSERT_EQ(bytewise, whole);

        EXPECT_EQ(decompressRunLength(packed, whole.size()), whole);
        for (qsizetype limit = 0; limit < whole.size(); limit += std::max<qsizetype>(1, whole.size() / 7)) {
            try {
                const QByteArray limited = decompressRunLength(packed, limit);
                EXPECT_EQ(limited, whole) << "limit " << limit;
                EXPECT_LE(limited.size(), limit + packed.size()) << "limit " << limit;
            } catch (const Error& error) {
                EXPECT_FALSE(error.message().isEmpty());
            }
        }
        ASSERT_EQ(decompressRunLength(compressRunLength(whole)), whole);
    }
}

// The limit binds short runs (written in place) and long ones alike: a run
// that would pass it is refused, one that reaches it exactly is written.
TEST(RunLength, RunsOfEveryLengthStopAtTheLimit)
{
    for (int count : {1, 2, 7, 8, 9, 40, 254}) {
        SCOPED_TRACE(count);
        // Literal bytes after the run leave room for a run written in place.
        const QByteArray packed = QByteArray("aa") + char(count) + QByteArray("bcdefghijklmnopq");
        const QByteArray plain = QByteArray(1 + count, 'a') + "bcdefghijklmnopq";
        EXPECT_EQ(decompressRunLength(packed, 1 + count), plain);
        EXPECT_THROW(decompressRunLength(packed, count), Error);
    }
}

} // namespace
