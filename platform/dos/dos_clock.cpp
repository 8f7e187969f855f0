// SPDX-License-Identifier: GPL-3.0-or-later
// DOS date and time, and the BIOS equipment word. The program's date is the clock's date plus
// an offset that dosSetDate changes; the host clock is never set. Headless runs use a fixed
// virtual calendar (the start of a school year, 08:00) advanced by virtual time, so that a run
// repeats exactly.
#include <chrono>
#include <ctime>

#include "platform/platform_state.h"
#include "platform/window/pacing.h"

namespace plat {
namespace detail {
namespace {

using namespace std::chrono;

constexpr year_month_day kHeadlessStartDate{year{1990}, month{9}, day{3}};
constexpr int64_t kHeadlessStartMs = 8 * 3600 * 1000;  // 08:00 on the start date
constexpr int64_t kMsPerDay = 24 * 3600 * 1000;

struct Moment {
    sys_days date;
    int64_t msOfDay;
};

Moment now() {
    if (state().headless) {
        const int64_t total = kHeadlessStartMs + static_cast<int64_t>(state().virtualMs);
        return {sys_days(kHeadlessStartDate) + days(total / kMsPerDay), total % kMsPerDay};
    }
    const auto t = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&secs, &local);
    const year_month_day ymd{year{local.tm_year + 1900}, month{unsigned(local.tm_mon + 1)},
                             day{unsigned(local.tm_mday)}};
    const int64_t ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    return {sys_days(ymd), (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 + ms};
}

}  // namespace
}  // namespace detail

DosDate dosGetDate() {
    using namespace std::chrono;
    const sys_days d = detail::now().date + days(detail::state().dos.dateOffsetDays);
    const year_month_day ymd{d};
    const weekday wd{d};
    return DosDate{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                   static_cast<int>(unsigned(ymd.day())), static_cast<int>(wd.c_encoding())};
}

bool dosSetDate(int y, int m, int d) {
    using namespace std::chrono;
    if (y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    const year_month_day wanted{year{y}, month{unsigned(m)}, day{unsigned(d)}};
    if (!wanted.ok()) return false;
    detail::state().dos.dateOffsetDays = (sys_days(wanted) - detail::now().date).count();
    return true;
}

DosTime dosGetTime() {
    detail::noteClockRead();
    const int64_t ms = detail::now().msOfDay;
    return DosTime{static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

uint16_t biosEquipmentWord() {
    const int floppies = detail::state().dos.floppyCount;
    if (floppies <= 0) return 0;
    return static_cast<uint16_t>(1 | (floppies - 1) << 6);
}

}  // namespace plat
