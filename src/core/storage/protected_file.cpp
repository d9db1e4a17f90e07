// Every cryptographic operation here is libsodium's: Argon2id for the key,
// BLAKE2b for the header checksum and the key check, secretstream
// (XChaCha20-Poly1305) for the content. Our own code only frames the bytes.
#include "protected_file.h"

#include "platform/error.h"
#include "platform/page_warmer.h"
#include "run_length.h"

#include <QtEndian>
#include <cstring>
#include <optional>
#include <sodium.h>

namespace corvane {
namespace {

using protected_format::kHeaderSize;

// PNG's trick: the high byte and the CR LF catch transfers that mangle
// binary files before anything else is tried.
constexpr unsigned char kMagic[protected_format::kMagicSize] = {0x89, 'C', 'R', 'V', 'N', 0x0D, 0x0A, 0x1A};
// The only format version encode writes and parseHeader accepts; any other value is reported with
// both numbers rather than as damage.
constexpr quint16 kVersion = 1;
// The compression field must hold this value; run-length is the only packing encode produces and
// the decoder undoes.
constexpr quint16 kCompressionRunLength = 1;
constexpr quint32 kKdfArgon2id = 2;
// Bounds on the header's chunk size; parseHeader rejects anything outside 4096 bytes to 16 MiB,
// which also caps how far a Decoder's sealed buffer can grow.
constexpr quint32 kMinChunkSize = 4096;
constexpr quint32 kMaxChunkSize = 16u << 20;

// Byte offsets of the header fields.
constexpr int kVersionAt = 8;
// All multi-byte fields are little-endian. The 8-byte operation and memory limits sit at 24 and
// 32, the 16-byte salt at 40, the stream header at 56, the 32-byte key check at 80 and the 16-byte
// checksum at 112.
constexpr int kHeaderSizeAt = 10;
constexpr int kCompressionAt = 12;
constexpr int kReservedAt = 14;
constexpr int kChunkSizeAt = 16;
constexpr int kKdfAt = 20;
constexpr int kOpsAt = 24;
constexpr int kMemAt = 32;
constexpr int kSaltAt = 40;
constexpr int kStreamHeaderAt = 56;
constexpr int kKeyCheckAt = 80;
constexpr int kKeyCheckSize = 32;
constexpr int kChecksumAt = 112;
constexpr int kChecksumSize = 16;
// These asserts keep the fields packed end to end, so each offset follows from the one before it.
static_assert(kStreamHeaderAt + crypto_secretstream_xchacha20poly1305_HEADERBYTES == kKeyCheckAt);
static_assert(kChecksumAt + kChecksumSize == kHeaderSize);
static_assert(kSaltAt + ProtectedKey::kSaltSize == kStreamHeaderAt);

// The settings CORVANE_KDF_OPS and CORVANE_KDF_MEMORY_MB raise (or, for
// tests, lower) the limits new keys are derived with; values outside what a
// reader accepts mean the default.
KdfLimits limitsFromSettings()
{
    // Moderate libsodium limits are the fallback for any setting that is missing or rejected.
    KdfLimits limits{crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
    bool opsOk = false;
    bool memoryOk = false;
    const quint64 ops = qEnvironmentVariable("CORVANE_KDF_OPS").toULongLong(&opsOk);
    const quint64 megabytes = qEnvironmentVariable("CORVANE_KDF_MEMORY_MB").toULongLong(&memoryOk);
    KdfLimits set = limits;
    if (opsOk)
        set.opsLimit = ops;
    // Values of 2^20 MB or more are left out before the shift, so megabytes << 20 cannot overflow
    // 64 bits; kdfLimitsAcceptable then caps memory at 2 GiB anyway.
    if (memoryOk && megabytes < (quint64(1) << 20))
        set.memLimit = megabytes << 20;
    // One unacceptable value discards both: CORVANE_KDF_OPS=100 exceeds 16, so the moderate ops
    // and memory limits are used together.
    return kdfLimitsAcceptable(set) ? set : limits;
}

// The settings are read once, on first use; setDefaultKdfLimits overwrites this same object for
// the rest of the run.
KdfLimits& defaultLimits()
{
    static KdfLimits limits = limitsFromSettings();
    return limits;
}

// sodium_init runs once and its result is kept, so a failed initialisation throws on every later
// call rather than being retried.
void ensureSodium()
{
    static const int ready = sodium_init();
    if (ready < 0)
        throw Error(QStringLiteral("Не удалось подготовить библиотеку шифрования libsodium"));
}

// Keyed BLAKE2b over the 80 bytes before the key check, stream header included: a wrong key is
// detected from the header alone, without opening any content.
void keyCheck(const unsigned char* header, const ProtectedKey& key, unsigned char* out)
{
    crypto_generichash(out, kKeyCheckSize, header, kKeyCheckAt, key.bytes(), ProtectedKey::kKeySize);
}

// Unkeyed BLAKE2b over the first 112 bytes, key check included, so accidental damage anywhere in
// the header is caught before any field is trusted.
void checksum(const unsigned char* header, unsigned char* out)
{
    crypto_generichash(out, kChecksumSize, header, kChecksumAt, nullptr, 0);
}

} // namespace

KdfLimits defaultKdfLimits()
{
    return defaultLimits();
}

void setDefaultKdfLimits(KdfLimits limits)
{
    defaultLimits() = limits;
}

// parseHeader applies this same rule to a file's header, so a file cannot ask for more than 16
// passes or 2 GiB of memory when its key is derived.
bool kdfLimitsAcceptable(KdfLimits limits)
{
    return limits.opsLimit >= crypto_pwhash_argon2id_OPSLIMIT_MIN && limits.opsLimit <= 16 &&
           limits.memLimit >= crypto_pwhash_argon2id_MEMLIMIT_MIN && limits.memLimit <= (quint64(2) << 30);
}

// Each new key gets a fresh random salt, so the same code yields a different key and key check for
// every derivation.
std::shared_ptr<const ProtectedKey> ProtectedKey::derive(const QString& code, KdfLimits limits)
{
    ensureSodium();
    Salt salt;
    randombytes_buf(salt.data(), salt.size());
    return derive(code, salt, limits);
}

std::shared_ptr<const ProtectedKey> ProtectedKey::derive(const QString& code, const Salt& salt, KdfLimits limits)
{
    ensureSodium();
    std::shared_ptr<ProtectedKey> key(new ProtectedKey);
    key->salt_ = salt;
    key->limits_ = limits;
    // The UTF-8 copy of the code is zeroed as soon as the hash has consumed it.
    QByteArray utf8 = code.toUtf8();
    const int failed = crypto_pwhash(key->key_.data(), key->key_.size(), utf8.constData(),
                                     static_cast<unsigned long long>(utf8.size()), salt.data(), limits.opsLimit,
                                     std::size_t(limits.memLimit), crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), std::size_t(utf8.size()));
    // A nonzero result is reported as lack of memory, with the limit in megabytes: 256 MiB in
    // memLimit shows as 256.
    if (failed)
        throw Error(QStringLiteral("Недостаточно памяти для получения ключа из кода доступа (нужно %1 МБ)")
                        .arg(limits.memLimit >> 20));
    return key;
}

// The derived key bytes are zeroed before the memory is released.
ProtectedKey::~ProtectedKey()
{
    sodium_memzero(key_.data(), key_.size());
}

// Compared in constant time, so timing reveals nothing about where two keys differ.
bool ProtectedKey::sameKeyAs(const ProtectedKey& other) const
{
    return sodium_memcmp(key_.data(), other.key_.data(), key_.size()) == 0;
}

namespace protected_format {

QString damagedMessage(const QString& path)
{
    return QStringLiteral("Файл поврежден или изменен: \"%1\"").arg(path);
}

bool hasMagic(const char* data, qsizetype size)
{
    // Two damaged bytes still leave the file recognised, so that it is told
    // as damaged rather than as a classic file with another code. A classic
    // file matches six of these bytes by chance about once in 2^43.
    if (size < kMagicSize)
        return false;
    int same = 0;
    for (qsizetype i = 0; i < kMagicSize; ++i)
        same += static_cast<unsigned char>(data[i]) == kMagic[i];
    return same >= kMagicSize - 2;
}

// Order of checks: size and exact magic, then the checksum, and only then any field; hasMagic
// tolerates two wrong bytes, but here a near match is reported as damaged.
Header parseHeader(const char* data, qsizetype size, const QString& path)
{
    ensureSodium();
    if (size < kHeaderSize || std::memcmp(data, kMagic, kMagicSize) != 0)
        throw Error(damagedMessage(path));
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    unsigned char sum[kChecksumSize];
    checksum(bytes, sum);
    if (sodium_memcmp(sum, bytes + kChecksumAt, kChecksumSize) != 0)
        throw Error(damagedMessage(path));
    Header header;
    header.version = qFromLittleEndian<quint16>(bytes + kVersionAt);
    if (header.version != kVersion)
        throw Error(QStringLiteral("Файл \"%1\" записан в защищенном формате версии %2, а эта программа читает только "
                                   "версию %3")
                        .arg(path)
                        .arg(header.version)
                        .arg(kVersion));
    header.chunkSize = qFromLittleEndian<quint32>(bytes + kChunkSizeAt);
    header.limits.opsLimit = qFromLittleEndian<quint64>(bytes + kOpsAt);
    header.limits.memLimit = qFromLittleEndian<quint64>(bytes + kMemAt);
    // A checksum that fits over fields we cannot use is a crafted file.
    if (qFromLittleEndian<quint16>(bytes + kHeaderSizeAt) != kHeaderSize ||
        qFromLittleEndian<quint16>(bytes + kCompressionAt) != kCompressionRunLength ||
        qFromLittleEndian<quint16>(bytes + kReservedAt) != 0 ||
        qFromLittleEndian<quint32>(bytes + kKdfAt) != kKdfArgon2id || header.chunkSize < kMinChunkSize ||
        header.chunkSize > kMaxChunkSize || !kdfLimitsAcceptable(header.limits))
        throw Error(damagedMessage(path));
    // raw keeps the whole header: keyFits recomputes the key check over it and the Decoder passes
    // it as additional data with the first chunk.
    std::memcpy(header.salt.data(), bytes + kSaltAt, header.salt.size());
    header.raw = QByteArray(data, kHeaderSize);
    return header;
}

// Returns false for a wrong code without touching the content; the check buffer is zeroed
// afterwards.
bool keyFits(const Header& header, const ProtectedKey& key)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(header.raw.constData());
    unsigned char check[kKeyCheckSize];
    keyCheck(bytes, key, check);
    const bool fits = sodium_memcmp(check, bytes + kKeyCheckAt, kKeyCheckSize) == 0;
    sodium_memzero(check, sizeof check);
    return fits;
}

// Writes the header, then prefix and suffix run-length packed as one continuous stream and sealed
// chunk by chunk, each piece going to sink as soon as it is ready.
void encode(const QByteArray& plainPrefix, const QByteArray& plainSuffix, const ProtectedKey& key,
            const std::function<void(const char*, qsizetype)>& sink)
{
    ensureSodium();
    // Always the default chunk size; readers accept any size within the header bounds.
    const quint32 chunkSize = kDefaultChunkSize;
    unsigned char header[kHeaderSize] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    qToLittleEndian<quint16>(kVersion, header + kVersionAt);
    qToLittleEndian<quint16>(quint16(kHeaderSize), header + kHeaderSizeAt);
    qToLittleEndian<quint16>(kCompressionRunLength, header + kCompressionAt);
    qToLittleEndian<quint32>(chunkSize, header + kChunkSizeAt);
    qToLittleEndian<quint32>(kKdfArgon2id, header + kKdfAt);
    qToLittleEndian<quint64>(key.limits().opsLimit, header + kOpsAt);
    qToLittleEndian<quint64>(key.limits().memLimit, header + kMemAt);
    std::memcpy(header + kSaltAt, key.salt().data(), key.salt().size());
    crypto_secretstream_xchacha20poly1305_state state;
    // init_push fills the stream header first, because the key check covers it and the checksum in
    // turn covers the key check; reversing these steps would leave stale bytes under both hashes.
    crypto_secretstream_xchacha20poly1305_init_push(&state, header + kStreamHeaderAt, key.bytes());
    keyCheck(header, key, header + kKeyCheckAt);
    checksum(header, header + kChecksumAt);
    sink(reinterpret_cast<const char*>(header), kHeaderSize);

    QByteArray packed;
    packed.reserve(qsizetype(chunkSize) * 3);
    // Room for one full chunk plus its authentication tag; seal is never given more than chunkSize
    // bytes.
    QByteArray sealed(qsizetype(chunkSize) + crypto_secretstream_xchacha20poly1305_ABYTES, '\0');
    bool first = true;
    auto seal = [&](const char* data, qsizetype size, unsigned char tag) {
        unsigned long long sealedSize = 0;
        // The header rides along with the first chunk: nothing in it can be
        // swapped for another file's without the content failing.
        crypto_secretstream_xchacha20poly1305_push(&state, reinterpret_cast<unsigned char*>(sealed.data()), &sealedSize,
                                                   reinterpret_cast<const unsigned char*>(data),
                                                   static_cast<unsigned long long>(size), first ? header : nullptr,
                                                   first ? kHeaderSize : 0, tag);
        first = false;
        sink(sealed.constData(), qsizetype(sealedSize));
    };
    // Whole chunks while more is sure to follow; the last one is final.
    auto drain = [&] {
        qsizetype done = 0;
        // Strictly greater: with 4096-byte chunks, 10000 packed bytes seal two chunks and keep
        // 1808; exactly 8192 seals one and keeps 4096. Every chunk but the last is therefore
        // exactly chunkSize, which Decoder::feed relies on, and only empty content gives an empty
        // final chunk.
        for (; packed.size() - done > qsizetype(chunkSize); done += chunkSize)
            seal(packed.constData() + done, chunkSize, crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
        packed.remove(0, done);
    };
    RunLengthEncoder encoder;
    for (const QByteArray* part : {&plainPrefix, &plainSuffix}) {
        // Feeding at most one chunk of plain bytes at a time, each followed by a drain, keeps
        // packed within a few chunks whatever the content size.
        for (qsizetype offset = 0; offset < part->size(); offset += chunkSize) {
            encoder.feed(part->constData() + offset, std::min<qsizetype>(chunkSize, part->size() - offset), packed);
            drain();
        }
    }
    encoder.finish(packed);
    drain();
    // Always sealed, even when empty, so a reader can tell a complete file from a truncated one by
    // the final tag.
    seal(packed.constData(), packed.size(), crypto_secretstream_xchacha20poly1305_TAG_FINAL);
    sodium_memzero(&state, sizeof state);
}

// Everything a Decoder carries between feed calls: the secretstream state, the header for the
// first chunk's additional data, the partial chunk, and the plain output grown by run-length
// decoding.
struct Decoder::State
{
    crypto_secretstream_xchacha20poly1305_state stream;
    QByteArray headerBytes;
    QString path;
    quint32 chunkSize = 0;
    // One chunk as read, until it is whole. Grown as bytes come, so that a
    // small file costs no chunk-sized buffers.
    QByteArray sealed;
    QByteArray opened;
    bool first = true;
    bool finalSeen = false;
    RunLengthDecoder runLength;
    QByteArray plain;
    // Declared after plain: stopped before plain is freed.
    std::optional<PageWarmer> warmer;
};

Decoder::Decoder(const Header& header, const ProtectedKey& key, qint64 decodedLimit, const QString& path)
    : state_(std::make_unique<State>())
{
    ensureSodium();
    State& s = *state_;
    s.headerBytes = header.raw;
    s.path = path;
    s.chunkSize = header.chunkSize;
    // The run-length decoder refuses to produce more than decodedLimit bytes, whatever the sealed
    // content claims.
    s.runLength.setLimit(decodedLimit);
    if (crypto_secretstream_xchacha20poly1305_init_pull(
            &s.stream, reinterpret_cast<const unsigned char*>(header.raw.constData()) + kStreamHeaderAt, key.bytes()) !=
        0)
        throw Error(damagedMessage(path));
}

Decoder::~Decoder()
{
    sodium_memzero(&state_->stream, sizeof state_->stream);
}

// Reserves only while nothing is decoded yet and the capacity is smaller; the old warmer is
// stopped before a new one starts over the new buffer.
void Decoder::expectContentOf(qsizetype size)
{
    State& s = *state_;
    if (!s.plain.isEmpty() || size <= s.plain.capacity())
        return;
    s.plain.reserve(size);
    s.warmer.reset();
    s.warmer.emplace(s.plain.data(), s.plain.capacity());
}

void Decoder::pullChunk()
{
    State& s = *state_;
    // Anything after the final chunk was appended by someone else.
    if (s.finalSeen || s.sealed.size() < qsizetype(crypto_secretstream_xchacha20poly1305_ABYTES))
        throw Error(damagedMessage(s.path));
    // A sealed chunk opens to its size minus the tag, so opened never needs to be larger.
    s.opened.resize(s.sealed.size() - qsizetype(crypto_secretstream_xchacha20poly1305_ABYTES));
    unsigned long long openedSize = 0;
    unsigned char tag = 0;
    if (crypto_secretstream_xchacha20poly1305_pull(
            &s.stream, reinterpret_cast<unsigned char*>(s.opened.data()), &openedSize, &tag,
            reinterpret_cast<const unsigned char*>(s.sealed.constData()),
            static_cast<unsigned long long>(s.sealed.size()),
            s.first ? reinterpret_cast<const unsigned char*>(s.headerBytes.constData()) : nullptr,
            s.first ? kHeaderSize : 0) != 0)
        throw Error(damagedMessage(s.path));
    s.first = false;
    s.sealed.resize(0); // keeps its capacity for the next chunk
    if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL)
        s.finalSeen = true;
    else if (tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)
        throw Error(damagedMessage(s.path));
    try {
        s.runLength.feed(s.opened.constData(), qsizetype(openedSize), s.plain);
    } catch (const Error& error) {
        throw error.withContext(damagedMessage(s.path));
    }
}

// Splits the incoming bytes at chunkSize plus tag, the size of every chunk except the last; a full
// chunk is opened at once, the remainder waits for more bytes or finish.
void Decoder::feed(const char* data, qsizetype size)
{
    State& s = *state_;
    while (size > 0) {
        // Bytes arriving after the final chunk are treated as damage.
        if (s.finalSeen)
            throw Error(damagedMessage(s.path));
        const qsizetype whole = qsizetype(s.chunkSize) + crypto_secretstream_xchacha20poly1305_ABYTES;
        const qsizetype take = std::min(whole - s.sealed.size(), size);
        s.sealed.append(data, take);
        data += take;
        size -= take;
        if (s.sealed.size() == whole)
            pullChunk();
    }
}

// A partial chunk left over is the last one and must carry the final tag; without a final tag the
// file was cut short.
QByteArray Decoder::finish()
{
    State& s = *state_;
    if (!s.sealed.isEmpty())
        pullChunk();
    if (!s.finalSeen)
        throw Error(damagedMessage(s.path));
    // The warmer is stopped before plain is moved out, so it never touches memory the caller now
    // owns.
    s.warmer.reset();
    return std::move(s.plain);
}

} // namespace protected_format
} // namespace corvane
