// SPDX-License-Identifier: GPL-3.0-or-later
// Every problem's French words. In a wording, {n} is the next number, {r} the next number as
// the command line writes it in both forms (a reading of the user's own file, which the screens
// have always quoted so), {k} the next number in its fewest digits, {c} the next count, {p} an s
// after a count above 1, {M} the next count in millions, {x} the next count as two hex digits, {q}
// the next quoted text, {s} the next text that names a frequency (its decimals take the comma in a
// sentence), {w} the next text worded elsewhere, {e} the engine's program by its file name
// (nec2c when the problem names none), {f} the quantity's name, {g} the same after "de"
// and {u} its unit. A fault in a file is preceded by its place: the file's name (its first text)
// and the line (its first count), the line left out when it is 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "problems/problem.h"
#include "text/number_text.h"

namespace levy {
namespace {

// Chooses the French template for an issue. The views point to string literals, so they stay valid
// for the whole run. Numbers, counts and texts are drawn from three separate lists, so the order
// of the markers in a template is a contract with whoever fills the Problem: moving a {n} before
// another {n} swaps two values, while moving it past a {c} or a {q} changes nothing.
std::string_view Words(Issue issue) {
    switch (issue) {
        // Takes four counts: columns, lengths, their product, then the limit. {M} draws from the
        // same list as {c}, so the limit must be stored as a plain count: 20000000 is shown as "20
        // millions".
        case Issue::AnalysisTooLarge:
            return "analyse trop grande : {c} colonnes × {c} longueurs, soit {c} facteurs "
                   "({M} au plus)";
        case Issue::FrequencyOutsidePlan:
            return "la fréquence {k} kHz n'est dans aucune bande du plan {q}";
        case Issue::ArmMapTooLarge:
            return "carte des bras trop grande : {c} bras × {c} longueurs × {c} colonnes, soit {c} "
                   "facteurs ({M} au plus)";
        // {g} rather than "de {f}", because French contracts the article: the spread "du
        // condensateur", never "de le condensateur".
        case Issue::UncertaintyNotBelowFactor:
            return "l'écart du coefficient {g} ({n}) doit être positif et inférieur au coefficient "
                   "({n})";
        // Needs three numbers where the positive case needs two: the spread, the magnitude it must
        // stay below, and the signed factor. A factor of -0.5 thus reads "0,5 pour -0,5" in
        // substance, the magnitude first.
        case Issue::UncertaintyNotBelowNegativeFactor:
            return "l'écart du coefficient {g} ({n}) doit être positif et inférieur à la grandeur "
                   "du coefficient ({n} pour {n})";
        case Issue::LineFactorOutOfSpan:
            return "le coefficient de vélocité de la ligne doit être de {n} à {n} dans le modèle "
                   "complet ({n})";
        case Issue::LineImpedanceOutOfSpan:
            return "l'impédance de la ligne doit être de {n} à {n} Ω ({n} Ω)";
        case Issue::LineLossOutOfSpan:
            return "les pertes de la ligne doivent être de {n} à {n} dB par 100 m à 10 MHz ({n} "
                   "dB)";
        case Issue::TunerLimitsNotARange:
            return "les limites du coupleur doivent vérifier 0 ≤ R_MIN < R_MAX et X_MAX > 0";
        case Issue::SwrLimitNotAboveOne:
            return "le ROS maximal doit être plus grand que 1 ({n})";
        case Issue::LossLimitNegative:
            return "les pertes maximales doivent être positives ou nulles ({n} dB)";
        case Issue::WireDiameterOutOfSpan:
            return "le diamètre du fil doit être de {n} à {n} mm ({n} mm)";
        case Issue::TooManyEvaluatedFrequencies:
            return "modèle complet trop grand : {c} fréquences évaluées ({c} au plus, chacune un "
                   "calcul NEC-2)";
        case Issue::TooManyFullModelCells:
            return "modèle complet trop grand : {c} fréquences × {c} longueurs, soit {c} cellules "
                   "({M} au plus)";
        case Issue::CutLengthOutOfSpan:
            return "la longueur de la ligne coupée doit être de {n} à {n} m ({n} m)";
        case Issue::FeedPointsMismatch:
            return "les impédances de l'antenne ne répondent pas aux fréquences choisies";
        case Issue::NetworkMatchesNothing:
            return "le coupleur ne peut accorder aucune longueur de ligne à aucune fréquence avec "
                   "ces valeurs de condensateurs et de self";
        case Issue::FullMapTooLarge:
            return "carte des bras trop grande : {c} bras × {c} longueurs × {c} fréquences, soit "
                   "{c} points ({M} au plus)";
        case Issue::FullMapMissingFeedPoints:
            return "carte : il manque des impédances d'alimentation";
        case Issue::MeasuredThroughOutOfSpan:
            return "la longueur de ligne de la mesure doit être de {n} à {n} m ({n} m)";
        case Issue::ReflectionUncertaintyOutOfSpan:
            return "l'écart de mesure |ΔS11| doit être de {n} à {n} ({n})";
        case Issue::LineImpedanceUncertaintyOutOfSpan:
            return "l'écart d'impédance de la ligne doit être positif ou nul et sous son impédance "
                   "de {n} Ω ({n} Ω)";
        case Issue::FrequencyOutsideMeasurement:
            return "la fréquence {n} kHz est hors de la mesure ({n} à {n} kHz)";
        // The measurement holds no frequency here, so there are no bounds to quote and the
        // template takes one number instead of three.
        case Issue::FrequencyOutsideEmptyMeasurement:
            return "la fréquence {n} kHz est hors de la mesure (aucune fréquence)";
        case Issue::MeasurementGivesNegativeResistance:
            return "à {n} kHz, la mesure ramenée au point d'alimentation donne une résistance "
                   "négative ({n} Ω) : la mesure et la ligne (longueur, impédance, pertes, "
                   "coefficient de vélocité) ne concordent pas";
        case Issue::MeasurementGivesOpenCircuit:
            return "à {n} kHz, la mesure ramenée au point d'alimentation donne un circuit ouvert : "
                   "la mesure et la ligne (longueur, impédance, pertes, coefficient de vélocité) "
                   "ne concordent pas";
        // This template and the next carry the place in their own words, taking the file's name as
        // the first text and the fault as the second. Place() writes the same opening for a
        // problem whose quantity is MeasurementFile, so combining the two would name the file
        // twice and shift the texts by one.
        case Issue::MeasurementFile:
            return "le fichier de mesure {q} : {q}";
        case Issue::MeasurementFileLine:
            return "le fichier de mesure {q}, ligne {c} : {q}";
        // From here the wordings about a file are clauses with "il" or "ce" as subject: they are
        // meant to be read after an opening that names the file, and say little alone.
        case Issue::FileMissing:
            return "il n'existe pas";
        case Issue::FileNotPermitted:
            return "la permission de le lire manque";
        case Issue::FileIsAFolder:
            return "c'est un dossier";
        case Issue::FileOutOfMemory:
            return "la mémoire manque";
        case Issue::FileUnreadable:
            return "il ne se lit pas";
        case Issue::FileNotRegular:
            return "ce n'est pas un fichier ordinaire";
        // {c} is the size, not the line. For a problem placed in a file the first count is the
        // line, so the size is the second one: counts of 0 and 64 give "il dépasse 64 Mio", the 0
        // being skipped by Filled().
        case Issue::FileTooLarge:
            return "il dépasse {c} Mio, bien plus qu'une mesure d'antenne";
        case Issue::FileNotText:
            return "octet 0x{x} : ce n'est pas un fichier texte";
        case Issue::FileEmpty:
            return "il est vide";
        case Issue::FileOnlyComments:
            return "il ne contient que des commentaires, aucune mesure";
        case Issue::FileWithoutMeasurement:
            return "il ne contient aucune mesure";
        case Issue::FileEndsBeforeEnd:
            return "il s'arrête avant [End] : il semble tronqué";
        case Issue::NumberBeyondReach:
            return "{q} est hors des nombres que le programme peut lire";
        // Begins with a quoted text, which ProblemSentence() recognises by the leading "{q}" and
        // leaves in the case the user typed. After a place such as "ligne 12 : " the template no
        // longer begins with "{q}", and the opening word of the place gets the capital.
        case Issue::NotANumber:
            return "{q} n'est pas un nombre";
        case Issue::NumberNotFinite:
            return "{q} n'est pas une valeur finie";
        // The two quoted texts are different entries of the list: first the name of what expects a
        // count, then what was found in its place.
        case Issue::CountNotWhole:
            return "{q} attend un nombre entier positif, pas {q}";
        case Issue::KeywordUnclosed:
            return "le mot-clé {q} n'a pas de « ] »";
        case Issue::VersionNotFirst:
            return "[Version] doit ouvrir le fichier";
        case Issue::VersionUnread:
            return "la version {q} n'est pas lue : seules les versions 1.x et 2.0 le sont";
        case Issue::KeywordOnlyInVersionTwo:
            return "le mot-clé {q} n'existe qu'en version 2.0, que « [Version] 2.0 » doit alors "
                   "ouvrir le fichier";
        case Issue::KeywordAfterNetworkData:
            return "le mot-clé {q} vient après [Network Data]";
        case Issue::KeywordTwice:
            return "le mot-clé {q} figure deux fois";
        case Issue::KeywordUnknown:
            return "le mot-clé {q} est inconnu";
        case Issue::KeywordValueMissing:
            return "{q} attend une valeur";
        case Issue::KeywordValuesInExcess:
            return "{q} est suivi de valeurs en trop : {q}";
        case Issue::TooManyPorts:
            return "le fichier a {c} ports : seuls les fichiers à 1 ou 2 ports sont lus";
        case Issue::DataOrderUnknown:
            return "{q} vaut 12_21 ou 21_12, pas {q}";
        case Issue::ReferenceBeforePorts:
            return "[Reference] doit suivre [Number of Ports]";
        case Issue::MixedModeUnread:
            return "les paramètres en mode mixte ne sont pas lus";
        case Issue::MatrixFormatUnknown:
            return "[Matrix Format] vaut Full, Lower ou Upper, pas {q}";
        case Issue::PortsMissingBeforeData:
            return "[Number of Ports] manque avant [Network Data]";
        case Issue::FrequencyCountMissingBeforeData:
            return "[Number of Frequencies] manque avant [Network Data]";
        case Issue::OptionsMissingBeforeData:
            return "la ligne d'options « # … » manque avant [Network Data]";
        case Issue::ReferenceValueInExcess:
            return "[Reference] a une valeur de trop : {q}";
        case Issue::ReferenceShort:
            return "[Reference] attend {c} valeur(s)";
        case Issue::ReferenceNotPositive:
            return "la résistance de référence {q} doit être plus grande que 0";
        case Issue::OptionsTwice:
            return "une seconde ligne d'options « # … » : une seule est admise";
        case Issue::OptionsAfterData:
            return "la ligne d'options « # … » doit précéder les données";
        case Issue::ParameterNotS:
            return "seuls les paramètres S sont lus, pas {q}";
        case Issue::ResistanceMissing:
            return "« R » n'est pas suivi de la résistance de référence";
        case Issue::OptionUnknown:
            return "l'option {q} est inconnue (Hz, kHz, MHz, GHz, S, RI, MA, DB, ou R suivi de la "
                   "résistance)";
        case Issue::UnitTwice:
            return "l'unité de fréquence figure deux fois dans la ligne d'options";
        case Issue::ParameterTwice:
            return "le paramètre figure deux fois dans la ligne d'options";
        case Issue::FormatTwice:
            return "le format figure deux fois dans la ligne d'options";
        case Issue::ResistanceTwice:
            return "la résistance de référence figure deux fois dans la ligne d'options";
        case Issue::DataOutsideNetworkData:
            return "des valeurs hors de la section [Network Data]";
        case Issue::DataLineTruncated:
            return "ligne tronquée : {c} valeurs sur les {c} attendues";
        case Issue::DataLineTooLong:
            return "{c} valeurs là où {c} sont attendues";
        case Issue::TooManyPoints:
            return "plus de 1 000 000 de points : ce n'est pas la mesure d'une antenne";
        case Issue::FrequencyNegative:
            return "la fréquence {q} est négative";
        case Issue::FrequencyBeyondReach:
            return "la fréquence {q} est trop grande";
        case Issue::FrequencyTwice:
            return "la fréquence {q} figure deux fois";
        case Issue::FrequencyNotIncreasing:
            return "la fréquence {q} suit une fréquence plus haute : les fréquences doivent "
                   "croître";
        case Issue::MagnitudeNegative:
            return "le module {q} de S11 est négatif";
        // Both values use {r}, so they keep the decimal point even in a sentence, where {n} would
        // go through the French form.
        case Issue::ReflectionAboveOne:
            return "|S11| = {r} dépasse {r} : une antenne ne renvoie pas plus qu'elle ne reçoit";
        case Issue::InformationNotClosed:
            return "[Begin Information] n'est pas fermé par [End Information]";
        case Issue::FrequencyCountDiffers:
            return "[Number of Frequencies] annonce {c} fréquences, le fichier en contient {c}";
        case Issue::RangeNotPositive:
            return "{f} doit aller d'une valeur positive à une autre ({n} à {n} {u})";
        // The 0 is part of the words, so no number is drawn. {f} and {u} come from the quantity
        // and consume nothing, so they may be repeated or moved freely.
        case Issue::RangeStartsAtZeroInT:
            return "{f} ne peut pas commencer à 0 {u} dans un réseau en T";
        case Issue::RangeMinAboveMax:
            return "{f} : le minimum ({n}) dépasse le maximum ({n} {u})";
        case Issue::QNotPositive:
            return "le Q {g} doit être plus grand que 0 ({n})";
        case Issue::TCoilCannotPassZero:
            return "la self d'un réseau en T doit pouvoir dépasser 0 µH";
        case Issue::NotPositive:
            return "{f} doit être un nombre plus grand que 0 ({n} {u})";
        case Issue::WireTooLow:
            return "le fil doit être à {n} m au moins au-dessus du sol ({n} rayons), pas à {n} m";
        case Issue::GroundNotPhysical:
            return "le sol doit avoir une permittivité relative d'au moins 1 et une conductivité "
                   "positive ou nulle";
        case Issue::AntennaTooHigh:
            return "la hauteur de l'antenne doit être de {n} m au plus ({n} m)";
        case Issue::AntennaFrequencyOutOfSpan:
            return "la fréquence de l'antenne doit être plus grande que 0 et de {n} kHz au plus "
                   "({n} kHz)";
        case Issue::TooManySegments:
            return "le fil de {n} m demande plus de {c} segments à {n} kHz (λ/20 chacun au plus) "
                   ": fréquence trop haute ou bras trop long pour le calcul";
        case Issue::WireTooThickForSegments:
            return "le fil de {n} mm est trop épais pour un bras de {n} m à {n} kHz : ses segments "
                   "seraient plus courts que {n} rayons";
        case Issue::EngineTooLarge:
            return "calcul NEC-2 trop grand : {c} segments en tout (chaque fréquence fois ses "
                   "segments), {c} au plus";
        case Issue::PageMapTooLarge:
            return "carte trop grande pour la page : {c} bras × {c} fréquences, soit {c} calculs "
                   "NEC-2 ({c} au plus) ; prenez un pas plus grand";
        case Issue::ArmMapIsCsvOnly:
            return "--carte-bras écrit du CSV : --format json ne s'y applique pas";
        case Issue::BandUnknown:
            return "bande inconnue : {q} (bandes en kHz : {w})";
        // {k} appears twice and each occurrence draws its own number, so the frequency has to be
        // stored twice in the problem. With a single entry the suggested option would read
        // "--frequence 0".
        case Issue::BandUnknownButAFrequency:
            return "bande inconnue : {q} (bandes en kHz : {w}) ; pour calculer à {k} kHz, "
                   "écrivez --frequence {k}";
        case Issue::BoxTextPartlyRead:
            return "{q} lu comme {n} ; {q} est ignoré";
        case Issue::BoxTextNotANumber:
            return "{q} n'est pas un nombre : lu comme 0";
        case Issue::BoxTextReadAs:
            return "lu comme {n}";
        // The program's name is written out here rather than as {e}, which is why
        // ProblemSentence() tests for a leading "nec2c" as well as for "{e}".
        case Issue::EngineNotInstalled:
            return "nec2c est introuvable : installez le paquet Debian nec2c (sudo apt install "
                   "nec2c)";
        case Issue::OwnEngineMissing:
            return "le moteur NEC-2 de levyline est introuvable ({q}) : réinstallez le paquet "
                   "levyline (sudo apt install --reinstall levyline)";
        // The whole message is a text worded elsewhere. As {w} it is treated as prose: the
        // sentence form gives it a capital and a full stop, which a leading {q} would not get for
        // its first letter.
        case Issue::EngineMissingAsTold:
            return "{w}";
        case Issue::EngineNotFound:
            return "{e} est introuvable : « {q} » n'existe pas";
        case Issue::EngineNotExecutable:
            return "{e} ne peut pas être lancé : « {q} » n'est pas exécutable";
        case Issue::EngineNotLaunched:
            return "{e} n'a pas pu être lancé (erreur système {n})";
        // {s} and {q} draw from the same list of texts. They differ in that {s} turns decimal
        // points into commas in a sentence, while {q} is copied as it stands.
        case Issue::EngineVanished:
            return "{e} a disparu sans donner son code de retour pour {s}";
        case Issue::EngineOverran:
            return "{e} n'a pas fini en {n} s pour {s} : calcul abandonné";
        case Issue::EngineSignalled:
            return "{e} s'est arrêté sur le signal {n} pour {s}";
        case Issue::EngineOutputNotWritten:
            return "disque plein : {e} n'a pas pu écrire toute sa sortie pour {s} dans {q}";
        case Issue::EngineFailedOnAFullDisk:
            return "disque plein : {e} a échoué pour {s} (code {n}) dans {q}";
        case Issue::EngineFailed:
            return "{e} a échoué pour {s} (code {n})";
        // Ends with a quoted text that may bring its own full stop; ProblemSentence() looks at the
        // end of the filled text so as not to write a second one.
        case Issue::EngineFailedSaying:
            return "{e} a échoué pour {s} (code {n}) : {q}";
        case Issue::FolderNotMadeOnAFullDisk:
            return "disque plein : impossible de créer un dossier pour {e} dans {q}";
        case Issue::FolderNotMade:
            return "impossible de créer un dossier temporaire pour {e} dans {q}";
        case Issue::DeckNotWrittenOnAFullDisk:
            return "disque plein : impossible d'écrire les données de {e} dans {q}";
        case Issue::DeckNotWritten:
            return "impossible d'écrire les données de {e} dans {q}";
        // {p} agrees with the count written just before it: 0 or 1 gives "ligne", 2 gives
        // "lignes". It must therefore follow its {c} with no other count marker in between.
        case Issue::EngineRowCount:
            return "{e} a donné {c} ligne{p} d'impédance d'entrée au lieu d'une pour {n} kHz";
        case Issue::EngineRowIncomplete:
            return "{e} a donné une ligne d'impédance d'entrée incomplète pour {n} kHz";
        case Issue::EngineImpedanceUnreadable:
            return "{e} a donné une impédance illisible pour {n} kHz : « {q} {q} »";
        case Issue::EngineImpedanceNotFinite:
            return "{e} a donné une impédance qui n'est pas un nombre fini pour {n} kHz";
        case Issue::EngineResistanceNotPositive:
            return "{e} a donné une résistance négative ou nulle pour {n} kHz : le modèle de "
                   "l'antenne n'est pas physique";
        // Each {p} follows its own {c}, so the two nouns agree separately: counts 1 and 3 give "1
        // impédance d'entrée pour 3 fréquences".
        case Issue::EngineImpedanceCount:
            return "{e} a donné {c} impédance{p} d'entrée pour {c} fréquence{p}";
        case Issue::EngineOutputCut:
            return "{e} a donné une sortie coupée avant sa dernière ligne (« {q} »)";
        case Issue::EngineOutputCutAt:
            return "{e} a donné une sortie coupée avant sa dernière ligne (« {q} ») pour {n} kHz";
        case Issue::UnexpectedFailure:
            return "{w}";
        // From here many wordings state a rule or a span without quoting the value that broke it,
        // unlike their longer counterparts above such as WireDiameterOutOfSpan. The two families
        // take different numbers of values, so one issue can't replace the other without changing
        // what the problem carries.
        case Issue::WriteAValue:
            return "écrivez une valeur, par exemple {n}";
        case Issue::UnreadableNumber:
            return "nombre illisible : écrivez par exemple {n}";
        case Issue::TooCloseToZeroToRead:
            return "trop près de 0 pour être lu : écrivez 0 ou un écart plus grand";
        case Issue::TooLargeToRead:
            return "trop grand pour être lu";
        case Issue::UncertaintyNegative:
            return "un écart est positif ou nul";
        case Issue::NotAFrequency:
            return "{q} n'est pas une fréquence en kHz";
        case Issue::FrequencyTooLow:
            return "{q} : trop basse, une fréquence va de {k} à {k} kHz";
        case Issue::FrequencyOutOfSpan:
            return "{q} : une fréquence va de {k} à {k} kHz";
        case Issue::WireDiameterSpan:
            return "le diamètre du fil va de {n} à {n} mm";
        case Issue::HeightSpan:
            return "la hauteur va de plus de {n} à {n} m";
        case Issue::LineImpedanceSpan:
            return "l'impédance de la ligne va de {n} à {n} Ω";
        case Issue::LineLossSpan:
            return "les pertes de la ligne vont de {n} à {n} dB par 100 m";
        case Issue::RMinNegative:
            return "R min est positive ou nulle";
        case Issue::RMaxNotAboveZero:
            return "R max est plus grande que 0";
        case Issue::XMaxNotAboveZero:
            return "|X| max est plus grand que 0";
        case Issue::SwrMaxNotAboveOne:
            return "le ROS maximal est plus grand que 1";
        case Issue::LossMaxNegative:
            return "les pertes maximales sont positives ou nulles";
        case Issue::RMaxNotAboveRMin:
            return "R max doit dépasser R min";
        case Issue::CMinNotAboveZeroInT:
            return "C min est plus grande que 0 pF dans un T";
        case Issue::CMaxNegative:
            return "C max est positive ou nulle";
        case Issue::LMinNegative:
            return "L min est positive ou nulle";
        case Issue::LMaxNegative:
            return "L max est positive ou nulle";
        case Issue::CoilQNotAboveZero:
            return "le Q de la self est plus grand que 0";
        case Issue::CapacitorQNotAboveZero:
            return "le Q des condensateurs est plus grand que 0";
        case Issue::CMaxBelowCMin:
            return "C max doit atteindre C min";
        case Issue::LMaxBelowLMin:
            return "L max doit atteindre L min";
        case Issue::ArmUnreadable:
            return "nombre illisible : écrivez par exemple {n} (en mètres, deux décimales au plus)";
        case Issue::ArmTooLong:
            return "trop grand : un bras fait au plus {n} m";
        case Issue::StepTooLong:
            return "trop grand : le pas fait au plus {n} m";
        case Issue::LastArmBeforeFirst:
            return "le dernier bras doit être au moins égal au premier";
        case Issue::StepNotAboveZero:
            return "le pas doit être plus grand que 0";
        case Issue::TooManyArms:
            return "plus de {c} bras : choisissez un pas plus grand";
        // MIN, MAX and PAS are capitals already, so the sentence form leaves the start of this
        // wording as it is.
        case Issue::SweepNotThreeParts:
            return "MIN:MAX:PAS attendu";
        case Issue::SweepNotLengths:
            return "trois longueurs en m, positives, à deux décimales au plus";
        case Issue::SweepMinAboveMax:
            return "MIN dépasse MAX";
        case Issue::SweepArmTooLong:
            return "des bras de {n} m au plus";
        case Issue::SweepStepNotAboveZero:
            return "le PAS doit dépasser 0";
        case Issue::SweepStepTooLong:
            return "le PAS fait {n} m au plus";
        case Issue::SweepTooManyArms:
            return "{c} bras au plus";
        // Takes six numbers in order: the factor, its spread, the two ends they give, then the two
        // ends allowed. A factor of 0.66 with a spread of 0.02 would come with 0.64 and 0.68 as
        // the third and fourth; nothing is computed here.
        case Issue::LineFactorSpreadOutOfSpan:
            return "le coefficient de vélocité de la ligne et son écart ({n} ± {n} : de {n} à {n}) "
                   "doivent rester de {n} à {n} dans les modèles complet et mesuré";
        case Issue::LNetworkTakesOneCapacitorRange:
            return "le réseau en L n'a qu'un condensateur : --condensateurs prend une seule plage "
                   "0:MAX, pas {c}";
        case Issue::TNetworkTakesAtMostTwoCapacitorRanges:
            return "le réseau en T a deux condensateurs : --condensateurs prend une plage pour les "
                   "deux ou deux plages (C1 puis C2), pas {c}";
        case Issue::EngineOutputTooLarge:
            return "{e} a donné pour {s} une sortie de plus de {c} Mio, bien au-delà de ce "
                   "qu'écrit "
                   "un calcul de l'antenne : elle n'est pas lue";
        case Issue::ReferenceOutOfSpan:
            return "la résistance de référence {q} doit être de {n} à {n} Ω";
        case Issue::AngleBeyondReach:
            return "l'angle {q} de S11 dépasse {n}° en grandeur : ce n'est pas un angle mesuré";
        case Issue::ReflectionFarAboveOne:
            return "|S11| de {q} dépasse de loin {r} : une antenne ne renvoie pas plus qu'elle ne "
                   "reçoit";
        case Issue::MeasurementIsOpenCircuit:
            return "à {n} kHz, la mesure est un circuit ouvert (S11 = 1) : vérifiez le "
                   "branchement de l'analyseur";
        case Issue::MeasurementGivesNegativeResistanceAtFeed:
            return "à {n} kHz, la mesure donne une résistance négative ({n} Ω), |S11| au-dessus "
                   "de 1 : l'analyseur est à étalonner";
        // Takes four numbers: the frequency asked for, the measured points on either side of it,
        // then the change in reflection between them.
        case Issue::MeasurementTooSparse:
            return "à {n} kHz, la mesure n'a de points qu'à {n} et {n} kHz, trop espacés pour "
                   "suivre les résonances de l'antenne (|ΔΓ| = {n}) : l'impédance y est "
                   "incertaine";
        case Issue::EngineImpedanceImplausible:
            return "{e} a donné pour {n} kHz une impédance de plus de {n} Ω, qu'aucune antenne n'a";
        // The count of segments stands amid five numbers but comes from the other list. The
        // numbers are thus the arm, the wire, the radii, the shortest arm and the thickest wire,
        // in that order, whatever the place of {c}.
        case Issue::ArmTooShortForFewestSegments:
            return "le bras de {n} m est trop court pour un fil de {n} mm : ses {c} segments au "
                   "moins seraient plus courts que {n} rayons ; il faut un bras de {n} m au moins "
                   "ou un fil de {n} mm au plus";
        case Issue::PowerOutOfSpan:
            return "la puissance doit être de {n} à {n} W ({n} W)";
        case Issue::RatingNotPositive:
            return "la tenue maximale d'une pièce doit être un nombre plus grand que 0 ({n})";
        case Issue::BalunSelfNotPositive:
            return "la self du balun doit être un nombre plus grand que 0 ({n} µH)";
        case Issue::BalunQNotPositive:
            return "le Q du balun doit être plus grand que 0 ({n})";
        case Issue::NetworkMatchesNothingWithinRatings:
            return "le coupleur ne peut accorder aucune longueur de ligne à aucune fréquence sans "
                   "dépasser les tenues de ses pièces à {n} W";
        case Issue::PowerSpan:
            return "la puissance va de {n} à {n} W";
        case Issue::RatingNotAboveZero:
            // An empty box is a valid answer here and means no rating, so the wording says so
            // beside the rule.
            return "une tenue est plus grande que 0 ; vide : aucune";
    }
    // The switch has no default, which lets a compiler warn when an Issue has no case. A value
    // that matches none yields an empty template: the clause is then only its place, if it has
    // one.
    return {};
}

// The forms of a quantity that {f}, {g} and {u} write. The form after "de" is stored whole because
// it can't be built by joining: "de" and "le" make "du", "de" and "les" make "des", while "la" and
// a bare name like C1 stay apart.
struct QuantityWords {
    std::string_view name;
    std::string_view afterDe;
    std::string_view unit;
};

// Gives the words for a quantity, as views of literals that need no owner. Quantities without
// words yield three empty views, so {f}, {g} and {u} then write nothing instead of failing.
QuantityWords WordsOf(Quantity quantity) {
    switch (quantity) {
        case Quantity::None:
            break;
        case Quantity::ArmLength:
            return {"la longueur du bras", "de la longueur du bras", "m"};
        case Quantity::WireDiameter:
            return {"le diamètre du fil", "du diamètre du fil", "mm"};
        case Quantity::AntennaHeight:
            return {"la hauteur de l'antenne", "de la hauteur de l'antenne", "m"};
        case Quantity::C1:
            return {"C1", "de C1", "pF"};
        case Quantity::C2:
            return {"C2", "de C2", "pF"};
        case Quantity::Coil:
            return {"la self", "de la self", "µH"};
        case Quantity::Capacitor:
            return {"le condensateur", "du condensateur", "pF"};
        case Quantity::Capacitors:
            return {"les condensateurs", "des condensateurs", "pF"};
        // The wire and the line have a name but no unit, so a wording that puts {u} after a number
        // would leave a trailing space with them.
        case Quantity::Wire:
            return {"le fil", "du fil", ""};
        case Quantity::Line:
            return {"la ligne", "de la ligne", ""};
        // These two tell where a fault stands rather than which quantity is wrong. IsInAFile() and
        // Place() read them; here they have no words, like None.
        case Quantity::FileLine:
        case Quantity::MeasurementFile:
            break;
    }
    return {};
}

// The values a wording takes, in order, written in one of the two forms.
class Filling {
public:
    // Starts the counts at skippedCounts, so that a leading line number that isn't to be shown is
    // passed over. The numbers and texts always start at their first entry. The problem is kept by
    // reference and must outlive this object.
    Filling(const Problem& problem, bool french, std::size_t skippedCounts)
        : problem_(problem), french_(french), counts_(skippedCounts) {}

