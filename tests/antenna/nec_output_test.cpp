// SPDX-License-Identifier: GPL-3.0-or-later
// Reading nec2c's output, made by nec2c itself, and what must not pass for a result.
#include "antenna/nec_output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "antenna/antenna_error.h"

namespace levy::test {
namespace {

std::string Fixture(const std::string& name) {
    std::ifstream file(std::string(LEVYLINE_ANTENNA_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const std::vector<double> kTwo{14000.0, 14350.0};

// 14350 kHz is printed 1.4350E+01 MHz, too short a text to tell 14350 from 14349.5: the
// order tells them.
TEST(NecOutput, ImpedancesInTheOrderOfTheFrequencies) {
    const auto impedances = ReadFeedImpedances(Fixture("doublet_two_frequencies.out"), kTwo);
    ASSERT_EQ(impedances.size(), 2u);
    EXPECT_EQ(impedances[0], std::complex<double>(65.052, -64.783));
    EXPECT_EQ(impedances[1], std::complex<double>(68.274, -29.524));
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The fixture's first block only.
std::string FirstBlockOnly(const std::string& text) {
    const std::size_t second =
        text.find("ANTENNA INPUT PARAMETERS", text.find("ANTENNA INPUT") + 1);
    return text.substr(0, second);
}

struct BadOutput {
    std::string output;
    std::string message;
};

TEST(NecOutput, RefusesAnythingButOneFiniteImpedancePerFrequency) {
    const std::string good = Fixture("doublet_two_frequencies.out");
    const std::string row =
        "    1    11  1.0000E+00  0.0000E+00  7.7181E-03  7.6861E-03  6.5052E+01 -6.4783E+01"
        "  7.7181E-03  7.6861E-03  3.8590E-03\n";
    const BadOutput cases[] = {
        {"", "nec2c a donné 0 impédance d'entrée pour 2 fréquences"},
        {FirstBlockOnly(good), "nec2c a donné 1 impédance d'entrée pour 2 fréquences"},
        {good + FirstBlockOnly(good).substr(good.find("ANTENNA INPUT") - 30),
         "nec2c a donné 3 impédances d'entrée pour 2 fréquences"},
        {Replaced(good, "6.5052E+01 -6.4783E+01", "nan -6.4783E+01"),
         "nec2c a donné une impédance qui n'est pas un nombre fini pour 14000 kHz"},
        {Replaced(good, "6.8274E+01 -2.9524E+01", "6.8274E+01 -inf"),
         "nec2c a donné une impédance qui n'est pas un nombre fini pour 14350 kHz"},
        {Replaced(good, "6.5052E+01 -6.4783E+01", "6.5O52E+01 -6.4783E+01"),
         "nec2c a donné une impédance illisible pour 14000 kHz : « 6.5O52E+01 -6.4783E+01 »"},
        {Replaced(good, "6.5052E+01 -6.4783E+01", "-6.5052E+01 -6.4783E+01"),
         "nec2c a donné une résistance négative ou nulle pour 14000 kHz : le modèle de "
         "l'antenne n'est pas physique"},
        {Replaced(good, "6.8274E+01 -2.9524E+01", "6.8274E+01 -1.0000E+300"),
         "nec2c a donné pour 14350 kHz une impédance de plus de 1e+15 Ω, qu'aucune antenne n'a"},
        {Replaced(good, row, row + row),
         "nec2c a donné 2 lignes d'impédance d'entrée au lieu d'une pour 14000 kHz"},
        {Replaced(good, row, ""),
         "nec2c a donné 0 ligne d'impédance d'entrée au lieu d'une pour 14000 kHz"},
        {Replaced(good, row, "    1    11  1.0000E+00  0.0000E+00  7.7181E-03  7.6861E-03\n"),
         "nec2c a donné une ligne d'impédance d'entrée incomplète pour 14000 kHz"},
    };
    for (const BadOutput& bad : cases) {
        try {
            ReadFeedImpedances(bad.output, kTwo);
            ADD_FAILURE() << "accepted: " << bad.message;
        } catch (const NecFailure& error) {
            EXPECT_EQ(error.what(), bad.message);
        }
    }
}

}  // namespace
}  // namespace levy::test
