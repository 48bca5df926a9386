/*
 * Converts byte counts into ticks on the wire at the given line settings, and lengthens a
 * command's send and reply limits only where they fall short of that time. A settings text that
 * cannot be parsed returns the limits unchanged.
 */
#include "link/exchange/WireLimits.h"

#include "link/port/SerialPort.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace devlink {
namespace {

// The sum is capped at the int16_t maximum so a long wire time cannot wrap the limit negative.
int16_t Lengthened(int16_t limit, int16_t ticks)
{
    return static_cast<int16_t>(std::min<int>(limit + ticks, std::numeric_limits<int16_t>::max()));
}

}  // namespace

int16_t WireTicks(size_t bytes, const LineSettings& settings)
{
    const auto tick = std::chrono::milliseconds(kTickIntervalMs);
    const auto wire = WireTime(bytes, settings);
    // Ceiling division: a 20 ms wire time with the 16 ms tick gives (20 ms + 16 ms - 1 ns) / 16 ms
    // = 2 ticks, and exactly 16 ms gives 1.
    const auto ticks = (wire + tick - std::chrono::nanoseconds(1)) / tick;
    return static_cast<int16_t>(std::min<int64_t>(ticks, std::numeric_limits<int16_t>::max()));
}

Limits WithWireTime(Limits limits, size_t requestBytes, size_t longestReplyBytes, const QString& settingsText)
{
    LineSettings settings;
    try {
        settings = ParseLineSettings(settingsText);
    } catch (const SerialError&) {
        return limits;
    }
    const int16_t request = WireTicks(requestBytes, settings);
    const int16_t reply = WireTicks(longestReplyBytes, settings);
    if (limits.send < request) limits.send = Lengthened(limits.send, request);
    // The reply must both arrive and be followed by GapLimit silent ticks, so the check adds the
    // gap. For example, gap 3, reply 5 and a 4-tick reply give 5 < 7, so the limit becomes 9.
    if (limits.reply < reply + limits.gap) limits.reply = Lengthened(limits.reply, reply);
    return limits;
}

}  // namespace devlink
