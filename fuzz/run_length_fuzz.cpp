// The run-length decoder: fed in pieces of any size it must give what it
// gives for the whole input, and encoding its output must decode back to the
// same bytes.
#include "storage/run_length.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvane;
    if (size == 0)
        return 0;
    // The first byte chooses the piece size, the rest is the input.
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArray packed(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QByteArray whole = decompressRunLength(packed);

    RunLengthDecoder decoder;
    QByteArray pieces;
    for (qsizetype at = 0; at < packed.size(); at += piece)
        decoder.feed(packed.constData() + at, std::min(piece, packed.size() - at), pieces);
    if (pieces != whole) {
        std::fputs("decoding in pieces gave other bytes\n", stderr);
        std::abort();
    }
    if (decompressRunLength(compressRunLength(whole)) != whole) {
        std::fputs("encoding the decoded bytes does not decode back\n", stderr);
        std::abort();
    }
    return 0;
}
