// A whole catalog file as opening it does: decipher, decompress, check the
// trailer, read the stream. Inputs are file bytes under the default code.
#include "fuzz_support.h"
#include "platform/paths.h"
#include "storage/catalog_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvane;
    fuzz::ensureApplication();
    DecodedCatalogFile decoded;
    try {
        decoded = decodeCatalogFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                    paths::defaultAccessCode());
    } catch (const Error&) {
        return 0;
    }
    if (decoded.codeMatches)
        fuzz::readAndRoundTrip(decoded.stream);
    return 0;
}
