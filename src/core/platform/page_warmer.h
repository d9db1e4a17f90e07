// Faults in the pages of a large buffer on a second core, ahead of the code
// that fills it.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <thread>

namespace corvane {

// A fresh buffer of hundreds of megabytes costs the filling thread one page
// fault per 4 KiB (the system clears each page on first touch): about half
// the time of decoding a large catalog. A PageWarmer asks the system to
// fault the pages in from another thread, front to back, while the owner
// writes behind it. It never reads or writes the buffer itself, so its work
// is only a head start: where the system cannot do it, nothing changes.
//
// The buffer must stay allocated until the warmer is stopped or destroyed;
// a warmer over a buffer that moved faults in nothing of use but does no
// harm.
class PageWarmer
{
public:
    // Below this a second thread costs more than it saves.
    static constexpr qsizetype kMinSize = 16 * 1024 * 1024;

    PageWarmer(void* data, qsizetype size);
    ~PageWarmer();
    PageWarmer(const PageWarmer&) = delete;
    PageWarmer& operator=(const PageWarmer&) = delete;

    // Returns once the thread has ended; it ends at the next step.
    void stop();

private:
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace corvane
