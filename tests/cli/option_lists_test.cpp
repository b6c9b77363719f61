// SPDX-License-Identifier: GPL-3.0-or-later
// Every option the parser takes is told in the help, the manual page and the reference.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_request.h"
#include "cli/help_text.h"
#include "cli/option_table.h"

namespace levy::cli {
namespace {

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || c == '-';
}

// A name goes on with a letter, a minus, or groff's escaped minus (\-); \fR ends it.
bool GoesOn(const std::string& text, std::size_t at) {
    return at < text.size() && (IsNameCharacter(text[at]) || text.compare(at, 2, "\\-") == 0);
}

// The name as a whole word: not the start of a longer option ("--pertes" in "--pertes-max").
bool HasWord(const std::string& text, const std::string& word) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startsWord = at == 0 || !IsNameCharacter(text[at - 1]);
        if (startsWord && !GoesOn(text, at + word.size())) {
            return true;
        }
    }
    return false;
}

// groff writes each minus of an option as \-.
std::string InManualPage(std::string_view name) {
    std::string escaped;
    for (char c : name) {
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    return escaped;
}

struct Listing {
    const char* what;
    std::string text;
    std::string (*written)(std::string_view name);
};

TEST(OptionLists, EveryOptionOfTheParserIsInTheHelpTheManualPageAndTheReference) {
    const std::string root = LEVYLINE_SOURCE_DIR;
    const Listing listings[] = {
        {"--help", HelpText(), [](std::string_view name) { return std::string(name); }},
        {"cli/levyline-cli.1", FileText(root + "/cli/levyline-cli.1"), InManualPage},
        {"docs/reference/options.md", FileText(root + "/docs/reference/options.md"),
         [](std::string_view name) { return "`" + std::string(name); }},
    };
    ASSERT_GT(OptionNames().size(), 20u);
    for (const Listing& listing : listings) {
        ASSERT_FALSE(listing.text.empty()) << listing.what;
        for (std::string_view name : OptionNames()) {
            EXPECT_TRUE(HasWord(listing.text, listing.written(name)))
                << listing.what << " does not list " << name;
        }
    }
}

// A line of groff as it reads: no font changes, no quotes, "\-" a minus, blanks single.
std::string AsRead(std::string_view groff) {
    std::string text;
    for (std::size_t at = 0; at < groff.size(); ++at) {
        if (groff.compare(at, 2, "\\f") == 0 && at + 2 < groff.size()) {
            at += 2;
        } else if (groff.compare(at, 2, "\\-") == 0) {
            text += '-';
            ++at;
        } else if (groff[at] == '"') {
            continue;
        } else if (groff[at] == ' ' || groff[at] == '\n') {
            text += text.empty() || text.back() == ' ' ? "" : " ";
        } else {
            text += groff[at];
        }
    }
    return text;
}

struct ManualEntry {
    std::string head;  // the option's line, as read, without its macro
    std::string body;  // up to the next entry, as read
};

// The entry of the OPTIONS section whose head names the option; an entry that tells two
// options (.TQ) is each one's.
std::optional<ManualEntry> EntryOf(const std::string& page, std::string_view name) {
    const std::size_t section = page.find("\n.SH OPTIONS\n");
    const std::size_t end = page.find("\n.SH ", section + 1);
    const std::string options = page.substr(section, end - section);
    for (std::size_t at = options.find("\n.TP\n"); at != std::string::npos;
         at = options.find("\n.TP\n", at + 1)) {
        const std::size_t next = options.find("\n.TP\n", at + 1);
        const std::string entry = options.substr(at + 5, next - at - 5);
        std::istringstream lines(entry);
        std::string line;
        std::string body;
        std::optional<std::string> head;
        while (std::getline(lines, line)) {
            const bool macro = line.starts_with(".B") && line.find(' ') != std::string::npos;
            if (macro && !head && HasWord(AsRead(line), std::string(name))) {
                head = AsRead(line.substr(line.find(' ') + 1));
            } else if (!line.starts_with(".TQ")) {
                body += line + "\n";
            }
        }
        if (head) {
            return ManualEntry{*head, AsRead(body)};
        }
    }
    return std::nullopt;
}

// A flag's head holds its names alone; a value's, a label after them.
bool HeadTakesAValue(const ManualEntry& entry, const CliOption& option) {
    std::string rest = entry.head;
    for (std::string_view name : NamesOf(option)) {
        if (const std::size_t at = rest.find(name); at != std::string::npos) {
            rest.erase(at, name.size());
        }
    }
    return rest.find_first_not_of(" ,") != std::string::npos;
}

// The default in words of its own, as every listing says it; a network's parts have one
// per network, which the listings put each their own way.
bool HasPlainDefault(const CliOption& option) {
    return option.defaultText != nullptr && option.defaultCaption == "défaut : ";
}

TEST(OptionLists, TheManualPageTellsEachOptionWithItsValueAndDefault) {
    const std::string page = FileText(std::string(LEVYLINE_SOURCE_DIR) + "/cli/levyline-cli.1");
    for (const CliOption& option : CliOptions()) {
        const std::string name(NamesOf(option).back());
        const std::optional<ManualEntry> entry = EntryOf(page, name);
        ASSERT_TRUE(entry) << name;
        EXPECT_EQ(HeadTakesAValue(*entry, option), option.kind != OptionKind::Flag)
            << name << ": " << entry->head;
        if (HasPlainDefault(option)) {
            EXPECT_NE(entry->body.find(option.defaultText() + " par défaut"), std::string::npos)
                << name << " " << option.defaultText() << ": " << entry->body;
        }
    }
}

// The row "| `--bras TEXTE` | … | `10` |": its last cell, the backquotes aside.
std::optional<std::string> ReferenceDefault(const std::string& reference, std::string_view name) {
    std::istringstream lines(reference);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("| `") &&
            HasWord(line.substr(0, line.find('|', 1)), "`" + std::string(name))) {
            const std::size_t last = line.rfind('|', line.size() - 2);
            std::string cell;
            for (char c : line.substr(last + 1, line.size() - last - 2)) {
                cell += c == '`' ? "" : std::string(1, c);
            }
            return cell.substr(cell.find_first_not_of(' '),
                               cell.find_last_not_of(' ') - cell.find_first_not_of(' ') + 1);
        }
    }
    return std::nullopt;
}

TEST(OptionLists, TheReferenceGivesTheDefaultsThatTheParserTakes) {
    const std::string reference =
        FileText(std::string(LEVYLINE_SOURCE_DIR) + "/docs/reference/options.md");
    for (const CliOption& option : CliOptions()) {
        if (!HasPlainDefault(option)) {
            continue;
        }
        const std::string name(NamesOf(option).back());
        EXPECT_EQ(ReferenceDefault(reference, name), option.defaultText()) << name;
    }
}

TEST(OptionLists, AWordIsNotTheStartOfALongerOption) {
    EXPECT_TRUE(HasWord("  --pertes-max DB", "--pertes-max"));
    EXPECT_FALSE(HasWord("  --pertes-max DB", "--pertes"));
    EXPECT_TRUE(HasWord("  -h,--help", "--help"));
    EXPECT_TRUE(HasWord("`--bras TEXTE`", "`--bras"));
    EXPECT_FALSE(HasWord("`--bras-x`", "`--bras"));
    EXPECT_TRUE(HasWord("\\fB\\-\\-bras\\fR", "\\-\\-bras"));
    EXPECT_FALSE(HasWord("\\-\\-pertes\\-max", "\\-\\-pertes"));
}

}  // namespace
}  // namespace levy::cli
