// profile, default and fan: what the clock window's profile buttons, Apply and Default set, and the fan.

#include <cstdio>

#include "core/SettingsAccess.h"
#include "ctl/Commands.h"
#include "ctl/EndSignals.h"
#include "gpu/GpuAccess.h"
#include "gpu/TuningPath.h"
#include "platform/UserFiles.h"
#include "tuning/CardTuning.h"
#include "tuning/FanModeSettings.h"
#include "tuning/OverclockProfile.h"

namespace {

constexpr const char* kSettingsFile = SettingsAccess::kSettingsFile;
constexpr const char* kProfileNames[] = {"One", "Two", "Three"};

std::string SettingsPath() { return platform::UserFilePath(platform::UserFileKind::Settings, kSettingsFile); }

int SettingsUnreadable(const std::string& what) {
    return Report("cannot read " + what + " from " + SettingsPath() +
                  ": the file is missing, not well-formed or lacks the element");
}

bool SettingsReadable() {
    SettingsAccess settings;
    std::string text;
    return settings.OpenSettings(kSettingsFile) && settings.ReadSettingText(kAutoEnableFanPath, text);
}

// Curve control is not to come back at the next start of the tuning program, as after its Apply or Default.
bool CurveControlCleared() {
    if (ClearAutoEnableFan(kSettingsFile)) return true;
    Report("cannot write " + std::string(kAutoEnableFanPath) + " into " + SettingsPath());
    return false;
}

std::string StoredText(int value) { return value != 0 ? std::to_string(value) : "-"; }

}  // namespace

int RunProfileShow() {
    OverclockProfile profiles[3];
    for (int slot = 1; slot <= 3; ++slot) {
        const auto profile = ReadOverclockProfile(kSettingsFile, slot);
        if (!profile) return SettingsUnreadable(std::string("profile ") + kProfileNames[slot - 1]);
        profiles[slot - 1] = *profile;
    }
    std::printf("%-8s %10s %12s %9s %6s %8s %14s %14s\n", "profile", "GPUClock", "MemoryClock", "FanSpeed",
                "TDP", "GPUTemp", "GPUVoltageMax", "GPUVoltageMin");
    std::printf("%-8s %10s %12s %9s %6s %8s %14s %14s\n", "", "MHz", "MHz", "%", "%", "C", "mV", "mV");
    for (int slot = 1; slot <= 3; ++slot) {
        const OverclockProfile& profile = profiles[slot - 1];
        std::printf("%-8d %10s %12s %9s %6s %8s %14s %14s\n", slot, StoredText(profile.gpuClock).c_str(),
                    StoredText(profile.memoryClock).c_str(), StoredText(profile.fanSpeed).c_str(),
                    StoredText(profile.tdp).c_str(), StoredText(profile.gpuTemp).c_str(),
                    StoredText(profile.gpuVoltageMax).c_str(), StoredText(profile.gpuVoltageMin).c_str());
    }
    return kExitOk;
}

// The card state is read and the targets worked out before anything is sent, so a profile that cannot be
// read changes nothing. The voltages are applied only by the clock window with its voltage window open.
int RunProfileApply(const Invocation& invocation) {
    const auto profile = ReadOverclockProfile(kSettingsFile, invocation.profile);
    if (!profile) return SettingsUnreadable(std::string("profile ") + kProfileNames[invocation.profile - 1]);
    const CardTuningState card = ReadCardTuningState();
    const ClockTargets targets = TargetsFromProfile(card, *profile);

    AppliedValues applied;
    applied.gpuClock = card.clocks.first;
    applied.memoryClock = card.clocks.second;
    applied.powerTarget = static_cast<int>(card.power.currentTarget);
    applied.temperatureTarget = card.thermal.currentTarget;
    const TargetsOutcome outcome = ApplyCardTargets(targets, applied);
    bool accepted = Accepted(outcome.gpuClock, "the GPU clock " + std::to_string(targets.gpuClock) + " MHz");
    accepted &=
        Accepted(outcome.memoryClock, "the memory clock " + std::to_string(targets.memoryClock) + " MHz");
    if (targets.powerTarget) {
        accepted &=
            Accepted(outcome.powerTarget, "the power target " + std::to_string(*targets.powerTarget) + " %");
    }
    accepted &= Accepted(
        outcome.temperatureTarget,
        "the temperature target " + std::to_string(static_cast<int>(targets.temperatureTarget)) + " C");
    // The profile button chose the manual fan mode.
    accepted &= CurveControlCleared();
    accepted &=
        Accepted(SetFanLevel(targets.fanLevel), "the fan level " + std::to_string(targets.fanLevel) + " %");

    std::printf("profile %d: GPU clock %d MHz, memory clock %d MHz, ", invocation.profile, applied.gpuClock,
                applied.memoryClock);
    if (targets.powerTarget) std::printf("power target %d %%, ", applied.powerTarget);
    std::printf("temperature target %d C, fan level %d %%\n", applied.temperatureTarget, targets.fanLevel);
    return accepted ? kExitOk : kExitFailed;
}

int RunDefault() {
    if (!SettingsReadable()) return SettingsUnreadable(kAutoEnableFanPath);
    const DefaultsOutcome outcome = RestoreCardDefaults();
    bool accepted = Accepted(outcome.powerDefault, "the default power target");
    accepted &= Accepted(outcome.baseVoltage, "the base-voltage delta 0");
    accepted &= Accepted(outcome.temperatureTarget, "the default temperature target " +
                                                        std::to_string(outcome.thermal.defaultTarget) + " C");
    accepted &= Accepted(outcome.overVoltage, "the over-voltage delta 0");
    accepted &= Accepted(outcome.temperatureFlag, "clearing the temperature-target flag");
    accepted &= CurveControlCleared();
    return accepted ? kExitOk : kExitFailed;
}

int RunFanAuto() {
    return Accepted(RestoreFanDefault(), "handing the fans back to the driver") ? kExitOk : kExitFailed;
}

int RunFanLevel(const Invocation& invocation) {
    FanState fan{};
    if (const GpuResult read = ReadFanState(fan); !read.ok()) {
        return Report("cannot read the fan's range (driver status " + std::to_string(read.code) + ")");
    }
    const int level = invocation.fanLevel;
    if (level < static_cast<int>(fan.minimumLevel) || level > static_cast<int>(fan.maximumLevel)) {
        return Report("fan level " + std::to_string(level) + " is outside the card's range " +
                          std::to_string(fan.minimumLevel) + " to " + std::to_string(fan.maximumLevel) + " %",
                      kExitUsage);
    }
    // Asked before the set: the service decides when it makes the set whether the level outlives us.
    if (invocation.hold && !Accepted(HoldFanLevelAfterExit(), "holding the fan level after this command"))
        return kExitFailed;
    if (!Accepted(SetFanLevel(level), "the fan level " + std::to_string(level) + " %")) return kExitFailed;
    if (invocation.hold) return kExitOk;

    std::printf("fans at %d %% until interrupted\n", level);
    std::fflush(stdout);
    WaitForEndSignal(-1);
    return Accepted(RestoreFanDefault(), "handing the fans back to the driver") ? kExitOk : kExitFailed;
}
