// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/help_text.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/bands.h"
#include "cli/option_table.h"

namespace levy::cli {
namespace {

// The help fits a terminal of 80 columns: the options' names take the first 30, their
// descriptions the rest.
constexpr std::size_t kLineColumns = 80;
constexpr std::size_t kNameColumns = 30;

// French puts a blank before a colon, where CLI11 ends each group's title with a bare one.
class FrenchFormatter : public CLI::Formatter {
public:
    std::string make_group(std::string group, bool is_positional,
                           std::vector<const CLI::Option*> opts) const override {
        std::string text = CLI::Formatter::make_group(group, is_positional, std::move(opts));
        const std::string title = "\n" + group + ":\n";
        if (text.starts_with(title)) {
            text.replace(0, title.size(), "\n" + group + " :\n");
        }
        return text;
    }
};

// CLI11 only lays out the text here; the arguments are read by ParseArguments, whose
// meaning CLI11 cannot give exactly (empty values, values that begin with a minus).
void FrenchLabels(CLI::App& app) {
    auto formatter = std::make_shared<FrenchFormatter>();
    formatter->label("Usage", "Utilisation ");  // French puts a blank before the colon
    formatter->label("OPTIONS", "OPTIONS");
    formatter->column_width(kNameColumns);
    app.formatter(formatter);
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> marks) {
    return std::find(marks.begin(), marks.end(), word) != marks.end();
}

// The text cut where a line may end: at blanks, but French keeps a colon to the words on
// both its sides, and a semicolon to the word before it.
std::vector<std::string> Unbreakable(std::string_view text) {
    std::vector<std::string> pieces;
    bool joinNext = false;
    for (std::size_t start = text.find_first_not_of(' '); start != std::string_view::npos;
         start = text.find_first_not_of(' ', start)) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        const bool joinsBefore = IsOneOf(word, {":", ";", "?", "!", "»"});
        if (!pieces.empty() && (joinNext || joinsBefore)) {
            pieces.back() += ' ';
            pieces.back() += word;
        } else {
            pieces.emplace_back(word);
        }
        joinNext = IsOneOf(word, {":", "«"});
        start = end;
    }
    return pieces;
}

// The text in lines of at most `columns` characters, the first line after `head`, the
// others after `indent`; a piece longer than a line stands on a line of its own.
std::string Wrapped(std::string_view text, std::size_t columns, std::string_view head = {},
                    std::string_view indent = {}) {
    std::string laid(head);
    std::size_t used = TextColumns(head);
    bool lineHasWord = false;
    for (const std::string& piece : Unbreakable(text)) {
        const std::size_t width = TextColumns(piece);
        if (lineHasWord && used + 1 + width > columns) {
            laid += "\n" + std::string(indent);
            used = TextColumns(indent);
        } else if (lineHasWord) {
            laid += ' ';
            ++used;
        }
        laid += piece;
        used += width;
        lineHasWord = true;
    }
    return laid;
}

// "  2  " and its text, the lines after the first under the text.
std::string Hanging(std::string_view head, std::string_view text) {
    return Wrapped(text, kLineColumns, head, std::string(TextColumns(head), ' '));
}

std::string Description() {
    return Wrapped(
               "Longueurs de ligne conseillées pour une antenne Lévy : les longueurs de "
               "ligne pour lesquelles chaque bande choisie voit l'impédance voulue.",
               kLineColumns) +
           "\n" +
           Wrapped(
               "Les valeurs des cases se lisent comme dans la fenêtre : \"10,5\" vaut "
               "10.5, un texte vide vaut 0 ; une valeur vide ou qui commence par un signe "
               "moins se donne telle quelle (--bras \"\", --max -0.5) ; une valeur qui "
               "commence par -- s'écrit --option=VALEUR.",
               kLineColumns) +
           "\nBandes en kHz :\n" + Hanging("  ", BandList() + ".");
}

std::string ExitStatuses() {
    return "Codes de retour :\n" +
           Hanging("  0  ",
                   "le résultat (rapport, CSV, JSON ou carte) est écrit sur la sortie standard") +
           "\n" +
           Hanging("  1  ",
                   "le calcul est impossible, la mémoire manque, ou le moteur NEC-2 "
                   "(levyline-nec2c) manque ou a échoué (modèle complet) ; message sur la "
                   "sortie d'erreur, rien sur la sortie standard") +
           "\n" +
           Hanging("  2  ",
                   "option ou valeur incorrecte, ou choix que l'analyse ne peut pas faire "
                   "(fréquence hors de toute bande du plan en mode bande entière, écart pas "
                   "inférieur à son coefficient, --format json avec --carte-bras, option d'un "
                   "modèle donnée avec l'autre, demande de plus de 150 millions de facteurs, "
                   "modèle complet de plus de 100000 segments NEC-2, chaque fréquence comptant "
                   "les siens) ; message sur la sortie d'erreur ; ces choix sont vérifiés avant "
                   "le calcul (--ecart-coef-fil 0.01 avec --coef-fil 0 : statut 2)") +
           "\n" +
           Hanging("  3  ",
                   "la sortie standard n'a pas pu être écrite (disque plein…) ; message sur la "
                   "sortie d'erreur");
}

// Shell comments over the commands, so that each line can be copied as it stands.
constexpr const char* kExamples =
    "Exemples :\n"
    "  # plages, longueur conseillée 17.7\n"
    "  levyline-cli --format json --bande 7100\n"
    "  # facteur à chaque longueur\n"
    "  levyline-cli --format csv --bande 7100\n"
    "  # avec 60 m : reste 0.00 à 4.1\n"
    "  levyline-cli --bande 7100 --frequence 5360\n"
    "  # tout le 160 m, 1810-2000\n"
    "  levyline-cli --bande-entiere --plan iaru1 --bande 1840 --max 100\n"
    "  # ± 0,02\n"
    "  levyline-cli --ecart-coef-fil 0.02 --ecart-coef-ligne 0.02 --bande 7100\n"
    "  # conseil pour chaque bras de 5 à 15 m\n"
    "  levyline-cli --carte-bras 5:15:0.5 --bande 7100\n"
    "  # NEC-2 et coupleur\n"
    "  levyline-cli --modele complet --bras 20 --bande 7100 --format json\n"
    "  # coupleur automatique\n"
    "  levyline-cli --modele complet --toutes-bandes --balun 4 --ros-max 10\n"
    "  # mesure au coupleur\n"
    "  levyline-cli --modele mesure --mesure antenne.s1p --mesure-au-bout 20 \\\n"
    "      --bande 3650";

// Each option of the table, in its order, as the parser reads it.
void AddOptions(CLI::App& app) {
    for (const CliOption& option : CliOptions()) {
        const std::string names(option.names);
        if (option.kind == OptionKind::Flag) {
            app.add_flag(names)->description(
                Wrapped(OptionHelp(option), kLineColumns - kNameColumns));
        } else {
            app.add_option(names)
                ->type_name(std::string(option.valueLabel))
                ->description(Wrapped(OptionHelp(option), kLineColumns - kNameColumns));
        }
    }
}

}  // namespace

std::string BandList() {
    std::string list;
    for (std::string_view band : kBandTexts) {
        list += list.empty() ? "" : ", ";
        list += band;
    }
    return list;
}

std::size_t TextColumns(std::string_view text) {
    // UTF-8's continuation bytes are the only ones of the form 10xxxxxx.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string HelpText() {
    CLI::App app(Description(), "levyline-cli");
    FrenchLabels(app);
    app.set_help_flag();  // the table's, as the parser reads it
    AddOptions(app);
    app.footer(ExitStatuses() + "\n\n" + kExamples);
    return app.help();
}

}  // namespace levy::cli
