// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/interruption.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>

#include "antenna/antenna_error.h"

namespace levy {
namespace {

// Lock-free, so that the handler may touch them.
std::atomic<int> pendingSignal{0};
std::atomic<int> batchesUnderWay{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// As the signal would have ended the program without a handler (status 128 + signal).
void EndBySignal(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

// Written against the batches' count in the opposite order to ~RunsUnderWay, so that one
// of the two sees the other and the program ends once, after the last folder is gone.
void OnEndingSignal(int signal) {
    pendingSignal.store(signal);
    if (batchesUnderWay.load() == 0) {
        EndBySignal(signal);
    }
}

}  // namespace

void EndRunsCleanlyOnSignals() {
    for (const int signal : kEndingSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction handler {};
        handler.sa_handler = OnEndingSignal;
        sigemptyset(&handler.sa_mask);
        for (const int other : kEndingSignals) {
            sigaddset(&handler.sa_mask, other);
        }
        handler.sa_flags = SA_RESTART;
        sigaction(signal, &handler, nullptr);
    }
}

bool InterruptionPending() {
    return pendingSignal.load() != 0;
}

namespace {

// The last batch out after a signal ends the program.
void LeaveBatch() {
    if (batchesUnderWay.fetch_sub(1) == 1) {
        if (const int signal = pendingSignal.load(); signal != 0) {
            EndBySignal(signal);
        }
    }
}

}  // namespace

RunsUnderWay::RunsUnderWay() {
    batchesUnderWay.fetch_add(1);
    if (InterruptionPending()) {
        LeaveBatch();
        throw NecCancelled();
    }
}

RunsUnderWay::~RunsUnderWay() {
    LeaveBatch();
}

}  // namespace levy
