// SPDX-License-Identifier: GPL-3.0-or-later
// What a hostile file tried on the reader: lines far too long, old Macintosh line ends, numbers
// out of the arithmetic's reach, a system file of no size, and points too far apart to
// interpolate between. Each is read, or refused naming its own fault.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <variant>

#include "measured/reflection_span.h"
#include "measured/touchstone.h"
#include "measured/touchstone_file.h"

namespace levy {
namespace {

using namespace std::string_literals;

std::string ProblemOf(const TouchstoneReading& reading) {
    const auto* problem = std::get_if<TouchstoneProblem>(&reading);
    return problem == nullptr ? "(lu sans problème)" : problem->Message();
}

Measurement MeasurementOf(const TouchstoneReading& reading) {
    if (const auto* problem = std::get_if<TouchstoneProblem>(&reading)) {
        ADD_FAILURE() << problem->Message();
        return {};
    }
    return std::get<Measurement>(reading);
}

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct FileCase {
    const char* name;
    std::string text;
    std::string message;
};

// A line of millions of tokens is walked, never held: its first token past what the format
// takes stops it, or its values are counted for the message.
TEST(TouchstoneLimits, ALongLineIsRefusedByItsFirstFaultOrCounted) {
    const std::string v2 = "[Version] 2.0\n[Number of Ports] 1\n";
    const FileCase kCases[] = {
        {"a data line of two million values", "# MHz S RI\n7.0" + Repeated(" 0", 2'000'000) + "\n",
         "ligne 2 : 2000001 valeurs là où 3 sont attendues"},
        {"an option line of two million S", "#" + Repeated(" S", 2'000'000) + "\n7.0 0 0\n",
         "ligne 1 : le paramètre figure deux fois dans la ligne d'options"},
        {"an option of a million letters", "# " + Repeated("x", 1'000'000) + "\n",
         "ligne 1 : l'option « " + Repeated("x", 40) +
             "… » est inconnue (Hz, kHz, MHz, GHz, S, RI, MA, DB, ou R suivi de la résistance)"},
        {"an option that begins as one", "# MHzz\n",
         "ligne 1 : l'option « MHzz » est inconnue (Hz, kHz, MHz, GHz, S, RI, MA, DB, ou R suivi "
         "de la résistance)"},
        {"a keyword of a million letters", v2 + "[" + Repeated("a", 1'000'000) + "] 1\n",
         "ligne 3 : le mot-clé « [" + Repeated("a", 39) + "… » est inconnu"},
        {"a reference of two million values", v2 + "[Reference]" + Repeated(" 50", 2'000'000),
         "ligne 3 : [Reference] a une valeur de trop : « 50 »"},
    };
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProblemOf(ReadTouchstone(c.text, 1)), c.message);
    }
    // Within [Begin Information], a long text in brackets is text.
    const std::string informed =
        v2 + "# MHz S RI\n[Number of Frequencies] 1\n[Begin Information]\n[" +
        Repeated("a", 1'000'000) + "]\n[End Information]\n[Network Data]\n7.0 0.1 0.2\n[End]\n";
    EXPECT_EQ(MeasurementOf(ReadTouchstone(informed, 1)).points.size(), 1u);
    // Blanks cost nothing either: a line of a million of them between its values reads.
    const Measurement spaced = MeasurementOf(
        ReadTouchstone("# MHz S RI\n7.0" + Repeated(" ", 1'000'000) + "0.1 0.2\n", 1));
    ASSERT_EQ(spaced.points.size(), 1u);
    EXPECT_EQ(spaced.points[0].reflection, std::complex<double>(0.1, 0.2));
}

// A CR alone ends a line as LF and CR LF do, in the lines' count too.
TEST(TouchstoneLimits, ACarriageReturnAloneEndsALine) {
    const Measurement expected =
        MeasurementOf(ReadTouchstone("# MHz S RI R 75\n7.0 0.1 0.2\n7.1 0.3 0.4\n", 1));
    for (const char* end : {"\r", "\r\n", "\n"}) {
        const std::string text =
            "! old\r\n# MHz S RI R 75"s + end + "7.0 0.1 0.2" + end + end + "7.1 0.3 0.4" + end;
        const Measurement read = MeasurementOf(ReadTouchstone(text, 1));
        EXPECT_EQ(read.points, expected.points) << int(end[1]);
        EXPECT_EQ(read.referenceOhms, 75.0);
    }
    const FileCase kCases[] = {
        {"a truncated line", "# MHz S RI\r7.0 0.1 0.2\r7.1 0.1\r",
         "ligne 3 : ligne tronquée : 2 valeurs sur les 3 attendues"},
        {"mixed ends", "# MHz S RI\r\n7.0 0 0\r7.1 0 0\n\r7.2 x 0",
         "ligne 5 : « x » n'est pas un nombre"},
        {"a byte of no text", "# MHz S RI\r7.0 0\x01 0\r",
         "ligne 2 : octet 0x01 : ce n'est pas un "
         "fichier texte"},
    };
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProblemOf(ReadTouchstone(c.text, 1)), c.message);
    }
}

