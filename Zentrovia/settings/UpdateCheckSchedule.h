#pragma once

// When the start-up update check is due, by the stored schedule (the text of "UpadteCheck"):
// 0 never, 1 at every start, 2 daily, 3 weekly, 4 monthly; any other value never.

// The local date the rules look at; every field is 0 when the local time cannot be found.
struct LocalDate {
    int dayOfMonth = 0;  // 1..31
    int dayOfWeek = 0;   // 1 = Sunday .. 7 = Saturday
    int month = 0;       // 1..12
};

// The stored date of the last scheduled check: "UpadteDay", "UpdateWeek", "UpadteMonth".
struct StoredCheckDate {
    int dayOfMonth = 0;
    int dayOfWeek = 0;
    int month = 0;
};

struct ScheduleDecision {
    bool due = false;
    // The stored date to save before the download, when it changes.
    bool writeDay = false;
    bool writeWeek = false;
    bool writeMonth = false;
};

ScheduleDecision DecideStartupCheck(int schedule, const StoredCheckDate& stored, const LocalDate& today);

LocalDate TodayLocalDate();
