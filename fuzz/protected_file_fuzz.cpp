// The protected container's header and chunk framing. A valid file is made
// once from a fixed content and key; each input is a list of edits to it
// (flip a byte, cut the file, insert bytes, swap two chunks). The decoder
// must then give exactly the original content or refuse the file as damaged;
// anything else (other content, a crash, a hang) is a fault.
#include "platform/error.h"
#include "storage/protected_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace corvane;

struct Fixture
{
    std::shared_ptr<const ProtectedKey> key;
    QByteArray plain;
    QByteArray trailer;
    QByteArray file;
};

const Fixture& fixture()
{
    static const Fixture made = [] {
        Fixture f;
        // The smallest accepted limits: the fuzzer spends its time on the
        // framing, not in the key derivation.
        KdfLimits limits{1, 8 * 1024};
        ProtectedKey::Salt salt{};
        salt.fill(7);
        f.key = ProtectedKey::derive(QStringLiteral("fuzz"), salt, limits);
        for (int i = 0; i < 3000; ++i)
            f.plain.append(QByteArray::number(i) + " строка каталога\r\n");
        f.trailer = QByteArray(24, '\x01');
        protected_format::encode(f.plain, f.trailer, *f.key,
                                 [&f](const char* data, qsizetype size) { f.file.append(data, size); });
        return f;
    }();
    return made;
}

QByteArray decode(const QByteArray& file, const ProtectedKey& key)
{
    if (file.size() < protected_format::kHeaderSize)
        throw Error(QStringLiteral("short"));
    const protected_format::Header header =
        protected_format::parseHeader(file.constData(), protected_format::kHeaderSize, QStringLiteral("fuzz"));
    if (!protected_format::keyFits(header, key))
        throw Error(QStringLiteral("key"));
    protected_format::Decoder decoder(header, key, qint64(1) << 24, QStringLiteral("fuzz"));
    decoder.feed(file.constData() + protected_format::kHeaderSize, file.size() - protected_format::kHeaderSize);
    return decoder.finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Fixture& f = fixture();
    QByteArray file = f.file;
    // Each edit takes four bytes: what, and three bytes of place or value.
    for (std::size_t at = 0; at + 4 <= size && at < 64; at += 4) {
        const std::uint32_t place = (std::uint32_t(data[at + 1]) << 16) | (std::uint32_t(data[at + 2]) << 8) | data[at + 3];
        if (file.isEmpty())
            break;
        const qsizetype where = qsizetype(place % std::uint32_t(file.size()));
        switch (data[at] % 4) {
        case 0:
            file[where] = char(file[where] ^ char(data[at + 3] | 1));
            break;
        case 1:
            file.truncate(where);
            break;
        case 2:
            file.insert(where, QByteArray(reinterpret_cast<const char*>(data + at + 1), 3));
            break;
        default: {
            // Two equal stretches swapped, as a reordered chunk would be.
            const qsizetype length = qsizetype(data[at + 3]) + 1;
            const qsizetype other = qsizetype((place * 7919u) % std::uint32_t(file.size()));
            if (where + length <= file.size() && other + length <= file.size() &&
                (where + length <= other || other + length <= where)) {
                const QByteArray first = file.mid(where, length);
                file.replace(where, length, file.mid(other, length));
                file.replace(other, length, first);
            }
        }
        }
    }
    try {
        const QByteArray content = decode(file, *f.key);
        if (content != f.plain + f.trailer) {
            std::fputs("an altered file decoded to other content\n", stderr);
            std::abort();
        }
    } catch (const Error&) {
        // Refused as damaged: what an altered file must give.
    }
    return 0;
}
