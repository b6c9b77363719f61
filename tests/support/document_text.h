// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the documents that the command line's tests hold to the program: a whole file, its
// lines, and a shown command's words.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace levy::test {

inline std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::string> Words(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

}  // namespace levy::test
