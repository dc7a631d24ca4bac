#pragma once

// SIGINT, SIGTERM and SIGHUP end the waiting commands (watch, fan level, metrics). They are blocked for the
// whole process before any thread starts, so they arrive only where a command waits for them, and the
// command ends through its own clean-up (handing the fan back, stopping the listener).

// Call first thing in main.
void BlockEndSignals();

// Waits up to `milliseconds` (forever when negative) for one of them; true when one came.
bool WaitForEndSignal(int milliseconds);
