// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the engine as a process whose life is tied to ours: it leads a process group
// of its own, killed whole so that a wrapper's children go with it, and it is killed if the
// thread that started it dies. And the slots that keep the engines running in this process,
// whatever calculations overlap, to one per processor.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace levy {

struct EngineStart {
    std::string program;                 // a name without a slash is looked up in PATH
    std::vector<std::string> arguments;  // after the program's own name
    std::string folder;                  // its working folder
    std::string errorFile;               // its standard error, a file in the folder
};

// The process, or the errno that kept the program from starting (ENOENT, EACCES…).
struct Started {
    pid_t pid = -1;
    int error = 0;
};
Started StartEngine(const EngineStart& start, char* const* environment);

struct Ending {
    bool ended = false;
    bool lost = false;  // no status to be had
    int status = 0;     // as waitpid gives it
};
// Without waiting. Once the process ended, what its group left running is killed and the
// process is reaped.
Ending CheckEnded(pid_t pid);

// The whole group, then the process is reaped.
void KillEngine(pid_t pid);

// The processors this process may run on, which a taskset or a container may hold below
// those of the machine.
unsigned UsableProcessors();

// One engine's room, given back on destruction; none is given out beyond the usable
// processors of the thread that asks, counting every engine of the process.
class EngineSlot {
public:
    static std::optional<EngineSlot> Take();
    EngineSlot(EngineSlot&& other) noexcept;
    EngineSlot& operator=(EngineSlot&& other) noexcept;
    ~EngineSlot();

private:
    EngineSlot() = default;
    bool held_ = false;
};

}  // namespace levy
