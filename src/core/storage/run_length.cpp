// Both directions write through a raw pointer into a buffer sized ahead:
// appending byte by byte to a QByteArray costs a capacity check and a
// possible reallocation per byte, which dominated opening and saving.
#include "run_length.h"

#include "platform/error.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace corvane {
namespace {

// At most one and a half output bytes per input byte ("aabbcc…" writes the
// byte twice and a count for every pair), plus a count left open by the
// previous call and one more for finish().
qsizetype encodedBound(qsizetype size)
{
    return size + size / 2 + 8;
}

// How many bytes from in on are literal: none equal to the byte before it
// (previous for the first). Most catalog content is text, so both
// directions copy such stretches whole; eight bytes are compared at once.
qsizetype literalLength(const unsigned char* in, const unsigned char* end, unsigned char previous)
{
    if (in == end || *in == previous)
        return 0;
    qsizetype n = 1;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
        while (end - in - n >= 8) {
            std::uint64_t here;
            std::uint64_t before;
            std::memcpy(&here, in + n, 8);
            std::memcpy(&before, in + n - 1, 8);
            const std::uint64_t same = here ^ before; // a zero byte where a byte repeats
            // The lowest flagged byte is exact; a borrow can only flag
            // bytes above it.
            const std::uint64_t zero = (same - kOnes) & ~same & kHighs;
            if (zero)
                return n + std::countr_zero(zero) / 8;
            n += 8;
        }
    }
    while (in + n != end && in[n] != in[n - 1])
        ++n;
    return n;
}

} // namespace

void RunLengthEncoder::feed(const char* data, qsizetype size, QByteArray& out)
{
    if (size <= 0)
        return;
    const qsizetype used = out.size();
    out.resize(used + encodedBound(size));
    char* const start = out.data();
    char* o = start + used;
    int counter = counter_;
    unsigned char previous = previous_;
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    const auto* const end = in + size;
    if (counter < 0) {
        previous = *in++;
        *o++ = char(previous);
        counter = 0;
    }
    while (in != end) {
        if (counter == 0) {
            const qsizetype literal = literalLength(in, end, previous);
            if (literal > 0) {
                std::memcpy(o, in, std::size_t(literal));
                o += literal;
                in += literal;
                previous = in[-1];
                if (in == end)
                    break;
            }
        }
        const unsigned char byte = *in++;
        if (byte == previous) {
            ++counter;
            if (counter == 1) {
                *o++ = char(byte); // the repeated pair marks a run
            } else if (counter == 255) {
                *o++ = char(255);
                counter = 1;
            }
        } else {
            if (counter > 0)
                *o++ = char(counter);
            *o++ = char(byte);
            counter = 0;
            previous = byte;
        }
    }
    counter_ = counter;
    previous_ = previous;
    out.resize(o - start);
}

void RunLengthEncoder::finish(QByteArray& out)
{
    if (counter_ > 0)
        out.append(char(counter_));
    counter_ = -1;
}

void RunLengthDecoder::feed(const char* data, qsizetype size, QByteArray& out)
{
    if (size <= 0)
        return;
    qsizetype used = out.size();
    // Literals never outgrow the input; only runs ask for more room.
    qsizetype capacity = used + size;
    out.resize(capacity);
    char* o = out.data() + used;
    State state = state_;
    char previous = previous_;
    const char* in = data;
    const char* const end = data + size;
    auto writeRun = [&](qsizetype count) {
        used = o - out.constData();
        if (count > limit_ - used)
            throw Error(QStringLiteral("поврежденный файл: распакованное содержимое превысило %1 байт").arg(limit_));
        const qsizetype needed = used + count + (end - in);
        if (needed > capacity) {
            capacity = std::max(needed, std::min<qsizetype>(capacity + capacity / 2, qsizetype(limit_)));
            out.resize(capacity);
            o = out.data() + used;
        }
        std::memset(o, previous, std::size_t(count));
        o += count;
    };
    while (in != end) {
        const char byte = *in++;
        switch (state) {
        case State::None:
            *o++ = byte;
            previous = byte;
            state = State::Literal;
            break;
        case State::Literal:
            if (byte == previous) {
                state = State::Count;
                break;
            }
            *o++ = byte;
            previous = byte;
            if (const qsizetype literal =
                    literalLength(reinterpret_cast<const unsigned char*>(in),
                                  reinterpret_cast<const unsigned char*>(end), static_cast<unsigned char>(previous))) {
                std::memcpy(o, in, std::size_t(literal));
                o += literal;
                in += literal;
                previous = in[-1];
            }
            break;
        case State::Count: {
            const auto count = static_cast<unsigned char>(byte);
            // Most runs are a few bytes (the zeros of a length prefix):
            // written in place when the room and the limit allow.
            constexpr int kShortRun = 8;
            const qsizetype written = o - out.constData();
            if (count <= kShortRun && capacity - written >= kShortRun + (end - in) && count <= limit_ - written) {
                // Eight bytes in one store; those past the run lie in the
                // room and are overwritten or cut off later.
                for (int i = 0; i < kShortRun; ++i)
                    o[i] = previous;
                o += count;
            } else {
                writeRun(count);
            }
            state = count == 255 ? State::Continued : State::None;
            break;
        }
        case State::Continued: {
            const auto count = static_cast<unsigned char>(byte);
            if (count > 1)
                writeRun(count - 1);
            state = count == 255 ? State::Continued : State::None;
            break;
        }
        }
    }
    state_ = state;
    previous_ = previous;
    out.resize(o - out.constData());
}

QByteArray compressRunLength(const QByteArray& plain)
{
    QByteArray out;
    out.reserve(encodedBound(plain.size()));
    RunLengthEncoder encoder;
    encoder.feed(plain.constData(), plain.size(), out);
    encoder.finish(out);
    return out;
}

QByteArray decompressRunLength(const QByteArray& packed, qint64 limit)
{
    QByteArray out;
    out.reserve(packed.size() + packed.size() / 2);
    RunLengthDecoder decoder;
    decoder.setLimit(limit);
    decoder.feed(packed.constData(), packed.size(), out);
    return out;
}

} // namespace corvane
