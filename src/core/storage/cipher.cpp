// The key stream is built once per open or save; applying it is a plain
// XOR over a span of the file.
#include "cipher.h"

#include <cstdint>
#include <cstring>

namespace corvane {

CipherKey::CipherKey(const QByteArray& code)
{
    const qsizetype length = code.size();
    for (int k = 1; k <= kSize; ++k) {
        const int p = length > 0 ? int((k - 1) % length) + 1 : 1;
        const unsigned c = length > 0 ? static_cast<unsigned char>(code[p - 1]) : 0u;
        key_[std::size_t(k - 1)] = static_cast<unsigned char>((unsigned(k) * c + unsigned(k) * unsigned(p)) % 256u);
    }
}

void CipherKey::apply(char* data, qsizetype size, qint64 offset) const
{
    qsizetype done = 0;
    auto position = std::size_t(offset % kSize);
    while (done < size) {
        const qsizetype span = std::min<qsizetype>(size - done, qsizetype(kSize - position));
        auto* bytes = reinterpret_cast<unsigned char*>(data + done);
        const unsigned char* key = key_.data() + position;
        qsizetype i = 0;
        // Eight bytes at a time: the byte loop is not vectorised at -O2.
        for (; i + 8 <= span; i += 8) {
            std::uint64_t word;
            std::uint64_t mask;
            std::memcpy(&word, bytes + i, 8);
            std::memcpy(&mask, key + i, 8);
            word ^= mask;
            std::memcpy(bytes + i, &word, 8);
        }
        for (; i < span; ++i)
            bytes[i] ^= key[i];
        done += span;
        position = 0;
    }
}

} // namespace corvane
