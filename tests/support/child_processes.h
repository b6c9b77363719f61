// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a process still runs, for tests of what a program leaves behind: a zombie that
// nobody reaped yet (a container's first process may never) counts as gone.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace levy::test {

inline bool IsRunning(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) {
        return false;
    }
    const std::size_t name = text.rfind(')');
    return name != std::string::npos && name + 2 < text.size() && text[name + 2] != 'Z';
}

// A killed process is gone a moment after the signal; bounded, never a measure.
inline bool AllGone(const std::vector<pid_t>& pids) {
    for (int tries = 0; tries < 500; ++tries) {
        bool running = false;
        for (const pid_t pid : pids) {
            running = running || IsRunning(pid);
        }
        if (!running) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The numbers a stand-in wrote, one a line, once there are count of them (or nothing, if
// they never come).
inline std::vector<pid_t> WaitForPids(const std::string& file, std::size_t count) {
    for (int tries = 0; tries < 1000; ++tries) {
        std::ifstream in(file);
        std::vector<pid_t> pids;
        for (pid_t pid = 0; in >> pid;) {
            pids.push_back(pid);
        }
        if (pids.size() >= count) {
            return pids;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

}  // namespace levy::test
