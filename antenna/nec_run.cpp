// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/nec_run.h"

#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "antenna/antenna_error.h"
#include "antenna/engine_process.h"
#include "antenna/ground_grids.h"
#include "antenna/interruption.h"
#include "antenna/nec_files.h"
#include "problems/problem.h"
#include "text/number_text.h"

extern char** environ;

namespace levy {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::size_t kLongestReason = 200;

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

// Cut at a character's start, so that the end of a French reason is not shown as bytes.
std::string CutAtCharacter(std::string text, std::size_t mostBytes) {
    if (text.size() <= mostBytes) {
        return text;
    }
    std::size_t end = mostBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
    return text;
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
    return CutAtCharacter(std::move(last), kLongestReason);
}

// The program as the messages name it: its file name, "levyline-nec2c" for the project's.
std::string ProgramName(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return ShownText(name.empty() ? path : name);
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// Every variable of this process, with numbers read and written the C way, and the grid
// folder this program chose, never one inherited.
class ChildEnvironment {
public:
    explicit ChildEnvironment(const std::string& groundGrids) {
        const std::string gridVariable = std::string(kGroundGridVariable) + "=";
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (!StartsWith(*variable, "LC_ALL=") && !StartsWith(*variable, gridVariable)) {
                texts_.emplace_back(*variable);
            }
        }
        texts_.emplace_back("LC_ALL=C");
        if (fs::path(groundGrids).is_absolute()) {
            texts_.push_back(gridVariable + groundGrids);
        }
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

Problem LaunchFailure(const NecProgram& program, int error) {
    if (error == ENOENT) {
        if (!program.whenMissing.empty()) {
            return {Issue::EngineMissingAsTold, Quantity::None, {}, {}, {program.whenMissing}};
        }
        if (program.path == NecProgram{}.path) {
            return Issue::EngineNotInstalled;
        }
        return {Issue::EngineNotFound, Quantity::None, {}, {}, {ShownText(program.path)}};
    }
    if (error == EACCES) {
        return {Issue::EngineNotExecutable, Quantity::None, {}, {}, {ShownText(program.path)}};
    }
    return {Issue::EngineNotLaunched, Quantity::None, {static_cast<double>(error)}};
}

struct Child {
    pid_t pid;
    std::size_t job;
    Clock::time_point start;
    EngineSlot slot;
};

// The processes still running; whatever is left when this ends is killed with its group.
class Children {
public:
    Children() = default;
    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;
    ~Children() {
        for (const Child& child : list_) {
            KillEngine(child.pid);
        }
    }

    std::vector<Child>& List() { return list_; }

private:
    std::vector<Child> list_;
};

// A job's files, removed as soon as its output is read.
class JobFiles {
public:
    JobFiles(const fs::path& folder, std::size_t job) : folder_(folder), job_(job) {}
    ~JobFiles() {
        std::error_code ignored;
        for (const std::string& name : {DeckName(job_), OutputName(job_), ErrorName(job_)}) {
            fs::remove(folder_ / name, ignored);
        }
    }
    JobFiles(const JobFiles&) = delete;
    JobFiles& operator=(const JobFiles&) = delete;

private:
    const fs::path& folder_;
    std::size_t job_;
};

class Batch {
public:
    Batch(const NecProgram& program, std::span<const NecJob> jobs, const RunControl& control,
          const NecOutputReader& read)
        : program_(program),
          jobs_(jobs),
          control_(control),
          read_(read),
          environment_(ReadyGroundGridFolder(program.groundGrids) ? program.groundGrids : "") {
        for (std::size_t job = 0; job < jobs.size(); ++job) {
            WriteEngineFile(folder_.Path() / DeckName(job), jobs[job].deck);
        }
    }

    void Run() {
        const unsigned parallel =
            program_.parallelRuns != 0 ? program_.parallelRuns : UsableProcessors();
        while (done_ < jobs_.size()) {
            if (control_.stop.stop_requested() || InterruptionPending()) {
                throw NecCancelled();
            }
            LaunchWhatFits(parallel);
            if (!CollectFinished()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

private:
    // Other calculations of the program may hold the processors for now.
    void LaunchWhatFits(unsigned parallel) {
        std::vector<Child>& list = children_.List();
        while (list.size() < parallel && next_ < jobs_.size()) {
            std::optional<EngineSlot> slot = EngineSlot::Take();
            if (!slot) {
                return;
            }
            const Started started = StartEngine({program_.path,
                                                 {"-i", DeckName(next_), "-o", OutputName(next_)},
                                                 folder_.Path().string(),
                                                 ErrorName(next_)},
                                                environment_.Get());
            if (started.pid < 0) {
                throw NecFailure(LaunchFailure(program_, started.error));
            }
            list.push_back({started.pid, next_, Clock::now(), std::move(*slot)});
            ++next_;
        }
    }

    // True when a run ended.
    bool CollectFinished() {
        std::vector<Child>& list = children_.List();
        bool ended = false;
        for (std::size_t i = 0; i < list.size();) {
            const Ending ending = CheckEnded(list[i].pid);
            if (!ending.ended) {
                CheckTime(list[i]);
                ++i;
                continue;
            }
            const std::size_t job = list[i].job;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            if (ending.lost) {
                throw NecFailure(
                    {Issue::EngineVanished, Quantity::None, {}, {}, {jobs_[job].subject}});
            }
            Finish(job, ending.status);
            ended = true;
        }
        return ended;
    }

    void CheckTime(const Child& child) const {
        if (Clock::now() - child.start <= program_.timeLimit) {
            return;
        }
        const double seconds =
            std::chrono::duration_cast<std::chrono::duration<double>>(program_.timeLimit).count();
        throw NecFailure(
            {Issue::EngineOverran, Quantity::None, {seconds}, {}, {jobs_[child.job].subject}});
    }

    // The base of the temporary folder, which the user may change (TMPDIR).
    std::string Base() const { return ShownText(folder_.Path().parent_path().string()); }

    void Finish(std::size_t job, int status) {
        const JobFiles files(folder_.Path(), job);
        const std::string& subject = jobs_[job].subject;
        if (WIFSIGNALED(status)) {
            throw NecFailure({Issue::EngineSignalled,
                              Quantity::None,
                              {static_cast<double>(WTERMSIG(status))},
                              {},
                              {subject}});
        }
        const BoundedText output =
            FileUpTo(folder_.Path() / OutputName(job), kLargestEngineOutputBytes);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code != 0) {
            Failed(job, code, output.text);
        }
        if (output.tooLarge) {
            throw NecFailure({Issue::EngineOutputTooLarge,
                              Quantity::None,
                              {},
                              {kLargestEngineOutputMib},
                              {subject}});
        }
        try {
            read_(job, output.text);
        } catch (const NecFailure&) {
            // nec2c ends with status 0 when its own writes failed.
            if (DiskIsFull(folder_.Path())) {
                throw NecFailure(
                    {Issue::EngineOutputNotWritten, Quantity::None, {}, {}, {subject, Base()}});
            }
            throw;
        }
        ++done_;
        if (control_.progress) {
            control_.progress(done_, jobs_.size());
        }
    }

    // Its standard error tells why (a lack of memory); its output only where it stopped.
    [[noreturn]] void Failed(std::size_t job, int code, const std::string& output) const {
        const std::string& subject = jobs_[job].subject;
        const double shownCode = code;
        if (DiskIsFull(folder_.Path())) {
            throw NecFailure({Issue::EngineFailedOnAFullDisk,
                              Quantity::None,
                              {shownCode},
                              {},
                              {subject, Base()}});
        }
        std::string reason =
            LastWords(FileTail(folder_.Path() / ErrorName(job), kEngineErrorTailBytes));
        if (reason.empty()) {
            reason = LastWords(output);
        }
        throw NecFailure(EngineFailure(subject, code, std::move(reason)));
    }

    RunsUnderWay underWay_;  // first: it outlives the folder and the processes
    const NecProgram& program_;
    std::span<const NecJob> jobs_;
    const RunControl& control_;
    const NecOutputReader& read_;
    TemporaryFolder folder_;  // made before and removed after every process
    ChildEnvironment environment_;
    Children children_;
    std::size_t next_ = 0;
    std::size_t done_ = 0;
};

}  // namespace

void RunNec(const NecProgram& program, std::span<const NecJob> jobs, const RunControl& control,
            const NecOutputReader& read) {
    if (jobs.empty()) {
        return;
    }
    // Named here once, for the batch's own failures and the reader's alike.
    try {
        Batch(program, jobs, control, read).Run();
    } catch (const NecFailure& failure) {
        Problem named = failure.problem();
        named.program = ProgramName(program.path);
        throw NecFailure(std::move(named));
    }
}

std::vector<std::string> RunNec(const NecProgram& program, std::span<const NecJob> jobs,
                                const RunControl& control) {
    std::vector<std::string> outputs(jobs.size());
    RunNec(program, jobs, control,
           [&outputs](std::size_t job, std::string_view output) { outputs[job] = output; });
    return outputs;
}

}  // namespace levy
