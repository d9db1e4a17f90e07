// The key stream is built once per open or save; applying it is a plain
// XOR over a span, which the compiler vectorises.
#include "cipher.h"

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
        for (qsizetype i = 0; i < span; ++i)
            data[done + i] = char(static_cast<unsigned char>(data[done + i]) ^ key_[position + std::size_t(i)]);
        done += span;
        position = 0;
    }
}

} // namespace corvane
