// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/exit_status.h"

namespace levy::cli {
namespace {

// The causes a write can meet, in French whatever the user's locale; the system's own
// words for any other.
std::string CauseOf(int error) {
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
        case EBADF:
            return "la sortie standard est fermée";
        case EACCES:
        case EPERM:
            return "permission refusée";
        default:
            return std::strerror(error);
    }
}

int ReportFailure(int error) {
    std::cerr << "levyline-cli : impossible d'écrire sur la sortie standard : " << CauseOf(error)
              << '\n';
    return kExitOutputError;
}

// Every byte of the text, or the status of the failure, told.
int WriteAll(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ReportFailure(errno);
        }
        text.remove_prefix(static_cast<std::size_t>(written));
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

}  // namespace levy::cli
