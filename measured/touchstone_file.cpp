// SPDX-License-Identifier: GPL-3.0-or-later
#include "measured/touchstone_file.h"

#include "problems/problem.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace levy {
namespace {

std::string Cause(int error) {
    switch (error) {
        case ENOENT:
            return "il n'existe pas";
        case EACCES:
        case EPERM:
            return "la permission de le lire manque";
        case EISDIR:
            return "c'est un dossier";
        case ENOMEM:
            return "la mémoire manque";
        default:
            return "il ne se lit pas";
    }
}

TouchstoneProblem ProblemWith(const std::string& what) {
    return {0, what};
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
        return ProblemWith("c'est un dossier");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return ProblemWith("ce n'est pas un fichier ordinaire");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return ProblemWith(Cause(error.value()));
    }
    if (size > kLargestTouchstoneBytes) {
        return ProblemWith("il dépasse 256 Mio, bien plus qu'une mesure d'antenne");
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return ProblemWith(Cause(errno));
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that grew meanwhile is read as far as its size said; one that shrank, as it is.
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad()) {
        return ProblemWith(Cause(errno));
    }
    return ReadTouchstone(text, PortsOfFileName(path));
}

Problem MeasurementFileProblem(const std::string& path, const TouchstoneProblem& problem) {
    std::string file = QuotedInMessage(path, kShownPathBytes);
    if (problem.line == 0) {
        return {Issue::MeasurementFile, Quantity::None, {}, {}, {std::move(file), problem.what}};
    }
    return {Issue::MeasurementFileLine,
            Quantity::None,
            {},
            {problem.line},
            {std::move(file), problem.what}};
}

std::string MeasurementFileMessage(const std::string& path, const TouchstoneProblem& problem) {
    return ProblemClause(MeasurementFileProblem(path, problem));
}

}  // namespace levy
