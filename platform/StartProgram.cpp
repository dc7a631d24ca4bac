#include "platform/StartProgram.h"

#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <vector>

extern char** environ;

namespace platform {

namespace {

ProgramStarter& CurrentStarter() {
    static ProgramStarter starter;
    return starter;
}

// The caller may have blocked or ignored signals for its own shut-down; the new program starts clean.
bool PrepareAttributes(posix_spawnattr_t& attributes) {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    return posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
           posix_spawnattr_setflags(&attributes,
                                    POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID) == 0;
}

bool Spawn(const std::string& path, const std::vector<std::string>& arguments,
           std::optional<int> standardInput) {
    std::vector<std::vector<char>> texts;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        texts.emplace_back(argument.begin(), argument.end());
        texts.back().push_back('\0');
    }
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        posix_spawnattr_destroy(&attributes);
        return false;
    }
    pid_t child = 0;
    const bool prepared =
        PrepareAttributes(attributes) &&
        (!standardInput || posix_spawn_file_actions_adddup2(&actions, *standardInput, STDIN_FILENO) == 0);
    const bool started =
        prepared && posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return started;
}

}  // namespace

bool StartProgram(const std::string& fileName, const std::vector<std::string>& arguments) {
    if (auto& starter = CurrentStarter()) return starter(fileName, arguments);
    if (fileName.empty()) return false;
    const std::string path = fileName.find('/') == std::string::npos ? "./" + fileName : fileName;
    std::vector<std::string> argumentVector{fileName};
    argumentVector.insert(argumentVector.end(), arguments.begin(), arguments.end());
    return Spawn(path, argumentVector, std::nullopt);
}

bool StartProgramWithInput(const std::vector<std::string>& arguments, int standardInput) {
    if (arguments.empty() || arguments[0].empty()) return false;
    return Spawn(arguments[0], arguments, standardInput);
}

void SetProgramStarter(ProgramStarter starter) { CurrentStarter() = std::move(starter); }

}  // namespace platform
