// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/help_text.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/bands.h"
#include "fast/calculate.h"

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

void AddValue(CLI::App& app, const char* name, const char* type, const std::string& what) {
    app.add_option(name)->type_name(type)->description(what);
}

void AddFlag(CLI::App& app, const char* name, const std::string& what) {
    app.add_flag(name)->description(what);
}

void AddBoxTexts(CLI::App& app) {
    const auto withDefault = [](const char* what, const char* initial) {
        return std::string(what) + " (défaut : " + initial + ")";
    };
    AddValue(app, "--bras", "TEXTE", withDefault("Longueur du bras en m", kInitialArmLength));
    AddValue(app, "--coef-fil", "TEXTE",
             withDefault("Coefficient de vélocité du fil d'antenne", kInitialWireVelocityFactor));
    AddValue(app, "--coef-ligne", "TEXTE",
             withDefault("Coefficient de vélocité de la ligne", kInitialLineVelocityFactor) +
                 " ; complet : de 0.1 à 1");
    AddValue(app, "--max", "TEXTE",
             withDefault("Longueur de ligne maximale en m, 10000 au plus", kInitialMaxLineLength));
}

void AddChoices(CLI::App& app) {
    AddValue(app, "--impedance", "basse|moyenne",
             "Impédance au bout de la ligne : basse ou moyenne (défaut : basse)");
    AddValue(app, "--bande", "KHZ", "Bande choisie en kHz ; à répéter pour plusieurs bandes");
    AddFlag(app, "--toutes-bandes", "Choisit les 13 bandes");
    AddFlag(app, "--crlf", "Termine les lignes par CR LF, comme la fenêtre");
}

void AddAnalysis(CLI::App& app) {
    AddValue(app, "--format", "rapport|csv|json", "Forme de la sortie (défaut : rapport)");
    AddValue(app, "--frequence", "KHZ",
             "Fréquence de plus, en kHz (de 1e-300 à 1000000) ; à répéter");
    AddFlag(app, "--bande-entiere",
            "Chaque fréquence vaut pour toute la bande amateur qui la contient");
    AddValue(app, "--plan", "france|iaru1",
             "Plan de bandes du mode bande entière (défaut : france)");
    AddValue(app, "--ecart-coef-fil", "DELTA",
             "Incertitude du coefficient du fil, ≥ 0 et < lui (défaut : 0)");
    AddValue(app, "--ecart-coef-ligne", "DELTA",
             "Incertitude du coefficient de la ligne, ≥ 0 et < lui (défaut : 0)");
    AddValue(app, "--carte-bras", "MIN:MAX:PAS",
             "Bras de MIN à MAX par PAS en m, au cm, 1000000 au plus ; 10000 bras au plus, et 150 "
             "millions de facteurs (bras × longueurs × colonnes, ou fréquences en complet)");
}

void AddFullModel(CLI::App& app) {
    AddValue(app, "--modele", "simple|complet|mesure",
             "Modèle : simple (facteur |sin|), complet (NEC-2) ou mesure (fichier d'analyseur) "
             "(défaut : simple) ; complet : 10000 fréquences et 150 millions de cellules "
             "(fréquences × longueurs) au plus");
    AddValue(app, "--diametre-fil", "MM",
             "Complet : diamètre du fil en mm, de 0.05 à 100 (défaut : 2)");
    AddValue(app, "--hauteur", "M", "Complet : hauteur de l'antenne en m (défaut : 10)");
    AddValue(app, "--sol", "SOL",
             "Complet : libre, parfait, pauvre, moyen, bon ou mer (défaut : moyen)");
    AddValue(app, "--ligne", "LIGNE",
             "Complet : echelle 450 Ω, twin 300 Ω, ouverte 600 Ω (défaut : echelle)");
    AddValue(app, "--impedance-ligne", "OHMS",
             "Complet : impédance de la ligne, de 10 à 2000 Ω (défaut : son type)");
    AddValue(app, "--pertes-ligne", "DB",
             "Complet : pertes adaptées, dB/100 m à 10 MHz, de 0 à 100 (0 : aucune)");
    AddValue(app, "--balun", "1|4", "Complet : balun 1:1 ou 4:1 au coupleur (défaut : 1)");
    AddValue(app, "--coupleur", "t|l|R_MIN:R_MAX:X_MAX",
             "Complet : réseau en T (défaut), réseau en L à relais, ou plage R/X en Ω");
    AddValue(app, "--condensateurs", "MIN:MAX",
             "Complet : condensateurs en pF, MIN:MAX,MIN:MAX pour C1 puis C2 (T : 20:250, "
             "L : 0:1300)");
    AddValue(app, "--self", "MIN:MAX", "Complet : self en µH (T : 0.2:25, L : 0:8.5)");
    AddValue(app, "--q-self", "Q", "Complet : Q de la self (défaut : 100)");
    AddValue(app, "--q-condensateurs", "Q", "Complet : Q des condensateurs (défaut : 1000)");
    AddValue(app, "--ligne-coupee", "M",
             "Complet : vérifie une ligne déjà coupée, fréquence par fréquence");
    AddValue(app, "--ros-max", "N",
             "Complet : ROS maximal au coupleur, pour 50 Ω (défaut : aucun)");
    AddValue(app, "--pertes-max", "DB",
             "Complet : pertes maximales en dB, ligne et réseau ensemble (défaut : aucune)");
}

// The full model's line and tuner options apply too.
void AddMeasuredModel(CLI::App& app) {
    AddValue(app, "--mesure", "FICHIER",
             "Mesure : fichier Touchstone (.s1p, ou S11 d'un .s2p) de l'analyseur");
    AddValue(app, "--mesure-au-bout", "M",
             "Mesure : prise au bout de M m de la ligne, 10000 au plus (défaut : 0)");
    AddValue(app, "--ecart-mesure", "D", "Mesure : incertitude |ΔS11|, de 0 à 1 (défaut : 0.01)");
    AddValue(app, "--ecart-impedance-ligne", "OHMS",
             "Mesure : incertitude de l'impédance de la ligne en Ω (défaut : 0)");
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
    app.set_help_flag("-h,--help", "Affiche cette aide et quitte");
    AddFlag(app, "--version", "Affiche la version et quitte");
    AddBoxTexts(app);
    AddChoices(app);
    AddAnalysis(app);
    AddFullModel(app);
    AddMeasuredModel(app);
    app.footer(std::string(kExitStatuses) + "\n\n" + kExamples);
    return app.help();
}

}  // namespace levy::cli
