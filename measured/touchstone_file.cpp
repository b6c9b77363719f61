// SPDX-License-Identifier: GPL-3.0-or-later
#include "measured/touchstone_file.h"

#include "problems/problem.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace levy {
namespace {

Issue Cause(int error) {
    switch (error) {
        case ENOENT:
            return Issue::FileMissing;
        case EACCES:
        case EPERM:
            return Issue::FileNotPermitted;
        case EISDIR:
            return Issue::FileIsAFolder;
        case ENOMEM:
            return Issue::FileOutOfMemory;
        default:
            return Issue::FileUnreadable;
    }
}

// The disk's faults are the whole file's: line 0.
TouchstoneProblem ProblemWith(Issue issue, std::vector<std::uint64_t> counts = {}) {
    counts.insert(counts.begin(), 0);
    return {{issue, Quantity::FileLine, {}, std::move(counts)}};
}

// A file of the system's own (/proc, /sys) tells a size of 0 and holds text all the same: it
// is read to its end, within the same limit. False past the limit.
bool ReadToItsEnd(std::ifstream& file, std::string& text) {
    constexpr std::size_t kChunk = 64 * 1024;
    while (file) {
        const std::size_t had = text.size();
        if (had > kLargestTouchstoneBytes) {
            return false;
        }
        text.resize(had + kChunk);
        file.read(text.data() + had, static_cast<std::streamsize>(kChunk));
        text.resize(had + static_cast<std::size_t>(file.gcount()));
    }
    return text.size() <= kLargestTouchstoneBytes;
}

// A path is shown whole: it is the user's own, typed or chosen.
constexpr std::size_t kShownPathBytes = 4096;

}  // namespace

TouchstoneReading ReadTouchstoneFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        return ProblemWith(Cause(error.value()));
    }
    if (std::filesystem::is_directory(status)) {
        return ProblemWith(Issue::FileIsAFolder);
    }
    if (!std::filesystem::is_regular_file(status)) {
        return ProblemWith(Issue::FileNotRegular);
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return ProblemWith(Cause(error.value()));
    }
    if (size > kLargestTouchstoneBytes) {
        return ProblemWith(Issue::FileTooLarge, {kLargestTouchstoneBytes / (1024u * 1024u)});
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return ProblemWith(Cause(errno));
    }
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A file that grew meanwhile is read as far as its size said; one that shrank, as it is.
        text.resize(static_cast<std::size_t>(file.gcount()));
    } else if (!ReadToItsEnd(file, text)) {
        return ProblemWith(Issue::FileTooLarge, {kLargestTouchstoneBytes / (1024u * 1024u)});
    }
    if (file.bad()) {
        return ProblemWith(Cause(errno));
    }
    return ReadTouchstone(text, PortsOfFileName(path));
}

Problem MeasurementFileProblem(const std::string& path, const TouchstoneProblem& problem) {
    Problem named = problem.fault;
    named.quantity = Quantity::MeasurementFile;
    named.texts.insert(named.texts.begin(), QuotedInMessage(path, kShownPathBytes));
    return named;
}

std::string MeasurementFileMessage(const std::string& path, const TouchstoneProblem& problem) {
    return ProblemClause(MeasurementFileProblem(path, problem));
}

}  // namespace levy
