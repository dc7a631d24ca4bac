#include "platform/StartProgram.h"

#include <spawn.h>

#include <csignal>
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

bool SpawnProgram(const std::string& fileName, const std::vector<std::string>& arguments) {
    if (fileName.empty()) return false;
    const std::string path = fileName.find('/') == std::string::npos ? "./" + fileName : fileName;
    std::vector<std::string> texts{fileName};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argumentVector;
    for (std::string& text : texts) argumentVector.push_back(text.data());
    argumentVector.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    pid_t child = 0;
    const bool started =
        PrepareAttributes(attributes) &&
        posix_spawn(&child, path.c_str(), nullptr, &attributes, argumentVector.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    return started;
}

}  // namespace

bool StartProgram(const std::string& fileName, const std::vector<std::string>& arguments) {
    if (auto& starter = CurrentStarter()) return starter(fileName, arguments);
    return SpawnProgram(fileName, arguments);
}

void SetProgramStarter(ProgramStarter starter) { CurrentStarter() = std::move(starter); }

}  // namespace platform
