// SPDX-License-Identifier: GPL-3.0-or-later
// What the networks' parts bear at a power, against a nodal solve of the whole circuit with
// its 50 Ω source; the ratings as limits of the search, at their edge.
#include "tuner/part_stress.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>

#include "feedline/tuner.h"

namespace levy::test {
namespace {

using Complex = std::complex<double>;

// The parts as a capacitor's and a coil's Q make them, written out here and not taken from
// the library.
Complex Capacitor(double pf, double mhz, double q) {
    const double omega = 2.0 * std::numbers::pi * mhz * 1e6;
    const double x = 1.0 / (omega * pf * 1e-12);
    return Complex(x / q, -x);
}

Complex Coil(double uh, double mhz, double q) {
    const double omega = 2.0 * std::numbers::pi * mhz * 1e6;
    return Complex(omega * uh * 1e-6 / q, omega * uh * 1e-6);
}

// A branch between two nodes of a circuit, node 0 the ground.
struct Branch {
    int from = 0;
    int to = 0;
    Complex impedance;
};

// Node voltages, r.m.s., for a source of 1 V behind 50 Ω at node 1: Y·V = I by Gaussian
// elimination with pivoting; then scaled so that `watts` go into node 1.
template <int N>
std::array<Complex, N + 1> Solve(const std::vector<Branch>& branches, double watts) {
    std::array<std::array<Complex, N + 1>, N> y{};  // the last column is the sources
    const auto add = [&y](int a, int b, Complex admittance) {
        if (a > 0) {
            y[a - 1][a - 1] += admittance;
        }
        if (b > 0) {
            y[b - 1][b - 1] += admittance;
        }
        if (a > 0 && b > 0) {
            y[a - 1][b - 1] -= admittance;
            y[b - 1][a - 1] -= admittance;
        }
    };
    add(1, 0, 1.0 / 50.0);
    y[0][N] = 1.0 / 50.0;
    for (const Branch& branch : branches) {
        add(branch.from, branch.to, 1.0 / branch.impedance);
    }
    for (int col = 0; col < N; ++col) {
        int pivot = col;
        for (int row = col + 1; row < N; ++row) {
            if (std::abs(y[row][col]) > std::abs(y[pivot][col])) {
                pivot = row;
            }
        }
        std::swap(y[col], y[pivot]);
        for (int row = 0; row < N; ++row) {
            if (row != col) {
                const Complex factor = y[row][col] / y[col][col];
                for (int k = col; k <= N; ++k) {
                    y[row][k] -= factor * y[col][k];
                }
            }
        }
    }
    std::array<Complex, N + 1> v{};
    for (int i = 0; i < N; ++i) {
        v[i + 1] = y[i][N] / y[i][i];
    }
    const Complex inputCurrent = (1.0 - v[1]) / 50.0;
    const double power = (v[1] * std::conj(inputCurrent)).real();
    for (Complex& each : v) {
        each *= std::sqrt(watts / power);
    }
    return v;
}

// A branch's peak voltage, peak current and burnt power from its nodes' voltages.
PartStress Across(const Branch& branch, std::span<const Complex> v) {
    const Complex volts = v[branch.from] - v[branch.to];
    const Complex amps = volts / branch.impedance;
    return {std::sqrt(2.0) * std::abs(volts), std::sqrt(2.0) * std::abs(amps),
            (volts * std::conj(amps)).real()};
}

void ExpectClose(const PartStress& got, const PartStress& want, const std::string& what) {
    const double tolerance = 0.02;
    EXPECT_NEAR(got.peakVolts, want.peakVolts, tolerance * want.peakVolts + 1e-9) << what;
    EXPECT_NEAR(got.peakAmps, want.peakAmps, tolerance * want.peakAmps + 1e-9) << what;
    EXPECT_NEAR(got.watts, want.watts, tolerance * want.watts + 1e-9) << what;
}

struct RandomCase {
    double mhz;
    Impedance load;
    double watts;
};

std::vector<RandomCase> RandomCases(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> logR(std::log(2.0), std::log(3000.0));
    std::uniform_real_distribution<double> x(-2500.0, 2500.0);
    std::uniform_real_distribution<double> mhz(1.85, 28.5);
    std::uniform_real_distribution<double> logWatts(0.0, std::log(10'000.0));
    std::vector<RandomCase> cases;
    for (int i = 0; i < count; ++i) {
        cases.push_back(
            {mhz(random), {std::exp(logR(random)), x(random)}, std::exp(logWatts(random))});
    }
    return cases;
}

// Nodes: 1 the input, 2 the coil's node, 3 the line's terminal.
TEST(PartStress, TMatchesANodalSolveOnRandomLoadsAndPowers) {
    TNetwork network;
    network.coilQ = 150.0;
    network.capacitorQ = 800.0;
    int matched = 0;
    for (const RandomCase& c : RandomCases(39, 300)) {
        const std::optional<TMatch> match = MatchT(network, c.mhz, c.load);
        if (!match) {
            continue;
        }
        ++matched;
        const TSetting& s = match->setting;
        const Branch c1{1, 2, Capacitor(s.c1Pf, c.mhz, network.capacitorQ)};
        const Branch coil{2, 0, Coil(s.lUh, c.mhz, network.coilQ)};
        const Branch c2{2, 3, Capacitor(s.c2Pf, c.mhz, network.capacitorQ)};
        const Branch load{3, 0, c.load};
        const auto v = Solve<3>({c1, coil, c2, load}, c.watts);
        const TStress stress = StressT(network, c.mhz, s, c.load, c.watts);
        const std::string what = std::to_string(c.mhz) + " MHz, " + std::to_string(c.watts) + " W";
        ExpectClose(stress.c1, Across(c1, v), "C1 " + what);
        ExpectClose(stress.coil, Across(coil, v), "coil " + what);
        ExpectClose(stress.c2, Across(c2, v), "C2 " + what);
        EXPECT_NEAR(stress.linePeakVolts, std::sqrt(2.0) * std::abs(v[3]),
                    0.02 * std::sqrt(2.0) * std::abs(v[3]))
            << what;
        // What C2 bore before, the same figure.
        EXPECT_NEAR(TC2Voltage(network, c.mhz, s, c.load, c.watts), stress.c2.peakVolts,
                    1e-9 * stress.c2.peakVolts);
    }
    EXPECT_GT(matched, 100);
}

// The load whose coil and line sit far above C2's few volts: the peaks that
// tools/tuner_reference.py finds at its own least-loss setting, 100 W in.
TEST(PartStress, TheWorkedLoadBearsWhatTheReferenceFound) {
    const TNetwork network;
    const Impedance load(2900.0, -1735.0);
    const std::optional<TMatch> match = MatchT(network, 18.11, load);
    ASSERT_TRUE(match);
    const TStress s = StressT(network, 18.11, match->setting, load, 100.0);
    struct Peak {
        const char* name;
        double got;
        double reference;
    };
    for (const Peak& p :
         {Peak{"C1 V", s.c1.peakVolts, 841.54}, Peak{"coil V", s.coil.peakVolts, 847.36},
          Peak{"C2 V", s.c2.peakVolts, 8.77}, Peak{"line V", s.linePeakVolts, 842.82},
          Peak{"C1 A", s.c1.peakAmps, 2.00}, Peak{"coil A", s.coil.peakAmps, 2.12},
          Peak{"C2 A", s.c2.peakAmps, 0.25}}) {
        EXPECT_NEAR(p.got, p.reference, 0.02 * p.reference) << p.name;
    }
}

// Either side, any setting of the relays, even a capacitor of 0 pF.
TEST(PartStress, LMatchesANodalSolveOnRandomSettings) {
    LNetwork network;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> steps(0, (1 << kLRelays) - 1);
    for (const RandomCase& c : RandomCases(4, 200)) {
        for (const CapacitorSide side : {CapacitorSide::Line, CapacitorSide::Transmitter}) {
            const LSetting s{steps(random), steps(random) / 4, side};
            const double uh = network.LStepUh() * s.lSteps;
            const double pf = network.CStepPf() * s.cSteps;
            // Nodes: 1 the input, 2 the line's terminal; a 0 pF capacitor as a huge reactance.
            const Complex capacitorZ =
                pf > 0.0 ? Capacitor(pf, c.mhz, network.capacitorQ) : Complex(0.0, -1e15);
            const Complex coilZ = uh > 0.0 ? Coil(uh, c.mhz, network.coilQ) : Complex(1e-9, 0.0);
            const Branch coil{1, 2, coilZ};
            const Branch capacitor{side == CapacitorSide::Line ? 2 : 1, 0, capacitorZ};
            const Branch load{2, 0, c.load};
            const auto v = Solve<2>({coil, capacitor, load}, c.watts);
            const LStress stress = StressL(network, c.mhz, s, c.load, c.watts);
            const std::string what = std::to_string(c.mhz) + " MHz, " + std::string(SideKey(side));
            ExpectClose(stress.capacitor, Across(capacitor, v), "capacitor " + what);
            if (uh > 0.0) {
                ExpectClose(stress.coil, Across(coil, v), "coil " + what);
            }
            EXPECT_NEAR(stress.linePeakVolts, std::sqrt(2.0) * std::abs(v[2]),
                        0.02 * std::sqrt(2.0) * std::abs(v[2]))
                << what;
        }
    }
}

// A brute force of the T within ratings: for C2 and L on logarithmic grids, each crossing of
// 50 Ω by the input's resistance (C1 cancelling the reactance) halved, and its parts' peaks
// from the nodal solve. Whether any setting stays below `share` of every rating.
bool AnyTSettingWithin(const TNetwork& network, double mhz, Impedance load,
                       const PartRatings& ratings, double share) {
    const double omega = 2.0 * std::numbers::pi * mhz * 1e6;
    const auto excess = [&](double c2, double uh, double& c1) {
        const Complex node = 1.0 / (1.0 / (load + Capacitor(c2, mhz, network.capacitorQ)) +
                                    1.0 / Coil(uh, mhz, network.coilQ));
        if (node.imag() <= 0.0) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        c1 = 1e12 / (omega * node.imag());
        return (node + Capacitor(c1, mhz, network.capacitorQ)).real() - 50.0;
    };
    constexpr int kC2 = 150;
    constexpr int kL = 300;
    for (int i = 0; i <= kC2; ++i) {
        const double c2 = network.c2Pf.min * std::pow(network.c2Pf.max / network.c2Pf.min,
                                                      static_cast<double>(i) / kC2);
        double c1 = 0.0;
        double previousL = network.lUh.min;
        double previous = excess(c2, previousL, c1);
        for (int k = 1; k <= kL; ++k) {
            const double uh = network.lUh.min * std::pow(network.lUh.max / network.lUh.min,
                                                         static_cast<double>(k) / kL);
            const double value = excess(c2, uh, c1);
            if (std::isfinite(previous) && std::isfinite(value) && (previous < 0) != (value < 0)) {
                double a = previousL;
                double b = uh;
                for (int step = 0; step < 50; ++step) {
                    const double m = 0.5 * (a + b);
                    const double at = excess(c2, m, c1);
                    (std::isfinite(at) && (at < 0) == (previous < 0) ? a : b) = m;
                }
                excess(c2, a, c1);
                if (network.c1Pf.Holds(c1)) {
                    const Branch bc1{1, 2, Capacitor(c1, mhz, network.capacitorQ)};
                    const Branch coil{2, 0, Coil(a, mhz, network.coilQ)};
                    const Branch bc2{2, 3, Capacitor(c2, mhz, network.capacitorQ)};
                    const auto v = Solve<3>({bc1, coil, bc2, {3, 0, load}}, network.power.watts);
                    const auto below = [share](double peak, const std::optional<double>& rating) {
                        return !rating || peak <= share * *rating;
                    };
                    const PartStress sc = Across(coil, v);
                    if (below(Across(bc1, v).peakVolts, ratings.capacitorVolts) &&
                        below(Across(bc2, v).peakVolts, ratings.capacitorVolts) &&
                        below(sc.peakVolts, ratings.coilVolts) &&
                        below(sc.peakAmps, ratings.coilAmps)) {
                        return true;
                    }
                }
            }
            previous = value;
            previousL = uh;
        }
    }
    return false;
}

// Just above the best setting's own peak a rating changes nothing; just below, the search
// gives a setting within it that loses no less, or none, and then the brute force finds none
// either with a margin of 1 %.
TEST(PartRatings, TSearchHoldsToTheRatingsAtTheirEdge) {
    TNetwork network;
    network.power.watts = 400.0;
    int refused = 0;
    int moved = 0;
    int index = 0;
    for (const RandomCase& c : RandomCases(11, 120)) {
        const std::optional<TMatch> free = MatchT(network, c.mhz, c.load);
        if (!free) {
            continue;
        }
        const TStress stress = StressT(network, c.mhz, free->setting, c.load, network.power.watts);
        PartRatings at;
        PartRatings below;
        switch (index++ % 3) {
            case 0: {
                const double peak = std::max(stress.c1.peakVolts, stress.c2.peakVolts);
                at.capacitorVolts = peak * 1.0001;
                below.capacitorVolts = peak * 0.97;
                break;
            }
            case 1:
                at.coilVolts = stress.coil.peakVolts * 1.0001;
                below.coilVolts = stress.coil.peakVolts * 0.97;
                break;
            default:
                at.coilAmps = stress.coil.peakAmps * 1.0001;
                below.coilAmps = stress.coil.peakAmps * 0.97;
        }
        TNetwork rated = network;
        rated.power.ratings = at;
        const std::optional<TMatch> same = MatchT(rated, c.mhz, c.load);
        ASSERT_TRUE(same) << c.load;
        EXPECT_NEAR(same->lossDb, free->lossDb, 1e-6) << c.load;
        rated.power.ratings = below;
        const std::optional<TMatch> within = MatchT(rated, c.mhz, c.load);
        if (!within) {
            ++refused;
            EXPECT_FALSE(AnyTSettingWithin(network, c.mhz, c.load, below, 0.99)) << c.load;
            continue;
        }
        ++moved;
        EXPECT_GE(within->lossDb, free->lossDb - 1e-9) << c.load;
        const TStress held = StressT(network, c.mhz, within->setting, c.load, network.power.watts);
        EXPECT_LE(WorstExcess(held, below).ratio, 1.0 + 1e-9) << c.load;
    }
    EXPECT_GT(moved, 5);
    EXPECT_GE(refused + moved, 50);
    std::printf("ratings 3 %% below the best's peak: %d settings moved, %d loads refused\n", moved,
                refused);
}

// The L within ratings: what every setting of the relays gives, the SWR limit and the
// ratings held to.
TEST(PartRatings, LSearchTakesTheLeastLossSettingWithinTheRatings) {
    LNetwork network;
    network.power.watts = 1000.0;
    int refused = 0;
    for (const RandomCase& c : RandomCases(5, 12)) {
        const std::optional<LMatch> free = MatchL(network, c.mhz, c.load);
        if (!free) {
            continue;
        }
        const LStress stress = StressL(network, c.mhz, free->setting, c.load, network.power.watts);
        LNetwork rated = network;
        rated.power.ratings.capacitorVolts = stress.capacitor.peakVolts * 0.9;
        rated.power.ratings.coilAmps = stress.coil.peakAmps * 1.1;
        std::optional<double> best;
        for (const CapacitorSide side : {CapacitorSide::Transmitter, CapacitorSide::Line}) {
            for (int l = 0; l < (1 << kLRelays); ++l) {
                for (int k = 0; k < (1 << kLRelays); ++k) {
                    const LSetting s{l, k, side};
                    if (StandingWaveRatio(LInputImpedance(network, c.mhz, s, c.load)) <=
                            network.swrMax &&
                        WorstExcess(StressL(network, c.mhz, s, c.load, network.power.watts),
                                    rated.power.ratings)
                                .ratio <= 1.0) {
                        const double loss = LLossDb(network, c.mhz, s, c.load);
                        best = best ? std::min(*best, loss) : loss;
                    }
                }
            }
        }
        const std::optional<LMatch> within = MatchL(rated, c.mhz, c.load);
        ASSERT_EQ(within.has_value(), best.has_value()) << c.load;
        if (!within) {
            ++refused;
            continue;
        }
        EXPECT_NEAR(within->lossDb, std::max(0.0, *best), 1e-9) << c.load;
    }
    std::printf("L within 90 %% of its best setting's capacitor voltage: %d refused\n", refused);
}

}  // namespace
}  // namespace levy::test
