#pragma once

// The driver reports memory in kilobytes and voltage in microvolts; the graphs and the log show whole
// megabytes and millivolts, with the remainder dropped rather than rounded.
constexpr int KilobytesToMegabytes(int kilobytes) { return kilobytes / 1024; }
constexpr int MicrovoltsToMillivolts(int microvolts) { return microvolts / 1000; }
