// The catalog stream reader alone, on any bytes, with the round trip of
// whatever it accepts.
#include "fuzz_support.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvane::fuzz::ensureApplication();
    corvane::fuzz::readAndRoundTrip(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
