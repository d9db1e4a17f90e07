// The key stream of catalog files: 10,000 bytes built from the access code,
// XORed over the compressed content by file offset modulo 10,000.
#pragma once

#include <QByteArray>
#include <array>

namespace corvane {

class CipherKey
{
public:
    static constexpr int kSize = 10'000;

    // code must not be empty (its UTF-8 bytes are used).
    explicit CipherKey(const QByteArray& code);

    // XORs size bytes that start at file offset offset, in place.
    void apply(char* data, qsizetype size, qint64 offset) const;
    unsigned char at(int k) const { return key_[std::size_t(k)]; } // k from 0

private:
    std::array<unsigned char, kSize> key_{};
};

} // namespace corvane
