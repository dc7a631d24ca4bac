#pragma once

// The program's one message when the driver refuses a setting to this user and zentroviad did not make it
// either: shown once per run, on the first such refusal, saying what to do. It never suggests running the
// program as root.
void WatchForRefusedTuning();
