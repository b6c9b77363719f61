// SPDX-License-Identifier: GPL-3.0-or-later
#include "measured/touchstone_file.h"

#include "problems/problem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace levy {
namespace {

// Turns a path into a TouchstoneReading: the path is checked on disk, its bytes are read into one
// string, and ReadTouchstone parses them with the port count taken from the name. System errors
// pass through Cause and ProblemWith, so a caller handles a disk fault and a parse fault the same
// way. The last two functions take such a problem afterwards and put the file's path into it.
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
    // The line goes ahead of the other counts: a size limit given as {256} becomes {0, 256}.
    counts.insert(counts.begin(), 0);
    return {{issue, Quantity::FileLine, {}, std::move(counts)}};
}

// The file, open without waiting: a read of /proc/kmsg would wait for the kernel's next
// message, and a FIFO put in the file's place would wait for a writer.
class OpenFile {
public:
    explicit OpenFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    // Up to `most` bytes more at the text's end, as many as there are now; Fault() on false.
    bool ReadInto(std::string& text, std::size_t most) {
        const std::size_t had = text.size();
        text.resize(had + most);
        std::size_t got = 0;
        while (got < most) {
            const ssize_t read = ::read(fd_, text.data() + had + got, most - got);
            if (read < 0 && errno == EINTR) {
                continue;
            }
            if (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                fault_ = errno;
                text.resize(had + got);
                return false;
            }
            if (read <= 0) {
                break;  // its end, or all there is now
            }
            got += static_cast<std::size_t>(read);
        }
        text.resize(had + got);
        atEnd_ = got < most;
        return true;
    }
    bool AtEnd() const { return atEnd_; }
    int Fault() const { return fault_; }

private:
    int fd_;
    bool atEnd_ = false;
    int fault_ = 0;
};

// A file of the system's own (/proc, /sys) tells a size of 0 and holds text all the same: it
// is read to its end, within the same limit. False past the limit or on a fault.
bool ReadToItsEnd(OpenFile& file, std::string& text, bool& tooLarge) {
    constexpr std::size_t kChunk = 64 * 1024;
    while (!file.AtEnd()) {
        if (text.size() > kLargestTouchstoneBytes) {
            tooLarge = true;
            return false;
        }
        if (!file.ReadInto(text, kChunk)) {
            return false;
        }
    }
    tooLarge = text.size() > kLargestTouchstoneBytes;
    return !tooLarge;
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
    OpenFile file(path);
    if (!file.IsOpen()) {
        return ProblemWith(Cause(errno));
    }
    std::string text;
    bool tooLarge = false;
    // A file that grew meanwhile is read as far as its size said; one that shrank, as it is.
    if (size > 0 ? !file.ReadInto(text, static_cast<std::size_t>(size))
                 : !ReadToItsEnd(file, text, tooLarge)) {
        return tooLarge
                   ? ProblemWith(Issue::FileTooLarge, {kLargestTouchstoneBytes / (1024u * 1024u)})
                   : ProblemWith(Cause(file.Fault()));
    }
    return ReadTouchstone(text, PortsOfFileName(path));
}

Problem MeasurementFileProblem(const std::string& path, const TouchstoneProblem& problem) {
    // The caller's problem stays as it was; in the copy the path comes before any tokens already
    // quoted, and the line stays the first count.
    Problem named = problem.fault;
    named.quantity = Quantity::MeasurementFile;
    named.texts.insert(named.texts.begin(), QuotedInMessage(path, kShownPathBytes));
    return named;
}

std::string MeasurementFileMessage(const std::string& path, const TouchstoneProblem& problem) {
    return ProblemClause(MeasurementFileProblem(path, problem));
}

}  // namespace levy