// A reference resistance that would carry the feed point beyond a double is the file's fault.
TEST(TouchstoneLimits, AReferenceResistanceOutOfReachIsTheFiles) {
    const FileCase kCases[] = {
        {"R 1e300 in RI", "# MHz S RI R 1e300\n7.0 0.1 0.2\n",
         "ligne 1 : la résistance de référence « 1e300 » doit être de 0.001 à 1000000 Ω"},
        {"R 1e300 in MA", "# MHz S MA R 1e300\n7.0 0.1 20\n",
         "ligne 1 : la résistance de référence « 1e300 » doit être de 0.001 à 1000000 Ω"},
        {"R 1e300 in DB", "# MHz S DB R 1e300\n7.0 -3 20\n",
         "ligne 1 : la résistance de référence « 1e300 » doit être de 0.001 à 1000000 Ω"},
        {"R 1e-300", "# MHz S RI R 1e-300\n7.0 0.1 0.2\n",
         "ligne 1 : la résistance de référence « 1e-300 » doit être de 0.001 à 1000000 Ω"},
        {"[Reference] 1e300", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Reference] 1e300\n",
         "ligne 4 : la résistance de référence « 1e300 » doit être de 0.001 à 1000000 Ω"},
    };
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProblemOf(ReadTouchstone(c.text, 1)), c.message);
    }
    for (const char* ohms : {"0.001", "1e6"}) {
        EXPECT_EQ(MeasurementOf(ReadTouchstone("# MHz S RI R "s + ohms + "\n7.0 0.1 0.2\n", 1))
                      .referenceOhms,
                  std::stod(ohms));
    }
    const Problem sentence{Issue::ReferenceOutOfSpan,
                           Quantity::FileLine,
                           {kSmallestReferenceOhms, kLargestReferenceOhms},
                           {1},
                           {"« 1e300 »"}};
    EXPECT_EQ(ProblemSentence(sentence),
              "Ligne 1 : la résistance de référence « 1e300 » doit être de 0,001 à 1000000 Ω.");
}

// An angle no analyser writes, and a magnitude beyond a double, are named as such rather than
// as |S11| = -nan or inf.
TEST(TouchstoneLimits, AnAngleOrAMagnitudeOutOfReachIsNamed) {
    const FileCase kCases[] = {
        {"MA angle 1e308", "# MHz S MA\n7.0 0.5 1e308\n",
         "ligne 2 : l'angle « 1e308 » de S11 dépasse 1000000° en grandeur : ce n'est pas un angle "
         "mesuré"},
        {"DB angle -1e300", "# MHz S DB\n7.0 -3 -1e300\n",
         "ligne 2 : l'angle « -1e300 » de S11 dépasse 1000000° en grandeur : ce n'est pas un "
         "angle mesuré"},
        {"RI beyond a double", "# MHz S RI\n7.0 1.7e308 1.7e308\n",
         "ligne 2 : |S11| de « 1.7e308 1.7e308 » dépasse de loin 1.0001 : une antenne ne renvoie "
         "pas "
         "plus qu'elle ne reçoit"},
        {"DB beyond a double", "# MHz S DB\n7.0 1e300 0\n",
         "ligne 2 : |S11| de « 1e300 0 » dépasse de loin 1.0001 : une antenne ne renvoie pas plus "
         "qu'elle ne reçoit"},
    };
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProblemOf(ReadTouchstone(c.text, 1)), c.message);
    }
    // A phase written unwrapped over whole turns is the same angle.
    const Measurement unwrapped =
        MeasurementOf(ReadTouchstone("# MHz S MA\n7.0 0.5 765\n7.1 0.5 -999675\n", 1));
    const std::complex<double> at45 = std::polar(0.5, std::numbers::pi / 4.0);
    EXPECT_LT(std::abs(unwrapped.points.at(0).reflection - at45), 1e-15);
    EXPECT_LT(std::abs(unwrapped.points.at(1).reflection - at45), 1e-15);
}

