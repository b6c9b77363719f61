// SPDX-License-Identifier: GPL-3.0-or-later
// Every "$ levyline-cli …" example of the manual page prints what the page shows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/document_text.h"
#include "tests/support/run_process.h"

namespace levy::test {
namespace {

// The groff escapes the examples use, as the terminal shows them.
std::string AsShown(std::string line) {
    const std::pair<std::string_view, std::string_view> escapes[] = {
        {"\\-", "-"},    {"\\e", "\\"},   {"\\[u2026]", "…"}, {"\\[`a]", "à"},
        {"\\['e]", "é"}, {"\\[^e]", "ê"}, {"\\(*W", "Ω"},     {"\\(mc", "µ"},
        {"\\(mu", "×"},  {"\\~", " "},    {"\\&", ""},
    };
    for (const auto& [escape, shown] : escapes) {
        for (std::size_t at = line.find(escape); at != std::string::npos;
             at = line.find(escape, at + shown.size())) {
            line.replace(at, escape.size(), shown);
        }
    }
    return line;
}

struct Example {
    std::string command;
    std::vector<std::string> shown;
};

// In the EXEMPLES section's unfilled blocks (.nf … .fi): a line "$ levyline-cli …", run on
// over lines ending in a backslash, and the lines after it up to the next "$ " or the end.
std::vector<Example> ExamplesOf(const std::string& page) {
    const std::size_t start = page.find("\n.SH EXEMPLES\n");
    std::istringstream lines(page.substr(start, page.find("\n.SH ", start + 1) - start));
    std::vector<Example> examples;
    bool unfilled = false;
    bool inExample = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == ".nf" || line == ".fi") {
            unfilled = line == ".nf";
            inExample = false;
            continue;
        }
        if (!unfilled) {
            continue;
        }
        line = AsShown(line);
        if (line.starts_with("$ ")) {
            inExample = line.starts_with("$ levyline-cli ");
            if (inExample) {
                examples.push_back({line.substr(2), {}});
            }
        } else if (inExample && examples.back().command.ends_with('\\')) {
            examples.back().command.pop_back();
            examples.back().command += line.substr(line.find_first_not_of(' '));
        } else if (inExample) {
            examples.back().shown.push_back(line);
        }
    }
    return examples;
}

bool IsCut(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string_view::npos && line.substr(first) == "…";
}

// A line shown whole, or cut at its end ("R 41.5 Ω, …"): the output's line begins with it.
bool Matches(const std::string& shown, const std::string& out) {
    if (shown.ends_with(" …")) {
        return out.starts_with(shown.substr(0, shown.size() - std::string_view("…").size()));
    }
    return shown == out;
}

// The shown lines, "…" alone standing for lines left out, in the output in order; without
// a "…" at either end, from its first line or to its last.
bool Shows(const std::vector<std::string>& shown, const std::vector<std::string>& out) {
    std::size_t at = 0;
    bool cutBefore = false;
    for (std::size_t i = 0; i < shown.size();) {
        if (IsCut(shown[i])) {
            cutBefore = true;
            ++i;
            continue;
        }
        std::size_t piece = i;
        while (piece < shown.size() && !IsCut(shown[piece])) {
            ++piece;
        }
        bool found = false;
        for (std::size_t from = at; !found && from + (piece - i) <= out.size(); ++from) {
            found = true;
            for (std::size_t k = i; found && k < piece; ++k) {
                found = Matches(shown[k], out[from + k - i]);
            }
            if (found) {
                at = from + (piece - i);
            }
            if (!cutBefore && !found) {
                return false;
            }
        }
        if (!found) {
            return false;
        }
        i = piece;
        cutBefore = false;
    }
    return shown.empty() || IsCut(shown.back()) || at == out.size();
}

TEST(ManualPageExamples, EachPrintsWhatThePageShows) {
    const std::vector<Example> examples =
        ExamplesOf(FileText(std::string(LEVYLINE_SOURCE_DIR) + "/cli/levyline-cli.1"));
    ASSERT_GE(examples.size(), 12u);
    for (const Example& example : examples) {
        std::vector<std::string> arguments = Words(example.command);
        arguments.erase(arguments.begin());
        const ProcessResult result = RunProcess(LEVYLINE_CLI_PATH, arguments);
        EXPECT_EQ(result.status, 0) << example.command << "\n" << result.err;
        EXPECT_TRUE(Shows(example.shown, Lines(result.out))) << example.command << "\nprints:\n"
                                                             << result.out;
    }
}

TEST(ManualPageExamples, ACutLineOrAMissingLineIsNotWhatIsShown) {
    const std::vector<std::string> out = {"a", "b", "c d e", "f"};
    EXPECT_TRUE(Shows({"a", "…", "f"}, out));
    EXPECT_TRUE(Shows({"…", "c d …", "…"}, out));
    EXPECT_TRUE(Shows({"a", "b", "c d e", "f"}, out));
    EXPECT_FALSE(Shows({"a", "b"}, out));       // the output goes on
    EXPECT_FALSE(Shows({"b", "…"}, out));       // and starts before
    EXPECT_FALSE(Shows({"a", "…", "x"}, out));  // a line it never prints
    EXPECT_FALSE(Shows({"…", "c e …", "…"}, out));
}

}  // namespace
}  // namespace levy::test
