#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

// Runs `work` in a forked child, so that what it changes about the process (limits, signals, identity) ends
// with it. True when the child ran to the end and `work` returned true.
inline bool InChild(const std::function<bool()>& work) {
    pid_t child = fork();
    if (child == 0) _exit(work() ? 0 : 1);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every write that would take a file past `bytes` writes up to the limit and then fails, as on a full disk.
inline void LimitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// The unprivileged account every Linux system has.
inline constexpr uid_t kNobody = 65534;

// Leaves root for the unprivileged account, so file permissions apply as for an ordinary user.
inline bool BecomeNobody() {
    return setresgid(kNobody, kNobody, kNobody) == 0 && setresuid(kNobody, kNobody, kNobody) == 0;
}
