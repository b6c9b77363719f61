// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/help_text.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/bands.h"
#include "cli/option_table.h"

namespace levy::cli {
namespace {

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
    formatter->column_width(30);
    app.formatter(formatter);
}

std::string Description() {
    return "Longueurs de ligne conseillées pour une antenne Lévy : les longueurs de ligne pour\n"
           "lesquelles chaque bande choisie voit l'impédance voulue.\n"
           "Les valeurs des cases se lisent comme dans la fenêtre : \"10,5\" vaut 10.5, un texte\n"
           "vide vaut 0 ; une valeur vide ou qui commence par un signe moins se donne telle "
           "quelle\n"
           "(--bras \"\", --max -0.5) ; une valeur qui commence par -- s'écrit --option=VALEUR.\n"
           "Bandes en kHz :\n  " +
           BandList() + ".";
}

constexpr const char* kExitStatuses =
    "Codes de retour :\n"
    "  0  le résultat (rapport, CSV, JSON ou carte) est écrit sur la sortie standard\n"
    "  1  le calcul est impossible, la mémoire manque, ou nec2c a échoué (modèle complet) ;\n"
    "     message sur la sortie d'erreur, rien sur la sortie standard\n"
    "  2  option ou valeur incorrecte, ou choix que l'analyse ne peut pas faire (fréquence "
    "hors\n"
    "     de toute bande du plan en mode bande entière, écart pas inférieur à son coefficient,\n"
    "     --format json avec --carte-bras, option d'un modèle donnée avec l'autre, demande de\n"
    "     plus de 150 millions de facteurs, modèle complet de plus de 100000 segments NEC-2,\n"
    "     chaque fréquence comptant les siens) ; message sur la sortie d'erreur ; ces choix sont\n"
    "     vérifiés avant le calcul (--ecart-coef-fil 0.01 avec --coef-fil 0 : statut 2)\n"
    "  3  la sortie standard n'a pas pu être écrite (disque plein…) ; message sur la sortie "
    "d'erreur";

// Shell comments, so that each line can be copied as it stands.
constexpr const char* kExamples =
    "Exemples :\n"
    "  levyline-cli --format json --bande 7100             # plages, longueur conseillée 17.7\n"
    "  levyline-cli --format csv --bande 7100              # facteur à chaque longueur\n"
    "  levyline-cli --bande 7100 --frequence 5360          # avec 60 m : reste 0.00 à 4.1\n"
    "  levyline-cli --bande-entiere --plan iaru1 --bande 1840 --max 100  # tout le 160 m, "
    "1810-2000\n"
    "  levyline-cli --ecart-coef-fil 0.02 --ecart-coef-ligne 0.02 --bande 7100  # ± 0,02\n"
    "  levyline-cli --carte-bras 5:15:0.5 --bande 7100     # conseil pour chaque bras de 5 à 15 m\n"
    "  levyline-cli --modele complet --bras 20 --bande 7100 --format json  # NEC-2 et coupleur\n"
    "  levyline-cli --modele complet --toutes-bandes --balun 4 --ros-max 10  # coupleur "
    "automatique\n"
    "  levyline-cli --modele mesure --mesure antenne.s1p --mesure-au-bout 20 --bande 3650  # "
    "mesure au coupleur";

// Each option of the table, in its order, as the parser reads it.
void AddOptions(CLI::App& app) {
    for (const CliOption& option : CliOptions()) {
        const std::string names(option.names);
        if (option.kind == OptionKind::Flag) {
            app.add_flag(names)->description(OptionHelp(option));
        } else {
            app.add_option(names)
                ->type_name(std::string(option.valueLabel))
                ->description(OptionHelp(option));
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

std::string HelpText() {
    CLI::App app(Description(), "levyline-cli");
    FrenchLabels(app);
    app.set_help_flag();  // the table's, as the parser reads it
    AddOptions(app);
    app.footer(std::string(kExitStatuses) + "\n\n" + kExamples);
    return app.help();
}

}  // namespace levy::cli
