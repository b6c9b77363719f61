// SPDX-License-Identifier: GPL-3.0-or-later
#include "measured/touchstone_file.h"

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

TouchstoneProblem ProblemWith(const std::string& path, const std::string& what) {
    return {0, "le fichier de mesure « " + path + " » ne peut être lu : " + what};
}

}  // namespace

TouchstoneReading ReadTouchstoneFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        return ProblemWith(path, Cause(error.value()));
    }
    if (std::filesystem::is_directory(status)) {
        return ProblemWith(path, "c'est un dossier");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return ProblemWith(path, "ce n'est pas un fichier ordinaire");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return ProblemWith(path, Cause(error.value()));
    }
    if (size > kLargestTouchstoneBytes) {
        return ProblemWith(path, "il dépasse 256 Mio, bien plus qu'une mesure d'antenne");
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return ProblemWith(path, Cause(errno));
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that grew meanwhile is read as far as its size said; one that shrank, as it is.
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad()) {
        return ProblemWith(path, Cause(errno));
    }
    return ReadTouchstone(text, PortsOfFileName(path));
}

}  // namespace levy
