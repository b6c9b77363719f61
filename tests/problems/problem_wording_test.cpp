// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "problems/problem.h"

namespace levy {
namespace {

struct Wording {
    const char* name;
    Problem problem;
    const char* clause;
    const char* sentence;
};

TEST(ProblemWording, ClauseForTheCommandLineSentenceForTheScreens) {
    const Wording cases[] = {
        {"a span's limits and the value",
         {Issue::WireDiameterOutOfSpan, Quantity::None, {0.05, 100.0, 0.04}},
         "le diamètre du fil doit être de 0.05 à 100 mm (0.04 mm)",
         "Le diamètre du fil doit être de 0,05 à 100 mm (0,04 mm)."},
        {"a quantity's name and unit",
         {Issue::RangeMinAboveMax, Quantity::C1, {500.0, 20.5}},
         "C1 : le minimum (500) dépasse le maximum (20.5 pF)",
         "C1 : le minimum (500) dépasse le maximum (20,5 pF)."},
        {"a quantity after de, a negative number",
         {Issue::QNotPositive, Quantity::Capacitors, {-1.5}},
         "le Q des condensateurs doit être plus grand que 0 (-1.5)",
         "Le Q des condensateurs doit être plus grand que 0 (-1,5)."},
        {"a number in its fewest digits and a quoted title",
         {Issue::FrequencyOutsidePlan, Quantity::None, {12.5}, {}, {"IARU Région 1"}},
         "la fréquence 12.5 kHz n'est dans aucune bande du plan IARU Région 1",
         "La fréquence 12,5 kHz n'est dans aucune bande du plan IARU Région 1."},
        {"counts, and a bound in millions",
         {Issue::TooManyFullModelCells,
          Quantity::None,
          {},
          {3, 60'000'000, 180'000'000, 150'000'000}},
         "modèle complet trop grand : 3 fréquences × 60000000 longueurs, soit 180000000 cellules "
         "(150 millions au plus)",
         "Modèle complet trop grand : 3 fréquences × 60000000 longueurs, soit 180000000 cellules "
         "(150 millions au plus)."},
        {"a capital on an accented first letter",
         {Issue::MeasurementGivesOpenCircuit, Quantity::None, {7100.5}},
         "à 7100.5 kHz, la mesure ramenée au point d'alimentation donne un circuit ouvert : la "
         "mesure et la ligne (longueur, impédance, pertes, coefficient de vélocité) ne concordent "
         "pas",
         "À 7100,5 kHz, la mesure ramenée au point d'alimentation donne un circuit ouvert : la "
         "mesure et la ligne (longueur, impédance, pertes, coefficient de vélocité) ne concordent "
         "pas."},
        {"quoted texts keep their dots",
         {Issue::MeasurementFileLine,
          Quantity::None,
          {},
          {12},
          {"« mesure_1.5.s1p »", "« 3.5.1 » n'est pas un nombre"}},
         "le fichier de mesure « mesure_1.5.s1p », ligne 12 : « 3.5.1 » n'est pas un nombre",
         "Le fichier de mesure « mesure_1.5.s1p », ligne 12 : « 3.5.1 » n'est pas un nombre."},
        {"a measurement file's line, its tokens quoted, the reader's own numbers as the command "
         "line writes them",
         {Issue::ReflectionAboveOne,
          Quantity::MeasurementFile,
          {1.13137084989848, 1.0001},
          {2},
          {"« mesure_1.5.s1p »"}},
         "le fichier de mesure « mesure_1.5.s1p », ligne 2 : |S11| = 1.13137084989848 dépasse "
         "1.0001 : une antenne ne renvoie pas plus qu'elle ne reçoit",
         "Le fichier de mesure « mesure_1.5.s1p », ligne 2 : |S11| = 1.13137084989848 dépasse "
         "1.0001 : une antenne ne renvoie pas plus qu'elle ne reçoit."},
        {"the whole file, line 0 named nowhere",
         {Issue::FileTooLarge, Quantity::MeasurementFile, {}, {0, 256}, {"« a.s1p »"}},
         "le fichier de mesure « a.s1p » : il dépasse 256 Mio, bien plus qu'une mesure d'antenne",
         "Le fichier de mesure « a.s1p » : il dépasse 256 Mio, bien plus qu'une mesure "
         "d'antenne."},
        {"a line of a file, a byte in hex",
         {Issue::FileNotText, Quantity::FileLine, {}, {3, 0x1F}},
         "ligne 3 : octet 0x1F : ce n'est pas un fichier texte",
         "Ligne 3 : octet 0x1F : ce n'est pas un fichier texte."},
        {"an option's name keeps its case",
         {Issue::ArmMapIsCsvOnly},
         "--carte-bras écrit du CSV : --format json ne s'y applique pas",
         "--carte-bras écrit du CSV : --format json ne s'y applique pas."},
        {"not a number",
         {Issue::NotPositive, Quantity::ArmLength, {std::numeric_limits<double>::quiet_NaN()}},
         "la longueur du bras doit être un nombre plus grand que 0 (nan m)",
         "La longueur du bras doit être un nombre plus grand que 0 (nan m)."},
        {"an uncertainty against a negative factor",
         {Issue::UncertaintyNotBelowNegativeFactor, Quantity::Line, {0.5, 0.3, -0.3}},
         "l'écart du coefficient de la ligne (0.5) doit être positif et inférieur à la grandeur "
         "du coefficient (0.3 pour -0.3)",
         "L'écart du coefficient de la ligne (0,5) doit être positif et inférieur à la grandeur "
         "du coefficient (0,3 pour -0,3)."},
        {"a factor, its spread and the factor's span",
         {Issue::LineFactorSpreadOutOfSpan, Quantity::None, {0.92, 0.5, 0.42, 1.42, 0.1, 1.0}},
         "le coefficient de vélocité de la ligne et son écart (0.92 ± 0.5 : de 0.42 à 1.42) "
         "doivent rester de 0.1 à 1 dans les modèles complet et mesuré",
         "Le coefficient de vélocité de la ligne et son écart (0,92 ± 0,5 : de 0,42 à 1,42) "
         "doivent rester de 0,1 à 1 dans les modèles complet et mesuré."},
        {"a count of ranges",
         {Issue::LNetworkTakesOneCapacitorRange, Quantity::None, {}, {2}},
         "le réseau en L n'a qu'un condensateur : --condensateurs prend une seule plage 0:MAX, "
         "pas 2",
         "Le réseau en L n'a qu'un condensateur : --condensateurs prend une seule plage 0:MAX, "
         "pas 2."},
        {"a box's text read in part, opened by its quote",
         {Issue::BoxTextPartlyRead, Quantity::None, {10.5}, {}, {"« 10,5,3 »", "« ,3 »"}},
         "« 10,5,3 » lu comme 10.5 ; « ,3 » est ignoré",
         "« 10,5,3 » lu comme 10,5 ; « ,3 » est ignoré."},
        {"a band that is a frequency, its number twice in its fewest digits",
         {Issue::BandUnknownButAFrequency,
          Quantity::None,
          {5357.5, 5357.5},
          {},
          {"« 5357,5 »", "1840, 3550"}},
         "bande inconnue : « 5357,5 » (bandes en kHz : 1840, 3550) ; pour calculer à 5357.5 kHz, "
         "écrivez --frequence 5357.5",
         "Bande inconnue : « 5357,5 » (bandes en kHz : 1840, 3550) ; pour calculer à 5357,5 kHz, "
         "écrivez --frequence 5357,5."},
    };
    for (const Wording& c : cases) {
        EXPECT_EQ(ProblemClause(c.problem), c.clause) << c.name;
        EXPECT_EQ(ProblemSentence(c.problem), c.sentence) << c.name;
    }
}

Problem RunBy(Problem problem, std::string program) {
    problem.program = std::move(program);
    return problem;
}

TEST(ProblemWording, TheEnginesWordsAndWhatItWroteKeptApart) {
    const Wording cases[] = {
        {"its last words as it wrote them",
         {Issue::EngineFailedSaying,
          Quantity::None,
          {1.0},
          {},
          {"7100.5 kHz", "ERROR: file /tmp/x.1.2 not found."}},
         "nec2c a échoué pour 7100.5 kHz (code 1) : ERROR: file /tmp/x.1.2 not found.",
         "nec2c a échoué pour 7100,5 kHz (code 1) : ERROR: file /tmp/x.1.2 not found."},
        {"a folder's name",
         {Issue::DeckNotWrittenOnAFullDisk, Quantity::None, {}, {}, {"/tmp/levyline-nec-1.2"}},
         "disque plein : impossible d'écrire les données de nec2c dans /tmp/levyline-nec-1.2",
         "Disque plein : impossible d'écrire les données de nec2c dans /tmp/levyline-nec-1.2."},
        {"plurals after their counts",
         {Issue::EngineImpedanceCount, Quantity::None, {}, {2, 1}},
         "nec2c a donné 2 impédances d'entrée pour 1 fréquence",
         "nec2c a donné 2 impédances d'entrée pour 1 fréquence."},
        {"a time limit",
         {Issue::EngineOverran, Quantity::None, {2.5}, {}, {"7000-7200 kHz"}},
         "nec2c n'a pas fini en 2.5 s pour 7000-7200 kHz : calcul abandonné",
         "nec2c n'a pas fini en 2,5 s pour 7000-7200 kHz : calcul abandonné."},
        {"the program that ran, by its name, which keeps its case",
         RunBy({Issue::EngineOutputTooLarge, Quantity::None, {}, {16}, {"7100.5 kHz"}},
               "levyline-nec2c"),
         "levyline-nec2c a donné pour 7100.5 kHz une sortie de plus de 16 Mio, bien au-delà de ce "
         "qu'écrit un calcul de l'antenne : elle n'est pas lue",
         "levyline-nec2c a donné pour 7100,5 kHz une sortie de plus de 16 Mio, bien au-delà de ce "
         "qu'écrit un calcul de l'antenne : elle n'est pas lue."},
        {"the program that ran, inside the words",
         RunBy({Issue::FolderNotMadeOnAFullDisk, Quantity::None, {}, {}, {"/tmp"}},
               "levyline-nec2c"),
         "disque plein : impossible de créer un dossier pour levyline-nec2c dans /tmp",
         "Disque plein : impossible de créer un dossier pour levyline-nec2c dans /tmp."},
        {"a message worded elsewhere",
         {Issue::UnexpectedFailure, Quantity::None, {}, {}, {"vector::reserve 1.5"}},
         "vector::reserve 1.5",
         "Vector::reserve 1.5."},
    };
    for (const Wording& c : cases) {
        EXPECT_EQ(ProblemClause(c.problem), c.clause) << c.name;
        EXPECT_EQ(ProblemSentence(c.problem), c.sentence) << c.name;
    }
}

// What comes from outside reaches a terminal as text, never as its commands: whole UTF-8
// characters kept, French and a no-break space too; control characters and bytes of no
// character written \xHH.
TEST(ShownText, WritesControlsAndStrayBytesVisibly) {
    const std::pair<std::string, std::string> cases[] = {
        {"arrêt à 7,5 Ω \xc2\xa0€", "arrêt à 7,5 Ω \xc2\xa0€"},
        {"\x1b[2J\x1b]0;titre\x07", "\\x1B[2J\\x1B]0;titre\\x07"},
        {"a\tb\rc\nd", "a\\x09b\\x0Dc\\x0Ad"},
        {std::string("\x00\x7f", 2), "\\x00\\x7F"},
        {"\xc2\x9b"
         "31m",
         "\\xC2\\x9B31m"},  // C1's CSI
        {"\xff\xe2\x82", "\\xFF\\xE2\\x82"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(ShownText(text), shown) << shown;
    }
}

}  // namespace
}  // namespace levy