    // Writes what one marker stands for at the end of the text. Markers that take a value move a
    // cursor on, so calls must follow the order of the template, and a second rendering needs a
    // new Filling. An unknown marker writes nothing; as Filled() steps over it all the same, a
    // mistyped letter makes the placeholder vanish without a sign.
    void Append(std::string& text, char marker) {
        const QuantityWords quantity = WordsOf(problem_.quantity);
        switch (marker) {
            case 'n':
                text += french_ ? NumberInFrenchText(NextNumber()) : NumberInText(NextNumber());
                return;
            // Does not look at french_, so the clause and the sentence show the same figures.
            case 'r':
                text += NumberInText(NextNumber());
                return;
            case 'k':
                // The shortest text is made with a point, then Decimal() turns it into a comma for
                // a sentence.
                text += Decimal(ShortestNumberText(NextNumber()));
                return;
            case 'c':
                text += std::to_string(NextCount());
                return;
            case 'p':
                // Reads the last count drawn without drawing another. {M} and {x} set that count
                // too, not only {c}.
                text += lastCount_ > 1 ? "s" : "";
                return;
            case 'M':
                // Whole division drops the remainder: 2500000 gives "2 millions". A limit shown
                // this way reads exactly only when it is a multiple of a million.
                text += std::to_string(NextCount() / 1'000'000) + " millions";
                return;
            case 'x': {
                constexpr std::string_view kHexDigits = "0123456789ABCDEF";
                // The remainder keeps both digits inside the table whatever the count. A byte of
                // 175 gives 175 / 16 = 10 and 175 % 16 = 15, so "AF"; a small one keeps its
                // leading zero, 7 giving "07".
                const std::uint64_t byte = NextCount() % 256;
                text += kHexDigits[byte / 16];
                text += kHexDigits[byte % 16];
                return;
            }
            case 'q':
            // Both are copied unchanged from the same list. The two letters differ for
            // ProblemSentence(), which keeps the case of a text that opens the template as {q} but
            // not as {w}.
            case 'w':
                text += NextText();
                return;
            case 'e':
                // Both branches are views, so the program's name is appended without building a
                // temporary string.
                text += problem_.program.empty() ? std::string_view("nec2c")
                                                 : std::string_view(problem_.program);
                return;
            case 's':
                // Decimal() edits its argument, so the text is copied first and the problem's own
                // entry stays as it was.
                text += Decimal(std::string(NextText()));
                return;
            case 'f':
                text += quantity.name;
                return;
            case 'g':
                text += quantity.afterDe;
                return;
            case 'u':
                text += quantity.unit;
                return;
        }
    }

private:
    // A number already written, or a frequency's name made of them.
    std::string Decimal(std::string number) const {
        // Replaces every point, not just the first, since a frequency's name may hold several
        // numbers. That suits numbers only: in a file name or a quotation it would damage the
        // text, which is why {q} and {w} do not pass through here.
        if (french_) {
            for (char& c : number) {
                c = c == '.' ? ',' : c;
            }
        }
        return number;
    }
    double NextNumber() {
        // A template that asks for more numbers than the problem has gets 0 instead of reading
        // beyond the list, so a missing value shows up as a 0 in the message.
        return numbers_ < problem_.numbers.size() ? problem_.numbers[numbers_++] : 0.0;
    }
    std::uint64_t NextCount() {
        // The count is remembered for a following {p}. Past the end it is 0, which leaves the noun
        // singular.
        lastCount_ = counts_ < problem_.counts.size() ? problem_.counts[counts_++] : 0;
        return lastCount_;
    }
    std::string_view NextText() {
        // Returns a view into the problem's own strings, valid as long as the problem is; past the
        // end it is empty and the marker writes nothing.
        return texts_ < problem_.texts.size() ? std::string_view(problem_.texts[texts_++])
                                              : std::string_view();
    }

