// SPDX-License-Identifier: GPL-3.0-or-later
// Every option the parser takes is told in the help, the manual page and the reference, with
// its value and default; and what the manual pages say of the engine, its segments, the
// files and the exit statuses is what the code does.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "antenna/antenna_error.h"
#include "antenna/doublet.h"
#include "antenna/engine_lookup.h"
#include "antenna/feed_point_disk_cache.h"
#include "antenna/fewest_segments.h"
#include "antenna/nec_deck.h"
#include "antenna/nec_run.h"
#include "cli/cli_request.h"
#include "cli/exit_status.h"
#include "cli/help_text.h"
#include "cli/option_table.h"
#include "present/engine_size.h"
#include "problems/problem.h"
#include "tests/support/document_text.h"
#include "tests/support/run_process.h"

namespace levy::cli {
namespace {

using test::FileText;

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

// A line of groff as it reads: no font changes, no quotes, "\-" a minus, "\~" a blank,
// blanks single.
std::string AsRead(std::string_view groff) {
    std::string text;
    for (std::size_t at = 0; at < groff.size(); ++at) {
        if (groff.compare(at, 2, "\\f") == 0 && at + 2 < groff.size()) {
            at += 2;
        } else if (groff.compare(at, 2, "\\-") == 0) {
            text += '-';
            ++at;
        } else if (groff.compare(at, 2, "\\~") == 0) {
            text += text.empty() || text.back() == ' ' ? "" : " ";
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

// A macro's arguments, quotes keeping blanks within one.
std::vector<std::string> MacroArguments(std::string_view line) {
    std::vector<std::string> arguments;
    std::size_t at = line.find(' ');
    while (at != std::string_view::npos && at < line.size()) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string_view::npos) {
            break;
        }
        const bool quoted = line[at] == '"';
        const std::size_t start = quoted ? at + 1 : at;
        const std::size_t end = std::min(line.find(quoted ? '"' : ' ', start), line.size());
        arguments.emplace_back(line.substr(start, end - start));
        at = quoted ? end + 1 : end;
    }
    return arguments;
}

// A font macro's line as it reads: .B and .I keep blanks between their arguments, the
// alternating ones (.BR, .IR, .RB…) set them side by side.
std::string MacroAsRead(std::string_view line) {
    const std::string_view macro = line.substr(0, line.find(' '));
    const bool alternating = macro.size() == 3;
    std::string text;
    for (const std::string& argument : MacroArguments(line)) {
        text += text.empty() || alternating ? "" : " ";
        text += argument;
    }
    return AsRead(text);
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
                head = MacroAsRead(line);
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

// "-h, --help", "--bras TEXTE", "--sol libre|parfait|…": the option's names, then the
// label of its value, as --help shows them.
std::string Heading(const CliOption& option) {
    std::string heading;
    for (std::string_view name : NamesOf(option)) {
        heading += (heading.empty() ? "" : ", ") + std::string(name);
    }
    if (!option.valueLabel.empty()) {
        heading += " " + std::string(option.valueLabel);
    }
    return heading;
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
        EXPECT_EQ(entry->head, Heading(option));
        if (HasPlainDefault(option)) {
            EXPECT_NE(entry->body.find(option.defaultText() + " par défaut"), std::string::npos)
                << name << " " << option.defaultText() << ": " << entry->body;
        } else if (option.defaultText != nullptr) {
            EXPECT_NE(entry->body.find("(" + option.defaultText() + ")"), std::string::npos)
                << name << " " << option.defaultText() << ": " << entry->body;
        }
    }
}

// The section's lines as they read, joined by blanks; font macros without their names.
std::string SectionAsRead(const std::string& page, std::string_view title) {
    const std::size_t start = page.find("\n.SH " + std::string(title) + "\n");
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = page.find("\n.SH ", start + 1);
    std::istringstream lines(page.substr(start, end - start));
    std::string text;
    std::string line;
    std::getline(lines, line);  // the skipped blank line before the title
    std::getline(lines, line);  // the title
    while (std::getline(lines, line)) {
        const bool fontMacro = line.starts_with(".B") || line.starts_with(".I") ||
                               line.starts_with(".RB") || line.starts_with(".RI");
        if (line.starts_with(".") && !fontMacro) {
            continue;
        }
        text += (text.empty() ? "" : " ") + (fontMacro ? MacroAsRead(line) : AsRead(line));
    }
    return text;
}

// "[--bras TEXTE]", "--modele complet": the option with its label, or with one of the
// choices that its label names.
bool SynopsisTells(const std::string& synopsis, const CliOption& option) {
    const std::string name(NamesOf(option).back());
    if (option.valueLabel.empty()) {
        return HasWord(synopsis, name);
    }
    if (HasWord(synopsis, name + " " + std::string(option.valueLabel))) {
        return true;
    }
    std::string_view rest = option.valueLabel;
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        if (bar != std::string_view::npos &&
            HasWord(synopsis, name + " " + std::string(rest.substr(0, bar)))) {
            return true;
        }
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    return false;
}

// The reference's first block, its synopsis.
std::string ReferenceSynopsis(const std::string& reference) {
    const std::size_t start = reference.find("```\n");
    const std::size_t end = reference.find("```", start + 4);
    return reference.substr(start + 4, end - start - 4);
}

TEST(OptionLists, TheSynopsesShowEachOptionWithTheLabelOfItsValue) {
    const std::string root = LEVYLINE_SOURCE_DIR;
    const std::string page = SectionAsRead(FileText(root + "/cli/levyline-cli.1"), "SYNOPSIS");
    const std::string reference = ReferenceSynopsis(FileText(root + "/docs/reference/options.md"));
    ASSERT_NE(page.find("[--bras TEXTE]"), std::string::npos) << page;
    for (const CliOption& option : CliOptions()) {
        EXPECT_TRUE(SynopsisTells(page, option)) << Heading(option) << " in " << page;
        EXPECT_TRUE(SynopsisTells(reference, option)) << Heading(option) << " in " << reference;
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

struct Page {
    const char* file;
    const char* program;  // where the package installs it
};

constexpr Page kPages[] = {{"cli/levyline-cli.1", "/usr/bin/levyline-cli"},
                           {"app/levyline.1", "/usr/bin/levyline"}};

std::string PageAsRead(const Page& page) {
    return AsRead(FileText(std::string(LEVYLINE_SOURCE_DIR) + "/" + page.file));
}

// The engine each program runs, the variables that move it and its cache, the engine's time
// limit and the cache's bound, as the code has them.
TEST(ManualPages, TellTheEngineTheProgramsRunAndWhereTheyKeepTheirFiles) {
    const std::chrono::seconds limit =
        std::chrono::duration_cast<std::chrono::seconds>(NecProgram{}.timeLimit);
    for (const Page& page : kPages) {
        const std::string text = PageAsRead(page);
        const std::string engine = EngineFor(nullptr, page.program).path;
        EXPECT_EQ(engine, "/usr/lib/levyline/levyline-nec2c");
        EXPECT_NE(text.find(engine), std::string::npos) << page.file;
        EXPECT_NE(text.find("../lib/levyline/levyline-nec2c"), std::string::npos) << page.file;
        EXPECT_TRUE(HasWord(text, page.program)) << page.file;
        for (const char* variable : {kEngineVariable, kCacheFolderVariable, "XDG_CACHE_HOME",
                                     "TMPDIR", "~/.cache/levyline"}) {
            EXPECT_TRUE(HasWord(text, variable)) << page.file << " " << variable;
        }
        EXPECT_NE(text.find(std::to_string(limit.count()) + " s"), std::string::npos) << page.file;
        EXPECT_NE(text.find(std::to_string(kMostCacheFiles) + " fichiers au plus"),
                  std::string::npos)
            << page.file;
        // What the pages once said, which the engine's own package made untrue.
        for (const char* untrue : {"paquet Debian", "plus haute fréquence", ".BR nec2c (1)"}) {
            EXPECT_EQ(text.find(untrue), std::string::npos) << page.file << " " << untrue;
        }
    }
}

// Qt keeps the window's options under XDG_CONFIG_HOME when it is set, not always in ~/.config.
TEST(ManualPages, TheWindowsPageTellsWhereQtKeepsItsOptions) {
    const std::string text = PageAsRead(kPages[1]);
    EXPECT_TRUE(HasWord(text, "~/.config/levyline/levyline.conf"));
    EXPECT_TRUE(HasWord(text, "XDG_CONFIG_HOME"));
}

TEST(ManualPages, QuoteTheMessageOfAMissingEngine) {
    const NecProgram engine = EngineFor(nullptr, "/usr/bin/levyline-cli");
    const std::string text = PageAsRead(kPages[0]);
    EXPECT_NE(text.find("« levyline-cli : " + engine.whenMissing + " »"), std::string::npos)
        << engine.whenMissing;
}

// The rule as the page tells it, and the counts it gives as examples, which SegmentCount
// must give too.
TEST(ManualPages, TellTheSegmentsAsTheDeckCutsThem) {
    const std::string text = PageAsRead(kPages[0]);
    const std::string rule =
        "aucun plus long que \\(*l/20 à cette fréquence, " + std::to_string(kFewestSegments) +
        " au moins, " + std::to_string(kMostSegments) + " au plus, et aucun plus court que " +
        std::to_string(static_cast<int>(kShortestSegmentInRadii)) + " rayons du fil";
    EXPECT_NE(text.find(rule), std::string::npos) << rule;
    EXPECT_NE(text.find(std::to_string(present::kMostEngineSegments) + " segments au plus"),
              std::string::npos);
    const struct {
        double arm;
        double diameterMm;
        double khz;
        int segments;
        std::string_view told;
    } examples[] = {
        {20.0, 2.0, 3650.0, 21, "Un bras de 20 m en a 21 sur 3650 kHz"},
        {20.0, 2.0, 29700.0, 81, "et 81 sur 29700 kHz"},
    };
    for (const auto& example : examples) {
        const Doublet doublet{example.arm, example.diameterMm / 1000.0, 10.0, {}};
        EXPECT_EQ(SegmentCount(doublet, example.khz), example.segments) << example.told;
        EXPECT_NE(text.find(example.told), std::string::npos) << example.told;
    }
    // What the fewest cannot model is refused, with the limits the page gives.
    const Doublet thick{5.0, 0.1, 10.0, {}};
    EXPECT_THROW(SegmentCount(thick, 7100.0), AntennaError);
    EXPECT_EQ(ShortestArmForFewestSegments(0.1), 5.25);
    EXPECT_DOUBLE_EQ(ThickestWireForFewestSegments(5.0), 0.0952);
    const std::string_view told =
        "(2 \\(mu 5 m de fil de 100 mm : un bras de 5,25 m au moins ou un fil de 95,2 mm au "
        "plus)";
    EXPECT_NE(text.find(told), std::string::npos) << told;
    const Doublet arm{20.0, 0.002, 10.0, {}};
    EXPECT_EQ(ConvergenceCounts(arm, 3650.0), (std::vector<int>{175, 351}));
    EXPECT_EQ(ConvergenceCounts(arm, 29700.0), (std::vector<int>{319, 639}));
    EXPECT_NE(text.find("Un bras de 20 m est calculé à 175 et 351 segments sur 3650 kHz, à 319 "
                        "et 639 sur 29700 kHz"),
              std::string::npos);
}

// "  2  option …" in --help, ".TP / .B 2" in the page: the same statuses as exit_status.h.
TEST(ManualPages, ListTheExitStatusesOfTheProgramAsTheHelpDoes) {
    const std::vector<int> statuses = {kExitSuccess, kExitCalculationError, kExitUsageError,
                                       kExitOutputError};
    const std::string page = FileText(std::string(LEVYLINE_SOURCE_DIR) + "/cli/levyline-cli.1");
    const std::size_t start = page.find("\n.SH CODE DE RETOUR\n");
    const std::string section = page.substr(start, page.find("\n.SH ", start + 1) - start);
    std::vector<int> inPage;
    std::vector<int> inHelp;
    std::istringstream pageLines(section);
    for (std::string line, previous; std::getline(pageLines, line); previous = line) {
        if (previous == ".TP" && line.starts_with(".B ")) {
            inPage.push_back(std::stoi(line.substr(3)));
        }
    }
    const std::string help = HelpText();
    std::istringstream helpLines(help.substr(help.find("Codes de retour :")));
    for (std::string line; std::getline(helpLines, line) && !line.starts_with("Exemples");) {
        if (line.size() > 4 && line.starts_with("  ") && line[2] != ' ') {
            inHelp.push_back(std::stoi(line.substr(2)));
        }
    }
    EXPECT_EQ(inPage, statuses);
    EXPECT_EQ(inHelp, statuses);
}

// groff's own warnings (-ww) about the pages, none allowed; and no line wider than the 80
// columns that man sets them in.
TEST(ManualPages, RenderWithoutWarningsInEightyColumns) {
    const std::string groff = LEVYLINE_GROFF;
    if (groff.empty()) {
        GTEST_SKIP() << "groff is not installed";
    }
    for (const Page& page : kPages) {
        const std::string file = std::string(LEVYLINE_SOURCE_DIR) + "/" + page.file;
        const test::ProcessResult checked =
            test::RunProcess(groff, {"-ww", "-z", "-man", "-K", "utf8", file});
        EXPECT_EQ(checked.status, 0) << page.file;
        EXPECT_EQ(checked.err, "") << page.file;
        const test::ProcessResult shown =
            test::RunProcess(groff, {"-man", "-Tutf8", "-K", "utf8", "-rLL=78n", "-P-cbou", file});
        EXPECT_EQ(shown.err, "") << page.file;
        std::istringstream lines(shown.out);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            EXPECT_LE(TextColumns(line), 80u) << page.file << ": " << line;
        }
        EXPECT_GT(count, 50) << page.file;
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
