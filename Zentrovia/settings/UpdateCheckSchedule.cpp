#include "Zentrovia/settings/UpdateCheckSchedule.h"

#include "platform/Clock.h"

namespace {

enum Schedule { kNever = 0, kEveryStart = 1, kDaily = 2, kWeekly = 3, kMonthly = 4 };

constexpr int kDaysPerWeek = 7;

// Due once today is past the Saturday that ends the stored week. Near a month's end that Saturday's day
// number lies beyond the month, so a day number smaller than the stored one (a later month) is due too.
bool WeeklyCheckDue(const StoredCheckDate& stored, const LocalDate& today) {
    const int endOfStoredWeek = stored.dayOfMonth - stored.dayOfWeek + kDaysPerWeek;
    return today.dayOfMonth > endOfStoredWeek || today.dayOfMonth < stored.dayOfMonth;
}

}  // namespace

ScheduleDecision DecideStartupCheck(int schedule, const StoredCheckDate& stored, const LocalDate& today) {
    switch (schedule) {
        case kEveryStart: return {.due = true};
        case kDaily:
            if (stored.dayOfMonth == today.dayOfMonth) return {};
            return {.due = true, .writeDay = true};
        case kWeekly:
            if (!WeeklyCheckDue(stored, today)) return {};
            return {.due = true, .writeDay = true, .writeWeek = true};
        case kMonthly:
            if (stored.month == today.month) return {};
            return {.due = true, .writeMonth = true};
        default: return {};
    }
}

LocalDate TodayLocalDate() {
    const auto local = platform::LocalTimeOf(platform::CurrentTime());
    if (!local) return {};
    return {.dayOfMonth = local->tm_mday, .dayOfWeek = local->tm_wday + 1, .month = local->tm_mon + 1};
}
