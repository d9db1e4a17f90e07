// The vCard reader on any bytes, then the import of the cards it accepts
// (checks::vcard).
#include "fuzz_support.h"
#include "support/reader_checks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvane::fuzz::ensureApplication();
    corvane::fuzz::require(corvane::checks::vcard(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
