// The template interpreter on any text, run in a small catalog with a small
// budget (checks::quillon).
#include "fuzz_support.h"
#include "support/reader_checks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvane::fuzz::ensureApplication();
    corvane::fuzz::require(corvane::checks::quillon(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
