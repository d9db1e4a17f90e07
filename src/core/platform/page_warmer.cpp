#include "page_warmer.h"

#include <algorithm>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace corvane {
namespace {

// Steps of a few megabytes: far ahead of the writer after the first one,
// and a stop request is seen soon.
constexpr std::uintptr_t kStep = 4 * 1024 * 1024;

} // namespace

PageWarmer::PageWarmer(void* data, qsizetype size)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    if (!data || size < kMinSize)
        return;
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t last = (begin + std::uintptr_t(size)) & ~(kPage - 1);
    if (last <= first)
        return;
    try {
        thread_ = std::thread([this, first, last] {
            for (std::uintptr_t at = first; at < last && !stopping_.load(std::memory_order_relaxed); at += kStep) {
                const std::uintptr_t length = std::min(kStep, last - at);
                // Refused by an older system (EINVAL) or short of memory: the
                // writer simply faults the pages in itself.
                if (::madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0)
                    return;
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare: the writer faults the pages in itself.
    }
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

PageWarmer::~PageWarmer()
{
    stop();
}

void PageWarmer::stop()
{
    stopping_.store(true, std::memory_order_relaxed);
    if (thread_.joinable())
        thread_.join();
}

} // namespace corvane
