#include "Zentrovia/monitor/TickTimeTexts.h"

#include <cstdio>

#include "platform/Clock.h"

TickTimeTexts FormatTickTimes(const std::optional<std::tm>& local) {
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    if (local) {
        year = local->tm_year + 1900;
        month = local->tm_mon + 1;
        day = local->tm_mday;
        hour = local->tm_hour;
        minute = local->tm_min;
        second = local->tm_sec;
    }
    char graphTime[40];
    char dateTime[80];
    std::snprintf(graphTime, sizeof graphTime, "%d:%d:%d", hour, minute, second);
    std::snprintf(dateTime, sizeof dateTime, "%d-%d-%d %d:%d:%d", year, month, day, hour, minute, second);
    return {graphTime, dateTime};
}

TickTimeTexts CurrentTickTimes() { return FormatTickTimes(platform::LocalTimeOf(platform::CurrentTime())); }
