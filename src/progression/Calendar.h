// The player's calendar: days and weeks by the local clock, written as dates
// ("2026-12-25") so a stamp never matches the same weekday of another week.
#pragma once

#include "profile/Timestamp.h"

#include <string>

namespace calendar {

// The local calendar date of a moment.
std::string LocalDate(Timestamp t);
// The local date of the Monday that begins the moment's week.
std::string WeekStart(Timestamp t);
// 0 Monday .. 6 Sunday, local.
int LocalWeekday(Timestamp t);
// Whole seconds from t to the end of its local week (Sunday midnight).
int64_t SecondsLeftInWeek(Timestamp t);

}  // namespace calendar
