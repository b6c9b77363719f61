// SPDX-License-Identifier: GPL-3.0-or-later
// --help fits a terminal of 80 columns and still says all that the option table says.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_request.h"
#include "cli/help_text.h"
#include "cli/option_table.h"

#include "tests/support/document_text.h"

namespace levy::cli {
namespace {

using test::Lines;

// Blanks and line ends as single blanks, as the words read.
std::string Collapsed(std::string_view text) {
    std::string words;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank) {
            words += c;
        } else if (!words.empty() && words.back() != ' ') {
            words += ' ';
        }
    }
    return words;
}

TEST(HelpText, CountsCharactersNotBytes) {
    const struct {
        std::string_view text;
        std::size_t columns;
    } cases[] = {
        {"", 0},
        {"--bras TEXTE", 12},
        {"défaut : 0.95", 13},
        {"≥ 0 et < lui", 12},
        {"µH, |ΔS11|, 450 Ω, bras × longueurs…", 36},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextColumns(c.text), c.columns) << c.text;
    }
}

TEST(HelpText, EveryLineFitsEightyColumnsAndNoneStartsWithAColon) {
    const std::vector<std::string> lines = Lines(HelpText());
    ASSERT_GT(lines.size(), 50u);
    for (const std::string& line : lines) {
        EXPECT_LE(TextColumns(line), 80u) << line;
        const std::size_t first = line.find_first_not_of(' ');
        // French sets a blank before these, which must not end a line.
        if (first != std::string::npos) {
            EXPECT_TRUE(line[first] != ':' && line[first] != ';') << line;
        }
    }
}

// Wrapping moved words to other lines, and lost none: each option reads as the table has it.
TEST(HelpText, TellsEveryOptionOfTheTableWhole) {
    const std::string help = Collapsed(HelpText());
    for (const CliOption& option : CliOptions()) {
        std::string entry(option.names);
        if (!option.valueLabel.empty()) {
            entry += " " + std::string(option.valueLabel);
        }
        entry += " " + OptionHelp(option);
        EXPECT_NE(help.find(Collapsed(entry)), std::string::npos) << entry;
    }
    EXPECT_NE(help.find(Collapsed(BandList())), std::string::npos);
}

std::vector<std::string_view> Alternatives(std::string_view label) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= label.size();) {
        const std::size_t bar = std::min(label.find('|', start), label.size());
        words.push_back(label.substr(start, bar - start));
        start = bar + 1;
    }
    return words;
}

// A word in capitals stands for a value the user makes up (R_MIN:R_MAX:X_MAX).
bool IsKeyword(std::string_view word) {
    return word.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
}

bool SomeModelTakes(std::string_view name, std::string_view value) {
    const std::vector<std::vector<std::string>> models = {
        {},
        {"--modele", "complet"},
        {"--mesure", "a.s1p"},
        {"--modele", "mesure", "--mesure", "a.s1p"}};
    for (const std::vector<std::string>& model : models) {
        std::vector<std::string> arguments = model;
        if (std::find(arguments.begin(), arguments.end(), name) != arguments.end()) {
            continue;
        }
        arguments.emplace_back(name);
        arguments.emplace_back(value);
        try {
            ParseArguments(arguments);
            return true;
        } catch (const UsageError&) {
        }
    }
    return false;
}

// "--sol libre|parfait|…": the help and the manual page name the choices by these words.
TEST(HelpText, EveryChoiceThatAValueNamesIsOneTheParserTakes) {
    int choices = 0;
    for (const CliOption& option : CliOptions()) {
        if (option.valueLabel.find('|') == std::string_view::npos) {
            continue;
        }
        const std::string name(NamesOf(option).back());
        for (std::string_view word : Alternatives(option.valueLabel)) {
            if (IsKeyword(word)) {
                ++choices;
                EXPECT_TRUE(SomeModelTakes(name, word)) << name << " " << word;
            }
        }
    }
    EXPECT_GT(choices, 20);
}

}  // namespace
}  // namespace levy::cli
