// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/engine_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

namespace levy {
namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// As execvp would search, but before the fork, where the child may no longer allocate.
int FindProgram(const std::string& name, std::string& found) {
    if (name.find('/') != std::string::npos) {
        found = name;
        return 0;
    }
    const char* variable = ::getenv("PATH");
    const std::string_view path = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
    int error = ENOENT;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find(':', at), path.size());
        const std::string_view folder = path.substr(at, end - at);
        const std::string candidate =
            (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
        if (IsExecutableFile(candidate)) {
            found = candidate;
            return 0;
        }
        if (::access(candidate.c_str(), F_OK) == 0) {
            error = EACCES;
        }
        at = end + 1;
    }
    return error;
}

struct Descriptors {
    int input = -1;
    int output = -1;
    int errors = -1;
    int execFailure[2] = {-1, -1};

    ~Descriptors() {
        for (const int fd : {input, output, errors, execFailure[0], execFailure[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    bool Open(const EngineStart& start) {
        const std::string errorPath = start.folder + "/" + start.errorFile;
        input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        errors = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        return input >= 0 && output >= 0 && errors >= 0 && ::pipe2(execFailure, O_CLOEXEC) == 0;
    }
};

// Between fork and exec: system calls only, nothing that allocates or locks.
[[noreturn]] void BecomeEngine(const char* program, char* const* arguments,
                               char* const* environment, const char* folder, const Descriptors& fds,
                               pid_t parent) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        ::_exit(127);  // the parent died before the line above
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &fallback, nullptr);  // the command line ignores it for itself only
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    int error = 0;
    if (::chdir(folder) != 0 || ::dup2(fds.input, 0) < 0 || ::dup2(fds.output, 1) < 0 ||
        ::dup2(fds.errors, 2) < 0) {
        error = errno;
    } else {
        ::execve(program, arguments, environment);
        error = errno;
    }
    [[maybe_unused]] const ssize_t told = ::write(fds.execFailure[1], &error, sizeof error);
    ::_exit(127);
}

// 0 once the child's exec succeeded (the pipe closed), else the child's errno.
int ExecOutcome(int readEnd) {
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(readEnd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == sizeof error ? error : 0;
}

void Reap(pid_t pid, int* status) {
    while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

std::mutex slotsMutex;
unsigned slotsInUse = 0;

}  // namespace

Started StartEngine(const EngineStart& start, char* const* environment) {
    std::string program;
    if (const int error = FindProgram(start.program, program); error != 0) {
        return {-1, error};
    }
    std::vector<std::string> words{program};
    words.insert(words.end(), start.arguments.begin(), start.arguments.end());
    std::vector<char*> arguments;
    for (std::string& word : words) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    Descriptors fds;
    if (!fds.Open(start)) {
        return {-1, errno};
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        return {-1, errno};
    }
    if (pid == 0) {
        BecomeEngine(program.c_str(), arguments.data(), environment, start.folder.c_str(), fds,
                     parent);
    }
    ::setpgid(pid, pid);  // also here, so that the group exists before it may be killed
    ::close(fds.execFailure[1]);
    fds.execFailure[1] = -1;
    if (const int error = ExecOutcome(fds.execFailure[0]); error != 0) {
        Reap(pid, nullptr);
        return {-1, error};
    }
    return {pid, 0};
}

Ending CheckEnded(pid_t pid) {
    siginfo_t info{};
    int answer = 0;
    do {
        answer = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (answer < 0 && errno == EINTR);
    if (answer < 0) {
        return {true, true, 0};
    }
    if (info.si_pid == 0) {
        return {};
    }
    // The ended leader still holds its number, so the group cannot be another's yet.
    ::kill(-pid, SIGKILL);
    int status = 0;
    Reap(pid, &status);
    return {true, false, status};
}

void KillEngine(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);  // should it have left its group
    Reap(pid, nullptr);
}

unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

std::optional<EngineSlot> EngineSlot::Take() {
    const unsigned capacity = UsableProcessors();
    const std::lock_guard lock(slotsMutex);
    if (slotsInUse >= capacity) {
        return std::nullopt;
    }
    ++slotsInUse;
    EngineSlot slot;
    slot.held_ = true;
    return slot;
}

EngineSlot::EngineSlot(EngineSlot&& other) noexcept : held_(std::exchange(other.held_, false)) {}

EngineSlot& EngineSlot::operator=(EngineSlot&& other) noexcept {
    if (this != &other) {
        std::swap(held_, other.held_);
    }
    return *this;
}

EngineSlot::~EngineSlot() {
    if (held_) {
        const std::lock_guard lock(slotsMutex);
        --slotsInUse;
    }
}

}  // namespace levy
