// The payload of the control kinds: the string codec and each kind's reading
// of a payload from someone else's file (checks::payload).
#include "fuzz_support.h"
#include "support/reader_checks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvane::fuzz::ensureApplication();
    corvane::fuzz::require(corvane::checks::payload(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
