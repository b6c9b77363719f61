// SPDX-License-Identifier: GPL-3.0-or-later
// Every option of the command line, once: its names, its value's label, its help with the
// default the parser takes, and what it sets. The parser, --help and the tests of the manual
// page and the reference all read this table.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace levy::cli {

struct Reading;

enum class OptionKind { Flag, Value, RepeatableValue };

using ApplyValue = void (*)(Reading&, const std::string& value);

struct CliOption {
    std::string_view names;  // as the help lists them: "-h,--help"
    OptionKind kind = OptionKind::Value;
    std::string_view valueLabel{};  // "TEXTE", "basse|moyenne"; none for a flag
    std::string_view help{};
    // The value taken when the option is not given, made from the parser's own default;
    // none where the help says it in words.
    std::string (*defaultText)() = nullptr;
    std::string_view defaultCaption = "défaut : ";
    std::string_view helpAfter{};  // after the default: " ; complet : de 0.1 à 1"
    ApplyValue apply = nullptr;    // given an empty value for a flag
};

// In the order of --help.
std::span<const CliOption> CliOptions();

// "-h,--help" as "-h" and "--help".
std::vector<std::string_view> NamesOf(const CliOption& option);

const CliOption* FindOption(std::string_view name);

// The help's text: "Longueur du bras en m (défaut : 10)".
std::string OptionHelp(const CliOption& option);

}  // namespace levy::cli
