#pragma once
// Timers of the device link beyond the system's window timers.
namespace ostrel::timer {
// The pause after a command that the device needs before the next one ("exit" 100 ms, the
// first line end before "status" 250 ms, ...). Commands sent meanwhile wait in order.
inline constexpr int kCommandPause = 140;
}  // namespace ostrel::timer
