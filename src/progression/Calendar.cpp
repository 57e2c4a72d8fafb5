/*
 * Works out dates, weekdays and week limits in local time. Each function breaks the moment down
 * with Local; the week functions then shift the day field and let mktime carry it over month and
 * year ends.
 */
#include "progression/Calendar.h"

#include <cstdio>
#include <ctime>

namespace calendar {
namespace {

std::tm Local(Timestamp t) {
  std::time_t tt = static_cast<std::time_t>(t.time_since_epoch().count());
  std::tm tm{};
  localtime_r(&tt, &tm);
  return tm;
}

std::string Format(const std::tm& tm) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

}  // namespace

std::string LocalDate(Timestamp t) { return Format(Local(t)); }

// tm_wday starts at Sunday = 0; the shift makes Monday 0 and Sunday 6.
int LocalWeekday(Timestamp t) { return (Local(t).tm_wday + 6) % 7; }

std::string WeekStart(Timestamp t) {
  std::tm tm = Local(t);
  // Friday 2027-01-01 gives day 1 - 4 = -3, which mktime turns into 2026-12-28.
  tm.tm_mday -= (tm.tm_wday + 6) % 7;
  tm.tm_hour = 12;  // noon: no daylight-saving change moves it to another day
  tm.tm_isdst = -1;
  std::mktime(&tm);
  return Format(tm);
}

int64_t SecondsLeftInWeek(Timestamp t) {
  std::tm tm = Local(t);
  tm.tm_mday += 7 - (tm.tm_wday + 6) % 7;
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  // Lets mktime decide on daylight saving for the end date, so a week with a clock change comes
  // out an hour shorter or longer.
  tm.tm_isdst = -1;
  std::time_t end = std::mktime(&tm);
  return static_cast<int64_t>(end) - t.time_since_epoch().count();
}

}  // namespace calendar
