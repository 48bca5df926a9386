/*
 * Tracks when the line falls free; each write pushes that point out, and the first Done past it
 * clears it.
 */
#include "link/port/SendDoneWatch.h"

#include <algorithm>

namespace devlink {

void SendDoneWatch::Written(Clock::time_point now, std::chrono::nanoseconds wireTime)
{
    // A write queued behind an earlier one: free at 10 ms, written at 4 ms for 3 ms, gives 13 ms.
    const Clock::time_point start = lineFreeAt_ ? std::max(*lineFreeAt_, now) : now;
    lineFreeAt_ = start + wireTime;
}

std::chrono::nanoseconds SendDoneWatch::WireTimeLeft(Clock::time_point now) const
{
    if (!lineFreeAt_ || *lineFreeAt_ <= now) return std::chrono::nanoseconds(0);
    return *lineFreeAt_ - now;
}

bool SendDoneWatch::Done(Clock::time_point now, int64_t bytesQueued)
{
    if (!lineFreeAt_ || now < *lineFreeAt_ || bytesQueued > 0) return false;
    lineFreeAt_.reset();
    return true;
}

}  // namespace devlink
