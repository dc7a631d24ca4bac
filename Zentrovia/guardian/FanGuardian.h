#pragma once

// The program's side of the fan guardian: a small process of its own (ZentroviaGuardian, beside the program)
// that holds the other end of a socket. The program sends one marker byte once its close handling has handed
// the fan back; when the socket closes without it (kill -9, a crash), the guardian hands the fan back itself.
// Nothing is polled: the guardian sleeps in read() until the byte or the end of the stream arrives.

#include <string>

inline constexpr const char* kGuardianProgram = "ZentroviaGuardian";
inline constexpr char kOrderlyExitMarker = 'O';

class FanGuardian {
public:
    FanGuardian() = default;
    ~FanGuardian();
    FanGuardian(const FanGuardian&) = delete;
    FanGuardian& operator=(const FanGuardian&) = delete;

    // Starts `guardianProgram`, telling it the driver library the program loaded. False (with one line on
    // standard error) when it cannot be started; the program then runs unguarded.
    bool Start(const std::string& guardianProgram, const std::string& driverLibrary);
    // Tells the guardian that the fan has been handed back, so it ends without touching the card. Safe to
    // call when the guardian is gone or was never started.
    void ReportOrderlyExit();

private:
    int socket_ = -1;
};