// /proc tells a size of 0 for files that hold text: they are read to their end, and what they
// hold is named, not called empty.
TEST(TouchstoneLimits, ASystemFileOfNoSizeIsReadToItsEnd) {
    const std::string path = "/proc/self/status";
    const TouchstoneReading reading = ReadTouchstoneFile(path);
    const auto* problem = std::get_if<TouchstoneProblem>(&reading);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(MeasurementFileMessage(path, *problem),
              "le fichier de mesure « /proc/self/status », ligne 1 : « Name: » n'est pas un "
              "nombre");
}

// /proc/kmsg also tells a size of 0, and a read of it waits for the kernel's next message: the
// reader takes what is there and stops, never waiting. Only root may open it; a reader that
// waited would hang here, so the reading runs aside and a minute is its bound.
TEST(TouchstoneLimits, ASystemFileThatWouldMakeAReadWaitIsNotWaitedFor) {
    const std::string path = "/proc/kmsg";
    if (::access(path.c_str(), R_OK) != 0) {
        GTEST_SKIP() << path << " is not readable here";
    }
    // Left to itself if it hangs, so that the test fails in place of waiting with it.
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> refused = done->get_future();
    std::thread([path, done] {
        done->set_value(std::holds_alternative<TouchstoneProblem>(ReadTouchstoneFile(path)));
    }).detach();
    ASSERT_EQ(refused.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_TRUE(refused.get());
}

Measurement TwoPoints(double belowHz, std::complex<double> below, double aboveHz,
                      std::complex<double> above) {
    Measurement m;
    m.points = {{belowHz, below}, {aboveHz, above}};
    return m;
}

// Points further apart than a tenth of the frequency, or whose reflections differ by more than
// 0.25, are too sparse to interpolate; a measured frequency, or one outside, is not.
TEST(MeasuredSpan, WarnsOfPointsTooFarApartToInterpolate) {
    struct SparseCase {
        const char* name;
        Measurement measurement;
        double hz;
        bool sparse;
    };
    const SparseCase kCases[] = {
        {"1 and 30 MHz, alike", TwoPoints(1e6, {0.3, 0.1}, 30e6, {0.3, 0.1}), 7.1e6, true},
        {"a step past a tenth", TwoPoints(7.0e6, {0.3, 0.1}, 7.72e6, {0.3, 0.1}), 7.1e6, true},
        {"just within a tenth", TwoPoints(7.0e6, {0.3, 0.1}, 7.7e6, {0.3, 0.1}), 7.0e6 + 1.0,
         false},
        {"close, Γ 0.3 apart", TwoPoints(7.09e6, {0.3, 0.0}, 7.11e6, {0.0, 0.0}), 7.1e6, true},
        {"close, Γ 0.25 apart", TwoPoints(7.09e6, {0.25, 0.0}, 7.11e6, {0.0, 0.0}), 7.1e6, false},
        {"at a measured point", TwoPoints(1e6, {0.3, 0.1}, 30e6, {0.3, 0.1}), 30e6, false},
        {"outside", TwoPoints(1e6, {0.3, 0.1}, 30e6, {0.3, 0.1}), 31e6, false},
    };
    for (const SparseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SparseStretchAt(c.measurement, c.hz).has_value(), c.sparse);
    }
    const auto stretch = SparseStretchAt(TwoPoints(1e6, {0.9, 0.1}, 30e6, {0.5, 0.4}), 7.1e6);
    ASSERT_TRUE(stretch.has_value());
    EXPECT_EQ(SparseClause(*stretch),
              "à 7100 kHz, la mesure n'a de points qu'à 1000 et 30000 kHz, trop espacés pour "
              "suivre les résonances de l'antenne (|ΔΓ| = 0.5) : l'impédance y est incertaine");
    const Measurement close = TwoPoints(7.09e6, {0.2, 0.0}, 7.11e6, {-0.1, 0.15});
    EXPECT_EQ(ProblemSentence(SparseProblem(*SparseStretchAt(close, 7.1e6))),
              "À 7100 kHz, la mesure n'a de points qu'à 7090 et 7110 kHz, trop espacés pour "
              "suivre les résonances de l'antenne (|ΔΓ| = 0,34) : l'impédance y est incertaine.");
}

}  // namespace
}  // namespace levy
