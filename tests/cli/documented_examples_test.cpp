// SPDX-License-Identifier: GPL-3.0-or-later
// Every "$ levyline-cli …" example of the README and docs/ prints what the documents show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/document_text.h"
#include "tests/support/run_process.h"

namespace levy::test {
namespace {

namespace fs = std::filesystem;

struct Example {
    std::string file;
    std::string command;
    std::vector<std::string> args;
    // What the documents show, cut where they leave lines out ("…" alone on a line).
    std::vector<std::string> shown;
    bool cutAtStart = false;
    bool cutAtEnd = false;
};

bool IsCut(const std::string& line) {
    return line.find_first_not_of(' ') != std::string::npos &&
           line.substr(line.find_first_not_of(' ')) == "…";
}

void AddShownLine(Example& example, const std::string& line) {
    if (IsCut(line)) {
        example.cutAtStart = example.cutAtStart || example.shown.empty();
        example.shown.emplace_back();
        example.cutAtEnd = true;
        return;
    }
    if (example.shown.empty()) {
        example.shown.emplace_back();
    }
    example.shown.back() += line + "\n";
    example.cutAtEnd = false;
}

// The examples of one Markdown file: in a fenced block, a line "$ levyline-cli …" and the
// lines after it, up to the next "$ " or the end of the block.
std::vector<Example> ExamplesIn(const fs::path& path, const std::string& name) {
    std::ifstream file(path);
    std::vector<Example> examples;
    bool inBlock = false;
    bool inExample = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("```")) {
            inBlock = !inBlock;
            inExample = false;
        } else if (inBlock && line.starts_with("$ ")) {
            inExample = line.starts_with("$ levyline-cli ");
            if (inExample) {
                std::vector<std::string> words = Words(line.substr(2));
                words.erase(words.begin());
                examples.push_back({name, line.substr(2), words, {}, false, false});
            }
        } else if (inExample) {
            AddShownLine(examples.back(), line);
        }
    }
    return examples;
}

std::vector<Example> DocumentedExamples() {
    const fs::path root = LEVYLINE_SOURCE_DIR;
    std::vector<fs::path> files = {root / "README.md"};
    for (const char* folder : {"docs/manuel", "docs/reference", "docs/dev"}) {
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            if (entry.path().extension() == ".md") {
                files.push_back(entry.path());
            }
        }
    }
    std::vector<Example> examples;
    for (const fs::path& file : files) {
        for (Example& example : ExamplesIn(file, fs::relative(file, root).string())) {
            examples.push_back(std::move(example));
        }
    }
    return examples;
}

// The shown pieces appear in order; the first opens the output and the last closes it unless
// the documents cut there.
bool ShowsAsDocumented(const Example& example, const std::string& output) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < example.shown.size(); ++i) {
        const std::string& piece = example.shown[i];
        const std::size_t found = output.find(piece, at);
        if (found == std::string::npos || (i == 0 && !example.cutAtStart && found != 0)) {
            return false;
        }
        at = found + piece.size();
    }
    return example.cutAtEnd || at == output.size();
}

// One test over every example, read when it runs: an example added to the documents is
// checked without a rebuild.
TEST(DocumentedExamples, EachPrintsWhatTheDocumentsShow) {
    const std::vector<Example> examples = DocumentedExamples();
    EXPECT_GT(examples.size(), 15u);
    for (const Example& example : examples) {
        SCOPED_TRACE(example.file + ": $ " + example.command);
        ASSERT_EQ(example.command.find_first_of("\"'\\"), std::string::npos)
            << "an example's arguments are read as words: no quotes";
        const ProcessResult result = RunProcess(LEVYLINE_CLI_PATH, example.args);
        const std::string output = result.out + result.err;
        EXPECT_TRUE(ShowsAsDocumented(example, output)) << "it prints:\n" << output;
    }
}

}  // namespace
}  // namespace levy::test
