// The protected container of catalog files: a checksummed header with the
// Argon2id parameters and salt, then the run-length coded content encrypted
// and authenticated in chunks with XChaCha20-Poly1305 (libsodium's
// secretstream). docs/protected-format.md describes the bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace corvane {

struct KdfLimits
{
    quint64 opsLimit = 0;
    quint64 memLimit = 0; // bytes
    bool operator==(const KdfLimits&) const = default;
};

// Argon2id with 3 passes over 256 MiB: about half a second of one core here.
// Tests lower them; files keep whatever they were written with.
KdfLimits defaultKdfLimits();
void setDefaultKdfLimits(KdfLimits limits);
// What a reader accepts from a file: a crafted header must not make us
// allocate gigabytes or hash for minutes before the code is even checked.
bool kdfLimitsAcceptable(KdfLimits limits);

// A key derived from an access code. The code is not kept; the key bytes
// are wiped when the last holder lets go of it.
class ProtectedKey
{
public:
    static constexpr int kKeySize = 32;
    static constexpr int kSaltSize = 16;
    using Salt = std::array<unsigned char, kSaltSize>;

    // A fresh random salt: every change of code gets a new one.
    static std::shared_ptr<const ProtectedKey> derive(const QString& code, KdfLimits limits);
    static std::shared_ptr<const ProtectedKey> derive(const QString& code, const Salt& salt, KdfLimits limits);

    ~ProtectedKey();
    ProtectedKey(const ProtectedKey&) = delete;
    ProtectedKey& operator=(const ProtectedKey&) = delete;

    const Salt& salt() const { return salt_; }
    KdfLimits limits() const { return limits_; }
    const unsigned char* bytes() const { return key_.data(); }
    bool derivedWith(const Salt& salt, KdfLimits limits) const { return salt == salt_ && limits == limits_; }
    // Constant time.
    bool sameKeyAs(const ProtectedKey& other) const;

private:
    ProtectedKey() = default;

    std::array<unsigned char, kKeySize> key_{};
    Salt salt_{};
    KdfLimits limits_;
};

namespace protected_format {

constexpr qsizetype kMagicSize = 8;
constexpr qsizetype kHeaderSize = 128;
constexpr quint32 kDefaultChunkSize = 1u << 20;

// The message every damaged or altered protected file is reported with.
QString damagedMessage(const QString& path);

// True when bytes (the start of a file) carry the protected format's magic,
// or something so close to it that the file is a damaged protected one.
bool hasMagic(const char* data, qsizetype size);

struct Header
{
    quint16 version = 0;
    quint32 chunkSize = 0;
    KdfLimits limits;
    ProtectedKey::Salt salt{};
    QByteArray raw; // the header bytes as stored: bound to the first chunk
};

// Throws Error(damagedMessage) when the header's checksum or a field is
// wrong, Error with its own message for a version this program does not read.
Header parseHeader(const char* data, qsizetype size, const QString& path);

// Whether key is the key the header was written with (constant time).
bool keyFits(const Header& header, const ProtectedKey& key);

// Encodes stream + trailer into the protected format, handing the bytes to
// sink in pieces of about a chunk.
void encode(const QByteArray& plainPrefix, const QByteArray& plainSuffix, const ProtectedKey& key,
            const std::function<void(const char*, qsizetype)>& sink);

// Verifies and decodes the chunks after the header. Nothing comes out
// before every chunk has been authenticated and the final one seen.
class Decoder
{
public:
    Decoder(const Header& header, const ProtectedKey& key, qint64 decodedLimit, const QString& path);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Room for content of about this size, taken before the first feed so
    // that a large catalog is decoded without copying it as it grows.
    void expectContentOf(qsizetype size);
    void feed(const char* data, qsizetype size);
    // The plain content (stream and trailer). Throws Error(damagedMessage)
    // for a missing final chunk.
    QByteArray finish();

private:
    void pullChunk();

    struct State;
    std::unique_ptr<State> state_;
};

} // namespace protected_format
} // namespace corvane
