#include "profile/Timestamp.h"

#include <ctime>

namespace timestamp {

using namespace std::chrono;

namespace {
constexpr int64_t kTicksPerSecond = 10'000'000;
}

int DayOfYear(Timestamp t) {
  sys_days day = floor<days>(t);
  year_month_day ymd{day};
  sys_days first{ymd.year() / 1 / 1};
  return static_cast<int>((day - first).count()) + 1;
}

int Year(Timestamp t) { return static_cast<int>(year_month_day{floor<days>(t)}.year()); }

bool IsLeapYear(int y) { return year{y}.is_leap(); }

int64_t ToTicks(Timestamp t) { return (t - kMinDate).count() * kTicksPerSecond; }

Timestamp FromTicks(int64_t ticks) { return kMinDate + seconds{ticks / kTicksPerSecond}; }

int64_t LocalNowTicks() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Read the local wall clock as if it were UTC: that is what a local tick count means.
  sys_days day = sys_days{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
  Timestamp t = day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
  return ToTicks(t);
}

}  // namespace timestamp
