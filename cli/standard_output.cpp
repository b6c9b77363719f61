// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/standard_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "cli/exit_status.h"

namespace levy::cli {
namespace {

int ReportFailure(int error) {
    std::cerr << "levyline-cli : impossible d'écrire sur la sortie standard : "
              << WriteErrorCause(error) << '\n';
    return kExitOutputError;
}

// A standard output left non-blocking by another program takes what it can and says "try
// again": that is no failure, so wait until it can take more.
int WaitUntilWritable() {
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    while (::poll(&output, 1, -1) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace

std::string WriteErrorCause(int error) {
    switch (error) {
        case ENOSPC:
            return "plus de place sur le périphérique";
        case EDQUOT:
            return "quota de disque dépassé";
        case EFBIG:
            return "fichier trop grand";
        case EIO:
            return "erreur d'entrée-sortie";
        case EPIPE:
            return "le lecteur de la sortie est parti";
        case ECONNRESET:
            return "la connexion a été coupée par le lecteur";
        case ENOTCONN:
        case EDESTADDRREQ:
            return "la sortie n'est reliée à rien";
        case EBADF:
            return "la sortie standard est fermée";
        case EACCES:
        case EPERM:
            return "permission refusée";
        case EROFS:
            return "périphérique en lecture seule";
        case EINVAL:
            return "la sortie standard n'accepte pas d'écriture";
        case EFAULT:
            return "adresse invalide";
        case ENOMEM:
        case ENOBUFS:
            return "mémoire insuffisante";
        case ENXIO:
        case ENODEV:
            return "le périphérique n'existe plus";
        case ETIMEDOUT:
            return "délai dépassé";
        case EMSGSIZE:
            return "message trop long";
        default:
            return "erreur du système n° " + std::to_string(error);
    }
}

namespace {

// Every byte of the text, or the status of the failure, told.
int WriteAll(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written >= 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error != EAGAIN && error != EWOULDBLOCK) {
            return ReportFailure(error);
        }
        if (const int failed = WaitUntilWritable(); failed != 0) {
            return ReportFailure(failed);
        }
    }
    return kExitSuccess;
}

// Some file systems report a lost write only when the file is closed.
int CloseOutput() {
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR) {
        return ReportFailure(errno);
    }
    return kExitSuccess;
}

}  // namespace

int WriteStandardOutput(std::string_view text) {
    const int status = WriteAll(text);
    return status != kExitSuccess ? status : CloseOutput();
}

int WriteStandardOutput(const OutputProducer& produce) {
    int status = kExitSuccess;
    produce([&status](std::string_view piece) {
        status = WriteAll(piece);
        return status == kExitSuccess;
    });
    return status != kExitSuccess ? status : CloseOutput();
}

void TellStandardError(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace levy::cli
