// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/nec_run.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "antenna/antenna_error.h"
#include "calc/decimal_text.h"

extern char** environ;

namespace levy {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::size_t kLongestReason = 200;

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::error_code error;
        fs::path base = fs::temp_directory_path(error);
        if (error) {
            base = "/tmp";
        }
        std::string pattern = (base / "levyline-nec-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw NecFailure("impossible de créer un dossier temporaire pour nec2c dans " +
                             base.string());
        }
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Appended piece by piece: GCC 12 warns wrongly of overlapping copies in "f" + text.
std::string JobFile(std::size_t job, std::string_view extension) {
    std::string name(1, 'f');
    name += std::to_string(job);
    name += extension;
    return name;
}
std::string DeckName(std::size_t job) {
    return JobFile(job, ".nec");
}
std::string OutputName(std::size_t job) {
    return JobFile(job, ".out");
}
std::string ErrorName(std::size_t job) {
    return JobFile(job, ".err");
}

std::string WholeFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file.flush()) {
        throw NecFailure("impossible d'écrire les données de nec2c dans " + path.string());
    }
}

// The last line that says something: where nec2c writes why it stopped.
std::string LastWords(const std::string& text) {
    std::istringstream lines(text);
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos) {
            last = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
        }
    }
    return last.substr(0, kLongestReason);
}

// Every variable of this process, with numbers read and written the C way.
class ChildEnvironment {
public:
    ChildEnvironment() {
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (std::string_view(*variable).rfind("LC_ALL=", 0) != 0) {
                texts_.emplace_back(*variable);
            }
        }
        texts_.emplace_back("LC_ALL=C");
        for (std::string& text : texts_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
    }

    char* const* Get() const { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

std::string LaunchFailure(const NecProgram& program, int error) {
    if (error == ENOENT) {
        if (program.path == NecProgram{}.path) {
            return "nec2c est introuvable : installez le paquet Debian nec2c "
                   "(sudo apt install nec2c)";
        }
        return "nec2c est introuvable : « " + program.path + " » n'existe pas";
    }
    if (error == EACCES) {
        return "nec2c ne peut pas être lancé : « " + program.path + " » n'est pas exécutable";
    }
    return "nec2c n'a pas pu être lancé (erreur système " + std::to_string(error) + ")";
}

// The processors this process may run on, which a taskset or a container may hold below
// those of the machine.
unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

struct Child {
    pid_t pid;
    std::size_t job;
    Clock::time_point start;
};

void Reap(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The processes still running; whatever is left when this ends is killed and reaped.
class Children {
public:
    ~Children() {
        for (const Child& child : list_) {
            kill(child.pid, SIGKILL);
            Reap(child.pid);
        }
    }

    std::vector<Child>& List() { return list_; }

private:
    std::vector<Child> list_;
};

class Launcher {
public:
    Launcher(const NecProgram& program, const fs::path& folder)
        : program_(program),
          folder_(folder.string()),
          searchPath_(program.path.find('/') == std::string::npos),
          executable_(searchPath_ ? program.path : fs::absolute(program.path).string()) {}

    pid_t Launch(std::size_t job) const {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string errors = ErrorName(job);
        posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        sigaddset(&signals, SIGPIPE);  // the command line ignores it for itself only
        posix_spawnattr_setsigdefault(&attributes, &signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        std::string program = executable_;
        std::string input = "-i";
        std::string deck = DeckName(job);
        std::string output = "-o";
        std::string result = OutputName(job);
        char* const arguments[] = {program.data(), input.data(),  deck.data(),
                                   output.data(),  result.data(), nullptr};
        pid_t pid = 0;
        const int error = searchPath_ ? posix_spawnp(&pid, program.c_str(), &actions, &attributes,
                                                     arguments, environment_.Get())
                                      : posix_spawn(&pid, program.c_str(), &actions, &attributes,
                                                    arguments, environment_.Get());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            throw NecFailure(LaunchFailure(program_, error));
        }
        return pid;
    }

private:
    const NecProgram& program_;
    std::string folder_;
    bool searchPath_;
    std::string executable_;
    ChildEnvironment environment_;
};

class Batch {
public:
    Batch(const NecProgram& program, std::span<const NecJob> jobs, const RunControl& control)
        : program_(program), jobs_(jobs), control_(control), launcher_(program, folder_.Path()) {
        for (std::size_t job = 0; job < jobs.size(); ++job) {
            WriteFile(folder_.Path() / DeckName(job), jobs[job].deck);
        }
        outputs_.resize(jobs.size());
    }

    std::vector<std::string> Run() {
        const unsigned parallel =
            program_.parallelRuns != 0 ? program_.parallelRuns : UsableProcessors();
        while (done_ < jobs_.size()) {
            if (control_.stop.stop_requested()) {
                throw NecCancelled();
            }
            while (children_.List().size() < parallel && next_ < jobs_.size()) {
                children_.List().push_back({launcher_.Launch(next_), next_, Clock::now()});
                ++next_;
            }
            if (!CollectFinished()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return std::move(outputs_);
    }

private:
    // True when a run ended.
    bool CollectFinished() {
        std::vector<Child>& list = children_.List();
        bool ended = false;
        for (std::size_t i = 0; i < list.size();) {
            const Child child = list[i];
            int status = 0;
            const pid_t answer = waitpid(child.pid, &status, WNOHANG);
            if (answer == 0) {
                CheckTime(child);
                ++i;
                continue;
            }
            if (answer < 0 && errno == EINTR) {
                continue;
            }
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            if (answer < 0) {
                throw NecFailure("nec2c a disparu sans donner son code de retour pour " +
                                 jobs_[child.job].subject);
            }
            Finish(child.job, status);
            ended = true;
        }
        return ended;
    }

    void CheckTime(const Child& child) const {
        if (Clock::now() - child.start <= program_.timeLimit) {
            return;
        }
        const std::string seconds = NumberInText(
            std::chrono::duration_cast<std::chrono::duration<double>>(program_.timeLimit).count());
        throw NecFailure("nec2c n'a pas fini en " + seconds + " s pour " +
                         jobs_[child.job].subject + " : calcul abandonné");
    }

    void Finish(std::size_t job, int status) {
        const std::string& subject = jobs_[job].subject;
        if (WIFSIGNALED(status)) {
            throw NecFailure("nec2c s'est arrêté sur le signal " +
                             std::to_string(WTERMSIG(status)) + " pour " + subject);
        }
        std::string output = WholeFile(folder_.Path() / OutputName(job));
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code != 0) {
            std::string reason = LastWords(output);
            if (reason.empty()) {
                reason = LastWords(WholeFile(folder_.Path() / ErrorName(job)));
            }
            throw NecFailure("nec2c a échoué pour " + subject + " (code " + std::to_string(code) +
                             ")" + (reason.empty() ? "" : " : " + reason));
        }
        outputs_[job] = std::move(output);
        ++done_;
        if (control_.progress) {
            control_.progress(done_, jobs_.size());
        }
    }

    const NecProgram& program_;
    std::span<const NecJob> jobs_;
    const RunControl& control_;
    TemporaryFolder folder_;  // made first and removed last, once every child is reaped
    Launcher launcher_;
    Children children_;
    std::vector<std::string> outputs_;
    std::size_t next_ = 0;
    std::size_t done_ = 0;
};

}  // namespace

std::vector<std::string> RunNec(const NecProgram& program, std::span<const NecJob> jobs,
                                const RunControl& control) {
    if (jobs.empty()) {
        return {};
    }
    return Batch(program, jobs, control).Run();
}

}  // namespace levy