    // A reference, not a copy: the views given by NextText() depend on the same object.
    const Problem& problem_;
    bool french_;
    std::size_t numbers_ = 0;
    // Index of the next count, 1 from the start when the line number is skipped. If the list is
    // empty that start is still harmless, because NextCount() compares it with the size first.
    std::size_t counts_;
    std::size_t texts_ = 0;
    // Zero until a count is drawn, so a {p} placed before any count writes nothing.
    std::uint64_t lastCount_ = 0;
};

// For these two quantities the first count is the fault's line, and the counts of the wording
// itself come after it. For the others the counts belong to the wording from the first one on.
bool IsInAFile(const Problem& problem) {
    return problem.quantity == Quantity::FileLine || problem.quantity == Quantity::MeasurementFile;
}

std::uint64_t LineOf(const Problem& problem) {
    // Gives 0 both for a problem outside a file and for a file fault without a line. The test for
    // an empty list must come before front(), which is undefined on an empty vector.
    return IsInAFile(problem) && !problem.counts.empty() ? problem.counts.front() : 0;
}

// Where in a file the fault stands, before its own words; line 0 names no line.
std::string_view Place(const Problem& problem) {
    const bool atALine = LineOf(problem) > 0;
    if (problem.quantity == Quantity::MeasurementFile) {
        return atALine ? "le fichier de mesure {q}, ligne {c} : " : "le fichier de mesure {q} : ";
    }
    return problem.quantity == Quantity::FileLine && atALine ? "ligne {c} : " : "";
}

// Joins the place and the words before anything is filled in, so a single Filling can run through
// both and its cursors carry on from one to the other.
std::string Template(const Problem& problem) {
    return std::string(Place(problem)) + std::string(Words(problem.issue));
}

// Renders a problem in one pass over its template. Inserted values go straight to the result and
// are not scanned again, so a file name or a quotation that contains "{n}" appears as it is and
// draws no value.
std::string Filled(const Problem& problem, bool french) {
    const std::string words = Template(problem);
    // A whole file's fault skips its line 0.
    const bool skipsItsLine = IsInAFile(problem) && LineOf(problem) == 0;
    // When the line is 0, Place() leaves its {c} out, so nothing would draw that first count.
    // Without the skip, the wording's first {c} would show the 0 and its later counts would all be
    // shifted by one.
    Filling filling(problem, french, skipsItsLine ? 1 : 0);
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // A marker is exactly one byte between braces, and the bound on i + 2 is checked before
        // that byte is read. A brace that doesn't fit the form is copied as plain text. Going byte
        // by byte is fine for the accents, as no byte of a multibyte UTF-8 character equals a
        // brace.
        if (words[i] == '{' && i + 2 < words.size() && words[i + 2] == '}') {
            filling.Append(text, words[i + 1]);
            // Steps over the letter and the closing brace but for one, which the loop's own
            // increment takes: a marker at 5 to 7 leaves i at 7, then 8.
            i += 2;
        } else {
            text += words[i];
        }
    }
    return text;
}

// The first letter as a capital, an accented one too.
void Capitalise(std::string& text) {
    // In UTF-8 these letters take two bytes, so they are matched and replaced as prefixes, not as
    // a char. They are the accented letters with which wordings begin, as in "à {n} kHz" or
    // "écrivez"; a wording that begins with another one needs its pair added here.
    constexpr std::string_view kAccented[][2] = {{"à", "À"}, {"é", "É"}};
    // The range is compared directly, so the result doesn't depend on the locale. An empty text, a
    // digit, a bracket or a capital goes through unchanged.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        return;
    }
    for (const auto& [small, capital] : kAccented) {
        if (text.starts_with(small)) {
            text.replace(0, small.size(), capital);
            return;
        }
    }
}

}  // namespace

// The form to set within a longer message: numbers with a decimal point, no capital and no full
// stop added.
std::string ProblemClause(const Problem& problem) {
    return Filled(problem, false);
}

// The form to show by itself: decimals with a comma, a capital where the opening is prose, and one
// full stop at the end.
std::string ProblemSentence(const Problem& problem) {
    std::string text = Filled(problem, true);
    // A program's name, or a text as its author wrote it, keeps its case.
    const std::string words = Template(problem);
    // The template is tested, not the filled text, because once filled nothing tells a quoted text
    // from the wording's own words. "abc n'est pas un nombre" thus keeps its small a, while "la
    // bande" or any other opening in prose gets its capital.
    if (!words.starts_with("nec2c") && !words.starts_with("{q}") && !words.starts_with("{e}")) {
        Capitalise(text);
    }
    // Checked on the filled text, since the last words may come from a value that already ends
    // with a full stop.
    if (!text.ends_with('.')) {
        text += '.';
    }
    return text;
}

}  // namespace levy
