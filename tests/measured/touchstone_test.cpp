// SPDX-License-Identifier: GPL-3.0-or-later
#include "measured/touchstone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "feedline/line_presets.h"
#include "measured/de_embedding.h"
#include "measured/reflection_span.h"
#include "measured/touchstone_file.h"
#include "tests/measured/touchstone_fixture.h"

namespace levy {
namespace {

using namespace std::string_literals;

// Records an unexpected refusal with its message and hands back an empty Measurement, so a caller
// has to check the number of points before indexing them.
Measurement MeasurementOf(const TouchstoneReading& reading) {
    if (const auto* problem = std::get_if<TouchstoneProblem>(&reading)) {
        ADD_FAILURE() << problem->Message();
        return {};
    }
    return std::get<Measurement>(reading);
}

// A file that reads without fault yields a fixed text that matches no expected message, so a
// missing refusal appears as an ordinary mismatch showing both strings.
std::string ProblemOf(const TouchstoneReading& reading) {
    const auto* problem = std::get_if<TouchstoneProblem>(&reading);
    return problem == nullptr ? "(lu sans problème)" : problem->Message();
}

// Frequencies must rise, since the reader refuses a file whose points are out of order. The third
// point lies far from both references, where S11 is near 1 and the digits written weigh most.
const std::vector<fixture::KnownPoint> kFeedPoints{{3.5e6, {48.0, -35.0}},
                                                   {3.65e6, {55.0, 24.0}},
                                                   {7.1e6, {2400.0, 900.0}},
                                                   {14.15e6, {95.0, -6.0}}};

// Every form written, read back and taken through the line again, gives the feed point
// back within what nine written digits leave.
TEST(TouchstoneReader, ReadsBackEveryFormThroughTheLine) {
    using fixture::Form;
    using fixture::Unit;
    const LineConstants line = ConstantsOf(LineKind::Ladder);
    // The nested loops cover each combination: 3 formats, 4 units, 2 references, 2 versions, 2
    // port counts and 2 lengths make 192 files.
    for (const Form form : {Form::RealImaginary, Form::MagnitudeAngle, Form::Decibel}) {
        for (const Unit unit : {Unit::Hz, Unit::KHz, Unit::MHz, Unit::GHz}) {
            for (const double reference : {50.0, 75.0}) {
                for (const bool versionTwo : {false, true}) {
                    for (const int ports : {1, 2}) {
                        for (const double length : {0.0, 20.0}) {
                            const fixture::FileForm file{form, unit, reference, versionTwo, ports};
                            const std::string text =
                                fixture::TouchstoneText(file, kFeedPoints, line, 0.92, length);
                            // Puts the whole generated file into the output of a failing check,
                            // which tells the combination without further labels.
                            SCOPED_TRACE(text);
                            const Measurement read = MeasurementOf(ReadTouchstone(text, ports));
                            // Fatal, because the loop below indexes read.points by the positions
                            // in kFeedPoints.
                            ASSERT_EQ(read.points.size(), kFeedPoints.size());
                            EXPECT_EQ(read.referenceOhms, reference);
                            for (std::size_t i = 0; i < kFeedPoints.size(); ++i) {
                                const double hz = kFeedPoints[i].hz;
                                // One part in 1e9 is the grain of nine significant digits, about
                                // 0.014 Hz at 14.15 MHz. The product with the unit may also round.
                                EXPECT_NEAR(read.points[i].hz, hz, hz * 1e-9);
                                // The line, factor, reference and length are those the text was
                                // made with, so what remains is the error of writing and reading.
                                const std::optional<Impedance> back =
                                    FeedPointBehind(read.points[i].reflection, reference,
                                                    LineAt(line, 0.92, hz / 1e6), length);
                                ASSERT_TRUE(back.has_value());
                                // Looser than the digits themselves, because turning S11 into an
                                // impedance divides by 1 - S: near an S11 of 1 a tiny rounding
                                // grows. For 2400 + j900 Ω the limit is about 0.26 Ω.
                                EXPECT_LT(std::abs(*back - kFeedPoints[i].feedPoint),
                                          1e-4 * std::abs(kFeedPoints[i].feedPoint));
                            }
                        }
                    }
                }
            }
        }
    }
}

// Each text holds a single data line; the remaining fields are what it must come to once converted
// to Hz, to a complex S11 and to the reference in force.
struct OptionCase {
    const char* name;
    std::string text;
    double hz;
    std::complex<double> reflection;
    double referenceOhms;
};

TEST(TouchstoneReader, ReadsTheOptionLineWithItsDefaults) {
    const std::complex<double> j(0.0, 1.0);
    // The defaults are GHz, magnitude with angle, and 50 Ω: under a bare "#", "0.00365 0.5 90" is
    // 3.65 MHz with S11 = 0.5j. In decibels, -6.0205999 is a magnitude of 0.5. In the version 2.0
    // case, [Reference] puts its value on the following line and overrides the R 50 of the option
    // line, and text after [End] is ignored.
    const OptionCase kCases[] = {
        {"analyser's own form", "# HZ S RI R 50\n3650000 0.5 -0.25\n", 3.65e6, {0.5, -0.25}, 50},
        {"every default", "#\n0.00365 0.5 90\n", 3.65e6, 0.5 * j, 50},
        {"no option line", "0.00365 0.5 180\n", 3.65e6, {-0.5, 0.0}, 50},
        {"any case, any order", "# r 75 db mHz\n3.65 -6.0205999 0\n", 3.65e6, {0.5, 0.0}, 75},
        {"hash against its words", "#KHZ RI\n3650 0 0.5\n", 3.65e6, 0.5 * j, 50},
        {"comments, blanks, CR LF, plus signs",
         "! shack end\r\n\t# MHz S MA R 50 ! options\r\n\r\n 3.65\t+0.5   -90 ! here\r\n", 3.65e6,
         -0.5 * j, 50},
        {"byte order mark", "\xEF\xBB\xBF# GHz S RI R 50\n1 0 0\n", 1e9, {0.0, 0.0}, 50},
        {"version 2.0 reference wins",
         "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Reference]\n 75\n"
         "[Number of Frequencies] 1\n[Begin Information]\nanything\n[End Information]\n"
         "[Network Data]\n3.65 0.1 0.2\n[End]\nafter the end\n",
         3.65e6,
         {0.1, 0.2},
         75},
    };
    for (const OptionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Measurement read = MeasurementOf(ReadTouchstone(c.text, 1));
        ASSERT_EQ(read.points.size(), 1u);
        EXPECT_NEAR(read.points[0].hz, c.hz, c.hz * 1e-12);
        // The tolerance is absolute and takes in the rounded decibel value as well as the sine and
        // cosine of the angles.
        EXPECT_LT(std::abs(read.points[0].reflection - c.reflection), 1e-8);
        EXPECT_EQ(read.referenceOhms, c.referenceOhms);
    }
}

TEST(TouchstoneReader, TakesS11OfATwoPortFileAndPassesItsNoiseBy) {
    // A two-port line has nine values: the frequency and four pairs, S11 first. The last line has
    // five and falls back from 3.6 to 3.5 MHz, which marks the start of the noise data; read as
    // network data it would be refused as truncated or out of order.
    const std::string twoPort =
        "# MHz S RI R 50\n"
        "3.5 0.1 0.2 0.9 0 0.9 0 0.3 0.3\n"
        "3.6 0.2 0.3 0.9 0 0.9 0 0.3 0.3\n"
        "3.5 1.2 0.5 50 0.3\n";  // noise parameters, from a frequency not above the last
    const Measurement read = MeasurementOf(ReadTouchstone(twoPort, 2));
    ASSERT_EQ(read.points.size(), 2u);
    // Exact equality is possible because real and imaginary parts are taken as written, with no
    // conversion from an angle.
    EXPECT_EQ(read.points[1].reflection, std::complex<double>(0.2, 0.3));
    // Without a name, the first data line tells the ports.
    EXPECT_EQ(MeasurementOf(ReadTouchstone(twoPort, 0)).points.size(), 2u);
    // A lower matrix leaves out one of the two transfer parameters, so a point has seven values
    // instead of nine. The reader has to expect that count, then stop at [Noise Data] instead of
    // taking its line for a second frequency.
    const std::string lower =
        "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
        "[Number of Frequencies] 1\n[Matrix Format] Lower\n[Network Data]\n"
        "3.5 0.1 0.2 0.9 0 0.3 0.3\n[Noise Data]\n3.5 1.2 0.5 50 0.3\n[End]\n";
    // Using at(0) makes an empty result throw, which gtest reports, where plain indexing would be
    // undefined. The port count of 0 leaves [Number of Ports] to decide.
    EXPECT_EQ(MeasurementOf(ReadTouchstone(lower, 0)).points.at(0).reflection,
              std::complex<double>(0.1, 0.2));
}

// A text with one fault, and the port count that its file name would have given; 0 leaves the
// count to the data.
struct BadFile {
    const char* name;
    std::string text;
    int ports;
    std::string message;  // the whole message, line included
};

TEST(TouchstoneReader, NamesTheLineAndTheFaultOfEveryBadFile) {
    const std::string v2 = "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n";
    // The limit on |S11| is tested after conversion: 0.8 + j0.8 gives 1.131 and 0.01 dB gives
    // 1.00115, both over 1.0001. Duplicates are found by value, so 3.50 repeats 3.5, yet the
    // message quotes the token as written. The s suffix keeps the text beyond its zero byte, and
    // the literal after \xFF is split so that the following 0 isn't taken into the hexadecimal
    // escape.
    const BadFile kCases[] = {
        {"empty", "", 1, "il est vide"},
        {"blanks only", " \n\t\r\n", 1, "il est vide"},
        {"comments only", "! nothing\n", 1, "il ne contient que des commentaires, aucune mesure"},
        {"options only", "# MHz S RI R 50\n", 1, "il ne contient aucune mesure"},
        {"not text", "# MHz S RI R 50\n3.5 0\x00 0\n"s, 1,
         "ligne 2 : octet 0x00 : ce n'est pas un fichier texte"},
        {"unknown option", "# MHz S RI R 50 XYZ\n", 1,
         "ligne 1 : l'option « XYZ » est inconnue (Hz, kHz, MHz, GHz, S, RI, MA, DB, ou R suivi "
         "de la résistance)"},
        {"other parameter", "# MHz Z RI\n", 1,
         "ligne 1 : seuls les paramètres S sont lus, pas « Z »"},
        {"unit twice", "# MHz kHz\n", 1,
         "ligne 1 : l'unité de fréquence figure deux fois dans la ligne d'options"},
        {"R without value", "# MHz R\n", 1,
         "ligne 1 : « R » n'est pas suivi de la résistance de référence"},
        {"R of 0", "# MHz R 0\n", 1,
         "ligne 1 : la résistance de référence « 0 » doit être plus grande que 0"},
        {"second option line", "# MHz\n# MHz\n", 1,
         "ligne 2 : une seconde ligne d'options « # … » : une seule est admise"},
        {"options after data", "3.5 0 0\n# MHz\n", 1,
         "ligne 2 : la ligne d'options « # … » doit précéder les données"},
        {"truncated line", "# MHz S RI\n3.5 0.1 0.2\n3.6 0.1\n", 1,
         "ligne 3 : ligne tronquée : 2 valeurs sur les 3 attendues"},
        {"missing frequency", "# MHz S RI\n3.5 0.1 0.2\n0.1 0.2\n", 1,
         "ligne 3 : ligne tronquée : 2 valeurs sur les 3 attendues"},
        {"too many values", "# MHz S RI\n3.5 0.1 0.2 0.3\n", 1,
         "ligne 2 : 4 valeurs là où 3 sont attendues"},
        {"duplicated frequency", "# MHz S RI\n3.5 0 0\n3.50 0 0\n", 1,
         "ligne 3 : la fréquence « 3.50 » figure deux fois"},
        {"out of order", "# MHz S RI\n3.6 0 0\n3.5 0 0\n", 1,
         "ligne 3 : la fréquence « 3.5 » suit une fréquence plus haute : les fréquences doivent "
         "croître"},
        {"negative frequency", "# MHz S RI\n-3.5 0 0\n", 1,
         "ligne 2 : la fréquence « -3.5 » est négative"},
        {"frequency beyond doubles", "# GHz S RI\n1e300 0 0\n", 1,
         "ligne 2 : la fréquence « 1e300 » est trop grande"},
        {"NaN", "# MHz S RI\n3.5 nan 0\n", 1, "ligne 2 : « nan » n'est pas une valeur finie"},
        {"infinity", "# MHz S RI\n3.5 0 -inf\n", 1,
         "ligne 2 : « -inf » n'est pas une valeur finie"},
        {"out of range", "# MHz S RI\n3.5 1e999 0\n", 1,
         "ligne 2 : « 1e999 » est hors des nombres que le programme peut lire"},
        {"not a number", "# MHz S RI\n3.5 0,5 0\n", 1, "ligne 2 : « 0,5 » n'est pas un nombre"},
        {"hex is no number", "# MHz S RI\n0x10 0 0\n", 1, "ligne 2 : « 0x10 » n'est pas un nombre"},
        {"|S11| above 1.0001", "# MHz S MA\n3.5 1.0002 0\n", 1,
         "ligne 2 : |S11| = 1.0002 dépasse 1.0001 : une antenne ne renvoie pas plus qu'elle ne "
         "reçoit"},
        {"|S11| above 1 in RI", "# MHz S RI\n3.5 0.8 0.8\n", 1,
         "ligne 2 : |S11| = 1.13137084989848 dépasse 1.0001 : une antenne ne renvoie pas plus "
         "qu'elle ne reçoit"},
        {"|S11| above 1 in dB", "# MHz S DB\n3.5 0.01 0\n", 1,
         "ligne 2 : |S11| = 1.00115195553817 dépasse 1.0001 : une antenne ne renvoie pas plus "
         "qu'elle ne reçoit"},
        {"negative magnitude", "# MHz S MA\n3.5 -0.5 0\n", 1,
         "ligne 2 : le module « -0.5 » de S11 est négatif"},
        {"three ports", "# MHz S RI\n3.5 0 0\n", 3,
         "ligne 2 : le fichier a 3 ports : seuls les fichiers à 1 ou 2 ports sont lus"},
        {"a data line of no port count", "# MHz S RI\n3.5 0 0 0 0\n", 0,
         "ligne 2 : 5 valeurs là où 3 sont attendues"},
        {"a keyword in version 1", "# MHz\n[Number of Ports] 1\n", 1,
         "ligne 2 : le mot-clé « [Number of Ports] » n'existe qu'en version 2.0, que "
         "« [Version] 2.0 » doit alors ouvrir le fichier"},
        {"version not first", "# MHz\n[Version] 2.0\n", 1,
         "ligne 2 : [Version] doit ouvrir le fichier"},
        {"version 3", "[Version] 3.0\n", 1,
         "ligne 1 : la version « 3.0 » n'est pas lue : seules les versions 1.x et 2.0 le sont"},
        {"unknown keyword", v2 + "[Colour] red\n", 1, "ligne 4 : le mot-clé [colour] est inconnu"},
        {"keyword without bracket", v2 + "[Number of Frequencies 3\n", 1,
         "ligne 4 : le mot-clé « [Number of Frequencies 3 » n'a pas de « ] »"},
        {"keyword twice", v2 + "[Number of Ports] 1\n", 1,
         "ligne 4 : le mot-clé [number of ports] figure deux fois"},
        {"no frequency count", v2 + "[Network Data]\n", 1,
         "ligne 4 : [Number of Frequencies] manque avant [Network Data]"},
        {"fewer frequencies than announced",
         v2 + "[Number of Frequencies] 2\n[Network Data]\n3.5 0 0\n[End]\n", 1,
         "ligne 4 : [Number of Frequencies] annonce 2 fréquences, le fichier en contient 1"},
        {"no end", v2 + "[Number of Frequencies] 1\n[Network Data]\n3.5 0 0\n", 1,
         "il s'arrête avant [End] : il semble tronqué"},
        {"data before network data", v2 + "3.5 0 0\n", 1,
         "ligne 4 : des valeurs hors de la section [Network Data]"},
        {"reference short", v2 + "[Reference]\n", 1, "ligne 4 : [Reference] attend 1 valeur(s)"},
        {"information not closed", v2 + "[Begin Information]\n", 1,
         "[Begin Information] n'est pas fermé par [End Information]"},
        {"mixed mode", v2 + "[Mixed-Mode Order] D2,1\n", 1,
         "ligne 4 : les paramètres en mode mixte ne sont pas lus"},
        {"a byte of no character quoted",
         "# MHz S RI\n3.5 \xFF"
         "0 0\n",
         1, "ligne 2 : « \\xFF0 » n'est pas un nombre"},
    };
    for (const BadFile& c : kCases) {
        SCOPED_TRACE(c.name);
        // Compares the full text, so the line number, the quoted token and the wording are all
        // held. Faults of the file as a whole, such as an empty one, carry no line number.
        EXPECT_EQ(ProblemOf(ReadTouchstone(c.text, c.ports)), c.message);
    }
}

// The reader hands back which fault, where, and the file's tokens as they are quoted; the
// words are the problems' own.
TEST(TouchstoneReader, HandsBackItsFaultsAsData) {
    const std::pair<std::string, Problem> kCases[] = {
        {"# MHz S RI\n3.5 0.1 0.2\n3.6 0.1\n",
         {Issue::DataLineTruncated, Quantity::FileLine, {}, {3, 2, 3}}},
        {"[Version] 2.0\n[Number of Ports] 1.5\n",
         {Issue::CountNotWhole, Quantity::FileLine, {}, {2}, {"[number of ports]", "« 1.5 »"}}},
        {"", {Issue::FileEmpty, Quantity::FileLine, {}, {0}}},
    };
    for (const auto& [text, fault] : kCases) {
        // Kept in a variable because get_if returns a pointer into it, which a temporary would
        // leave dangling.
        const TouchstoneReading reading = ReadTouchstone(text, 1);
        const auto* problem = std::get_if<TouchstoneProblem>(&reading);
        ASSERT_NE(problem, nullptr) << text;
        EXPECT_EQ(problem->fault, fault) << text;
    }
}

TEST(TouchstoneReader, RefusesMoreThanAMillionPoints) {
    std::string text = "# HZ S RI R 50\n";
    // Twelve bytes is the longest line, "1000001 0 0" with its line break. Most lines are shorter,
    // and that slack holds the option line, so the text grows without reallocating.
    text.reserve(kMostMeasuredPoints * 12);
    // Counting in Hz from 1 gives rising frequencies without repeats, so the number of points is
    // the one thing to refuse. The loop goes one past the limit.
    for (std::size_t i = 1; i <= kMostMeasuredPoints + 1; ++i) {
        text += std::to_string(i) + " 0 0\n";
    }
    EXPECT_EQ(ProblemOf(ReadTouchstone(text, 1)),
              "ligne 1000002 : plus de 1 000 000 de points : ce n'est pas la mesure d'une antenne");
    // Cuts the text at the start of its last line, leaving exactly the permitted number of points:
    // the limit itself must still be accepted.
    text.resize(text.rfind("1000001 "));
    EXPECT_EQ(MeasurementOf(ReadTouchstone(text, 1)).points.size(), kMostMeasuredPoints);
}

TEST(TouchstoneReader, TellsThePortsFromTheName) {
    // The extension counts in either case and may have several digits: .s12p gives 12 here, and
    // refusing it is left to the reader. A name without a dot, or without a number between s and
    // p, gives 0, on which the reader goes by the content.
    const std::pair<const char*, int> kNames[] = {
        {"antenne.s1p", 1}, {"ANTENNE.S2P", 2}, {"a.s12p", 12}, {"a.txt", 0},
        {"s1p", 0},         {"a.sp", 0},        {"a.sxp", 0}};
    for (const auto& [name, ports] : kNames) {
        EXPECT_EQ(PortsOfFileName(name), ports) << name;
    }
}

TEST(MeasuredSpan, InterpolatesReflectionWithinTheSpanOnly) {
    // The points are unevenly spaced, 100 kHz and then 200 kHz apart, so interpolation that went
    // by index instead of frequency would be caught.
    Measurement m;
    m.points = {{3.5e6, {0.2, -0.4}}, {3.6e6, {0.4, 0.0}}, {3.8e6, {-0.2, 0.6}}};
    const auto at = [&m](double hz) { return ReflectionAt(m, hz); };
    EXPECT_EQ(at(3.6e6), std::complex<double>(0.4, 0.0));
    // Halfway between the first two points, real and imaginary parts are each the mean: 0.3 and
    // -0.2.
    EXPECT_LT(std::abs(*at(3.55e6) - std::complex<double>(0.3, -0.2)), 1e-15);
    // 3.75 MHz is three quarters of the way from 3.6 to 3.8 MHz, so the real part is 0.4 - 0.75 ×
    // 0.6 = -0.05 and the imaginary part 0.75 × 0.6 = 0.45.
    EXPECT_LT(std::abs(*at(3.75e6) - std::complex<double>(-0.05, 0.45)), 1e-15);
    // The ends, as another unit's product rounds them, are the ends.
    EXPECT_EQ(at(3.65 * 1e6 * (1.0 - 1e-13) / 3.65 * 3.8), std::complex<double>(-0.2, 0.6));
    // A relative shortfall of 1e-12, a few millionths of a hertz, still counts as the end point
    // and returns its value unchanged.
    EXPECT_EQ(at(3.5e6 * (1.0 - 1e-12)), std::complex<double>(0.2, -0.4));
    // The allowance at the ends covers rounding and no more: 100 Hz beyond either end already
    // gives no value, as do zero and negative frequencies.
    for (const double outside : {3.4999e6, 3.8001e6, 0.0, -1.0}) {
        EXPECT_FALSE(at(outside).has_value()) << outside;
    }
    EXPECT_EQ(SpanText(m), "3500 à 3800 kHz");
}

TEST(TouchstoneFile, ReadsAFileAndNamesWhatStopsIt) {
    // The process number in the folder's name keeps test runs that go on at the same time from
    // deleting each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("levyline-measured-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "antenne.S1P";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read on the next line.
    std::ofstream(file) << "# MHz S RI R 50\n3.65 0.1 0.2\n";
    EXPECT_EQ(MeasurementOf(ReadTouchstoneFile(file.string())).points.size(), 1u);
    // The message is built while the reading is still alive, since problem points into it; what
    // leaves the lambda is a string of its own.
    const auto messageOf = [](const std::string& path) {
        const TouchstoneReading reading = ReadTouchstoneFile(path);
        const auto* problem = std::get_if<TouchstoneProblem>(&reading);
        return problem == nullptr ? "(lu sans problème)" : MeasurementFileMessage(path, *problem);
    };
    // Lies in the folder just made but is never created, so the missing file is the cause and not
    // a missing folder.
    const std::string absent = (folder / "absent.s1p").string();
    EXPECT_EQ(messageOf(absent), "le fichier de mesure « " + absent + " » : il n'existe pas");
    EXPECT_EQ(messageOf(folder.string()),
              "le fichier de mesure « " + folder.string() + " » : c'est un dossier");
    // It exists and can be opened, but it is a device: the file's type is judged, not just whether
    // it is there.
    EXPECT_EQ(messageOf("/dev/null"),
              "le fichier de mesure « /dev/null » : ce n'est pas un fichier ordinaire");
    // The byte 0xFF can't occur in UTF-8, so the message has to show it as \xFF to remain valid
    // text, while the file is still opened under its raw name.
    const std::filesystem::path bad = folder / "mauvais\xff.s1p";
    std::ofstream(bad) << "# MHz S RI R 50\n3.65 0.1\n";
    // When the fault has a line, the number follows the file's name after a comma; faults of the
    // file as a whole go straight to the colon.
    EXPECT_EQ(messageOf(bad.string()), "le fichier de mesure « " + folder.string() +
                                           "/mauvais\\xFF.s1p », ligne 2 : ligne tronquée : 2 "
                                           "valeurs sur les 3 attendues");
    // The EXPECT checks above don't end the test when they fail, so the folder is removed after a
    // failed comparison too.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace levy
