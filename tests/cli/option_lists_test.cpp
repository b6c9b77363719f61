// SPDX-License-Identifier: GPL-3.0-or-later
// Every option the parser takes is told in the help, the manual page and the reference.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/cli_request.h"
#include "cli/help_text.h"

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
