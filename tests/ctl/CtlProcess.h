#pragma once

// zentroviactl as a user runs it: a copy of the built program in a folder of the simulated card (with the
// shipped settings file), started from another folder with standard input closed; and any program (promtool,
// prometheus) started the same way, its outputs read through pipes, stopped by its process id. A child dies
// with the test process, so a test killed by a time-out leaves nothing running.
//
//   CtlInstallation ctl("frozen.xml");
//   CtlResult status = ctl.Run({"status", "--json"});    // waits; exit status, standard output and error
//   auto watch = ctl.Start({"watch", "--csv"});    // runs on; watch->ReadOutputUntil(...), Stop(SIGINT)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/simgpu/SimulatedCardFolder.h"

struct CtlResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class PipedProcess {
public:
    // Starts argv[0] (a path, or a name on PATH) in folder `cwd` with standard input closed.
    PipedProcess(const std::vector<std::string>& argv, const std::string& cwd = "/") {
        int out[2];
        int err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (chdir(cwd.c_str()) != 0) _exit(126);
            close(STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            std::vector<char*> args;
            for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~PipedProcess() {
        if (pid_ > 0 && exitCode_ < 0) Stop(SIGKILL);
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;

    pid_t Pid() const { return pid_; }
    const std::string& Output() const { return output_; }
    const std::string& Errors() const { return errors_; }

    // Reads what the child writes until `enough` holds for its standard output, the child ends or `seconds`
    // pass; whether `enough` held.
    bool ReadOutputUntil(const std::function<bool(const std::string&)>& enough, int seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!enough(output_)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return enough(output_);
        }
        return true;
    }

    // Sends `signal` by process id and waits for the end; the exit status (128 + signal when killed by one).
    int Stop(int signal) {
        if (exitCode_ >= 0) return exitCode_;
        kill(pid_, signal);
        return Wait();
    }

    // Reads both outputs to their end and waits for the child.
    int Wait() {
        if (exitCode_ >= 0) return exitCode_;
        while (ReadSome(-1)) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitCode_;
    }

private:
    // One poll over both pipes; false when both are at their end or the time ran out.
    bool ReadSome(int milliseconds) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        const int count = (out_ >= 0 ? 1 : 0) + (err_ >= 0 ? 1 : 0);
        if (count == 0 || poll(fds, 2, milliseconds) <= 0) return false;
        Drain(fds[0], out_, output_);
        Drain(fds[1], err_, errors_);
        return true;
    }
    static void Drain(const pollfd& fd, int& pipe, std::string& into) {
        if (pipe < 0 || fd.revents == 0) return;
        char buffer[4096];
        const ssize_t got = read(pipe, buffer, sizeof(buffer));
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
        } else {
            close(pipe);
            pipe = -1;
        }
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int exitCode_ = -1;
    std::string output_;
    std::string errors_;
};

class CtlInstallation {
public:
    explicit CtlInstallation(const std::string& card = "frozen.xml") : folder_(card) {
        std::filesystem::copy_file(ZENTROVIACTL, Program());
        std::filesystem::copy_file(SHIPPED_SETTINGS, folder_.File("Zentrovia.xml"));
    }

    std::string Program() const { return folder_.File("zentroviactl"); }
    const SimulatedCardFolder& Folder() const { return folder_; }
    std::vector<std::string> Journal() const { return folder_.JournalLines(); }
    std::string Settings() const { return folder_.Read("Zentrovia.xml"); }

    CtlResult Run(const std::vector<std::string>& args) const {
        PipedProcess child(Command(args));
        CtlResult result;
        result.exitCode = child.Wait();
        result.out = child.Output();
        result.err = child.Errors();
        return result;
    }
    std::unique_ptr<PipedProcess> Start(const std::vector<std::string>& args,
                                        const std::string& cwd = "/") const {
        return std::make_unique<PipedProcess>(Command(args), cwd);
    }

private:
    std::vector<std::string> Command(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{Program()};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    SimulatedCardFolder folder_;
};

// The journal lines of one call.
inline std::vector<std::string> JournalOf(const std::vector<std::string>& journal, const std::string& call) {
    std::vector<std::string> lines;
    for (const std::string& line : journal) {
        if (line.starts_with(call + " ")) lines.push_back(line);
    }
    return lines;
}
