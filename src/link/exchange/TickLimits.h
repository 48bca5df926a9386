#pragma once
// The tick and the three tick limits that every exchange is supervised by.

#include <cstdint>

namespace devlink {

// Every tick limit was calibrated on a timer that delivered about 15.6 ms per tick.
constexpr int kTickIntervalMs = 16;

// Tick limits of one command, in the order of the command table.
struct Limits {
    int16_t gap;    // GapLimit: silent ticks after which the reply is taken as whole
    int16_t reply;  // ReplyLimit: ticks allowed in phase 2
    int16_t send;   // SendLimit: ticks allowed from writing to the send-done event
};

}  // namespace devlink
