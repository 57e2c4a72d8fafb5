// Calendar time as the profile keeps it: whole seconds, UTC. The save file
// writes seconds, so keeping more would not survive a save.
#pragma once

#include <chrono>
#include <cstdint>

using Timestamp = std::chrono::sys_seconds;

namespace timestamp {

// The smallest date the text form holds: 1 January of year 1, midnight.
inline constexpr Timestamp kMinDate{std::chrono::sys_days{std::chrono::year{1} / 1 / 1}};

inline Timestamp NowUtc() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

// 1..366.
int DayOfYear(Timestamp t);
int Year(Timestamp t);
bool IsLeapYear(int year);

// 100-nanosecond units since 1 January of year 1 (the tick count some of the
// save's values use), and back.
int64_t ToTicks(Timestamp t);
Timestamp FromTicks(int64_t ticks);
// The local wall-clock time as ticks (the unreported-games stamp is local).
int64_t LocalNowTicks();

}  // namespace timestamp
