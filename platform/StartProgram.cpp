#include "platform/StartProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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

struct SpawnOptions {
    std::optional<int> standardInput;
    bool searchPath = false;  // a name without "/" is looked up in PATH
    bool quiet = false;       // standard output and error go to /dev/null
};

std::optional<pid_t> Spawn(const std::string& path, const std::vector<std::string>& arguments,
                           const SpawnOptions& options) {
    std::vector<std::vector<char>> texts;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        texts.emplace_back(argument.begin(), argument.end());
        texts.back().push_back('\0');
    }
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        posix_spawnattr_destroy(&attributes);
        return std::nullopt;
    }
    const auto silence = [&](int descriptor) {
        return posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null", O_WRONLY, 0) == 0;
    };
    pid_t child = 0;
    const bool prepared =
        PrepareAttributes(attributes) &&
        (!options.standardInput ||
         posix_spawn_file_actions_adddup2(&actions, *options.standardInput, STDIN_FILENO) == 0) &&
        (!options.quiet || (silence(STDOUT_FILENO) && silence(STDERR_FILENO)));
    const auto spawn = options.searchPath ? posix_spawnp : posix_spawn;
    const bool started =
        prepared && spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (!started) return std::nullopt;
    return child;
}

}  // namespace

bool StartProgram(const std::string& fileName, const std::vector<std::string>& arguments) {
    if (auto& starter = CurrentStarter()) return starter(fileName, arguments);
    return StartChildProgram(fileName, arguments).has_value();
}

std::optional<pid_t> StartChildProgram(const std::string& fileName,
                                       const std::vector<std::string>& arguments) {
    if (fileName.empty()) return std::nullopt;
    const std::string path = fileName.find('/') == std::string::npos ? "./" + fileName : fileName;
    std::vector<std::string> argumentVector{fileName};
    argumentVector.insert(argumentVector.end(), arguments.begin(), arguments.end());
    return Spawn(path, argumentVector, {});
}

// Without blocking: 0 while it runs, its id once it has ended, -1 when it is no child (any more).
bool ChildHasEnded(pid_t child, std::optional<int>* exitCode) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) return false;
    if (exitCode != nullptr) {
        *exitCode = ended == child && WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
    }
    return true;
}

bool StartProgramWithInput(const std::vector<std::string>& arguments, int standardInput) {
    if (arguments.empty() || arguments[0].empty()) return false;
    return Spawn(arguments[0], arguments,
                 {.standardInput = standardInput, .searchPath = false, .quiet = false})
        .has_value();
}

std::optional<int> RunQuietlyToEnd(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0].empty()) return std::nullopt;
    const std::optional<pid_t> child =
        Spawn(arguments[0], arguments, {.standardInput = std::nullopt, .searchPath = true, .quiet = true});
    if (!child) return std::nullopt;
    int status = 0;
    while (waitpid(*child, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

void SetProgramStarter(ProgramStarter starter) { CurrentStarter() = std::move(starter); }

}  // namespace platform
