// The CSV reader on any bytes, then the import of what it read
// (checks::csv).
#include "fuzz_support.h"
#include "support/reader_checks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvane::fuzz::ensureApplication();
    corvane::fuzz::require(corvane::checks::csv(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
