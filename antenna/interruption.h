// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT, SIGTERM and SIGHUP while the engine runs: the runs stop, their processes are killed
// and their folders removed, and only then does the program end by the same signal, as it
// would have without this. With no run under way the signal ends the program at once.
#pragma once

namespace levy {

// Once per program, by the program itself (levyline-cli, the window), never by a library:
// a signal its caller ignores stays ignored.
void EndRunsCleanlyOnSignals();

// True once such a signal came while runs were under way.
bool InterruptionPending();

// Held by each batch of runs for its whole life, its folder and processes included. The
// last one to end after a signal ends the program by that signal. Thrown NecCancelled at
// once when the signal came already.
class RunsUnderWay {
public:
    RunsUnderWay();
    ~RunsUnderWay();
    RunsUnderWay(const RunsUnderWay&) = delete;
    RunsUnderWay& operator=(const RunsUnderWay&) = delete;
};

}  // namespace levy
