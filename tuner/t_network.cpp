// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuner/t_network.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace levy {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kRefineSteps = 16;  // golden or halving steps: 1e-3 of a grid step and better
constexpr double kNoRoot = 100.0;
constexpr double kNoPart = 50.0;
constexpr double kWithin = -1.0;  // the violation of any admissible point
constexpr double kMatchedOhms = 50.0;

// The network at one frequency and one load, in reactances and susceptances.
struct TProblem {
    double omega = 0.0;
    Impedance load;
    double coilLoss = 0.0;       // 1 / Q of the coil
    double capacitorLoss = 0.0;  // 1 / Q of the capacitors
    double logC2Low = 0.0;
    double logC2High = 0.0;
    double c1ReactanceMin = 0.0;  // from C1's largest value
    double c1ReactanceMax = 0.0;
    double coilSusceptanceMin = 0.0;  // 1 / (ωL), from L's largest value
    double coilSusceptanceMax = 0.0;
    // The coil's admittance per unit of b = 1/(ωL): b·(k/Q − jk), k = 1/(1 + 1/Q²); and the
    // quadratic's leading coefficient 50 (k²/Q² + k²).
    double coilConductance = 0.0;
    double coilSusceptance = 0.0;
    double quadratic = 0.0;
    std::array<double, kTGridPoints> gridC2Pf{};
    // The parts' ratings at the power sent, when any is given.
    bool rated = false;
    bool enforced = false;  // whether a point beyond a rating is refused
    PartRatings ratings;
    double peakInputAmps = 0.0;            // √2 × the input's current at 50 Ω
    double capacitorMagnitude = 0.0;       // |Z_C| / X
    double coilAdmittanceMagnitude = 0.0;  // |Y_coil| / b
};

// One solution at one C2, in the network's own terms.
struct TPoint {
    double c2Pf = 0.0;
    double coilSusceptance = 0.0;  // b = 1 / (ωL)
    double c1Reactance = 0.0;
    double lossRatio = kInfinity;  // input power / load power; infinite when not admissible
    // How far the parts are from allowing it: the worst ratio of a part's value to its limit,
    // less 1, above 0 outside; 50 without a positive coil or C1, 100 and more without a root.
    double violation = kNoRoot;
    double ratingExcess = kWithin;  // with ratings: the worst peak over its rating, less 1
};

TProblem ProblemOf(const TNetwork& network, double mhz) {
    TProblem problem;
    problem.omega = AngularFrequency(mhz);
    problem.coilLoss = 1.0 / network.coilQ;
    problem.capacitorLoss = 1.0 / network.capacitorQ;
    problem.logC2Low = std::log(network.c2Pf.min);
    problem.logC2High = std::log(network.c2Pf.max);
    problem.c1ReactanceMin = 1.0 / (problem.omega * network.c1Pf.max * 1e-12);
    problem.c1ReactanceMax = 1.0 / (problem.omega * network.c1Pf.min * 1e-12);
    problem.coilSusceptanceMin = 1.0 / (problem.omega * network.lUh.max * 1e-6);
    problem.coilSusceptanceMax =
        network.lUh.min > 0.0 ? 1.0 / (problem.omega * network.lUh.min * 1e-6) : kInfinity;
    const double k = 1.0 / (1.0 + problem.coilLoss * problem.coilLoss);
    problem.coilConductance = k * problem.coilLoss;
    problem.coilSusceptance = k;
    problem.quadratic = 50.0 * (problem.coilConductance * problem.coilConductance + k * k);
    problem.rated = network.power.ratings.Any();
    problem.ratings = network.power.ratings;
    problem.peakInputAmps = std::sqrt(2.0 * network.power.watts / kMatchedOhms);
    problem.capacitorMagnitude = std::hypot(1.0, problem.capacitorLoss);
    problem.coilAdmittanceMagnitude = std::sqrt(k);
    for (int i = 0; i < kTGridPoints; ++i) {
        problem.gridC2Pf[i] = std::exp(problem.logC2Low + (problem.logC2High - problem.logC2Low) *
                                                              i / (kTGridPoints - 1));
    }
    return problem;
}

double Violation(const TProblem& problem, double b, double x1) {
    if (!(b > 0.0 && x1 > 0.0)) {
        return kNoPart;
    }
    return std::max({problem.coilSusceptanceMin / b, b / problem.coilSusceptanceMax,
                     problem.c1ReactanceMin / x1, x1 / problem.c1ReactanceMax}) -
           1.0;
}

// The worst ratio of a part's peak to its rating, less 1: above 0 beyond a rating. From the
// input's current at 50 Ω, the node's voltage |I|/|Y| and the branch's current |V|·|Y_a|.
double RatingViolation(const TProblem& problem, double c2Pf, Impedance ya, double b, double x1,
                       double node) {
    const double nodeVolts = problem.peakInputAmps / std::sqrt(node);
    const double x2 = 1.0 / (problem.omega * c2Pf * 1e-12);
    double worst = -kInfinity;
    const auto keep = [&worst](double peak, const std::optional<double>& rating) {
        if (rating) {
            worst = std::max(worst, peak / *rating - 1.0);
        }
    };
    keep(problem.peakInputAmps * x1 * problem.capacitorMagnitude, problem.ratings.capacitorVolts);
    keep(nodeVolts * std::abs(ya) * x2 * problem.capacitorMagnitude,
         problem.ratings.capacitorVolts);
    keep(nodeVolts, problem.ratings.coilVolts);
    keep(nodeVolts * b * problem.coilAdmittanceMagnitude, problem.ratings.coilAmps);
    return worst;
}

// What both roots at one C2 share.
struct C2Roots {
    double c2Pf = 0.0;
    Impedance ya;  // 1 / (Z_load + Z_C2)
    double discriminant = -1.0;
    std::array<double, 2> b{};  // the smaller root first
    double a = 0.0;
    double bq = 0.0;
    double cq = 0.0;
};

// With Y_a = 1/(Z_load + Z_C2) = G_a + jB_a and the coil's admittance b·k·(1/Q − j),
// k = 1/(1 + 1/Q²), the node's admittance is G + jB, linear in b. C1 cancels the node's
// reactance, X1 = −B/|Y|², and the input's resistance (G − B/Qc)/|Y|² is 50 Ω where
// 50(G² + B²) − G + B/Qc = 0: a quadratic in b.
C2Roots RootsAtC2(const TProblem& problem, double c2Pf) {
    C2Roots roots;
    roots.c2Pf = c2Pf;
    const double x2 = 1.0 / (problem.omega * c2Pf * 1e-12);
    const Impedance branch = problem.load + Impedance(x2 * problem.capacitorLoss, -x2);
    roots.ya = std::conj(branch) / std::norm(branch);
    const double ga = roots.ya.real();
    const double ba = roots.ya.imag();
    const double qc = problem.capacitorLoss;
    roots.a = problem.quadratic;
    roots.bq = 100.0 * (ga * problem.coilConductance - ba * problem.coilSusceptance) -
               problem.coilConductance - qc * problem.coilSusceptance;
    roots.cq = 50.0 * (ga * ga + ba * ba) - ga + qc * ba;
    roots.discriminant = roots.bq * roots.bq - 4.0 * roots.a * roots.cq;
    if (roots.discriminant >= 0.0) {
        // The root that does not cancel, then the other through their product.
        const double big =
            -0.5 * (roots.bq + std::copysign(std::sqrt(roots.discriminant), roots.bq));
        const double first = big / roots.a;
        const double second = big != 0.0 ? roots.cq / big : 0.0;
        roots.b = {std::min(first, second), std::max(first, second)};
    }
    return roots;
}

// Root `which` (0 the smaller), when the parts allow it.
TPoint PointOf(const TProblem& problem, const C2Roots& roots, int which) {
    TPoint point;
    point.c2Pf = roots.c2Pf;
    if (!(roots.discriminant >= 0.0)) {
        point.violation = kNoRoot - roots.discriminant /
                                        (roots.bq * roots.bq + 4.0 * roots.a * std::fabs(roots.cq));
        return point;
    }
    const double b = roots.b[which];
    const double g = roots.ya.real() + problem.coilConductance * b;
    const double bn = roots.ya.imag() - problem.coilSusceptance * b;
    const double node = g * g + bn * bn;
    const double x1 = -bn / node;
    if (!(b >= problem.coilSusceptanceMin && b <= problem.coilSusceptanceMax &&
          x1 >= problem.c1ReactanceMin && x1 <= problem.c1ReactanceMax)) {
        point.violation = Violation(problem, b, x1);
        return point;
    }
    if (problem.rated) {
        point.ratingExcess = RatingViolation(problem, roots.c2Pf, roots.ya, b, x1, node);
        if (problem.enforced && point.ratingExcess > 0.0) {
            point.violation = point.ratingExcess;
            return point;
        }
    }
    point.violation = kWithin;
    point.coilSusceptance = b;
    point.c1Reactance = x1;
    point.lossRatio = 50.0 * node / (std::norm(roots.ya) * problem.load.real());
    return point;
}

TPoint SolveAtC2(const TProblem& problem, double logC2, int which) {
    return PointOf(problem, RootsAtC2(problem, std::exp(logC2)), which);
}

double LogC2At(const TProblem& problem, double t) {
    return problem.logC2Low + t * (problem.logC2High - problem.logC2Low);
}

TPoint SolveAt(const TProblem& problem, double t, int which) {
    return SolveAtC2(problem, LogC2At(problem, t), which);
}

bool Admissible(const TPoint& point) {
    return point.lossRatio < kInfinity;
}

// The end of the admissible stretch between an admissible t and one that is not.
TPoint StretchEnd(const TProblem& problem, double inside, double outside, int which) {
    TPoint best = SolveAt(problem, inside, which);
    for (int step = 0; step < kRefineSteps; ++step) {
        const double middle = 0.5 * (inside + outside);
        const TPoint point = SolveAt(problem, middle, which);
        if (Admissible(point)) {
            inside = middle;
            best = point;
        } else {
            outside = middle;
        }
    }
    return best;
}

double LossOf(const TPoint& point) {
    return point.lossRatio;
}

double ViolationOf(const TPoint& point) {
    return point.violation;
}

// Golden-section search for the least `key` in [low, high]: the loss, outside the stretch
// infinite, or the parts' violation.
template <typename Key>
TPoint LeastIn(const TProblem& problem, double low, double high, int which, Key key) {
    constexpr double kGolden = 0.6180339887498949;
    double left = high - kGolden * (high - low);
    double right = low + kGolden * (high - low);
    TPoint atLeft = SolveAt(problem, left, which);
    TPoint atRight = SolveAt(problem, right, which);
    for (int step = 0; step < kRefineSteps; ++step) {
        if (key(atLeft) <= key(atRight)) {
            high = right;
            right = left;
            atRight = atLeft;
            left = high - kGolden * (high - low);
            atLeft = SolveAt(problem, left, which);
        } else {
            low = left;
            left = right;
            atLeft = atRight;
            right = low + kGolden * (high - low);
            atRight = SolveAt(problem, right, which);
        }
    }
    return key(atLeft) <= key(atRight) ? atLeft : atRight;
}

void KeepLeast(TPoint& best, const TPoint& candidate) {
    if (candidate.lossRatio < best.lossRatio) {
        best = candidate;
    }
}

// A stretch narrower than a grid step, around a trough of the violation between two grid
// points that are not admissible: its ends and its least loss.
void SearchNarrowStretch(const TProblem& problem, double low, double high, int which,
                         TPoint& best) {
    const TPoint closest = LeastIn(problem, low, high, which, ViolationOf);
    if (!Admissible(closest)) {
        return;
    }
    const double t =
        (std::log(closest.c2Pf) - problem.logC2Low) / (problem.logC2High - problem.logC2Low);
    const TPoint lower = StretchEnd(problem, t, low, which);
    const TPoint upper = StretchEnd(problem, t, high, which);
    KeepLeast(best, closest);
    KeepLeast(best, lower);
    KeepLeast(best, upper);
    const auto tOf = [&problem](const TPoint& point) {
        return (std::log(point.c2Pf) - problem.logC2Low) / (problem.logC2High - problem.logC2Low);
    };
    KeepLeast(best, LeastIn(problem, tOf(lower), tOf(upper), which, LossOf));
}

// The grid's points of one root, their local minima refined and their stretches' ends
// located; between inadmissible points, the troughs of the violation looked into.
void SearchRoot(const TProblem& problem, int which, const std::array<TPoint, kTGridPoints>& grid,
                TPoint& best) {
    constexpr int kLast = kTGridPoints - 1;
    const auto tOf = [](int i) { return static_cast<double>(i) / kLast; };
    for (int i = 0; i < kTGridPoints; ++i) {
        const int before = std::max(i - 1, 0);
        const int after = std::min(i + 1, kLast);
        if (!Admissible(grid[i])) {
            const bool trough = grid[i].violation <= grid[before].violation &&
                                grid[i].violation <= grid[after].violation &&
                                !Admissible(grid[before]) && !Admissible(grid[after]);
            if (trough && grid[i].violation < kNoPart && problem.logC2High > problem.logC2Low) {
                SearchNarrowStretch(problem, tOf(before), tOf(after), which, best);
            }
            continue;
        }
        KeepLeast(best, grid[i]);
        if (i > 0 && !Admissible(grid[i - 1])) {
            KeepLeast(best, StretchEnd(problem, tOf(i), tOf(i - 1), which));
        }
        if (i < kLast && !Admissible(grid[i + 1])) {
            KeepLeast(best, StretchEnd(problem, tOf(i), tOf(i + 1), which));
        }
        if (grid[i].lossRatio <= grid[before].lossRatio &&
            grid[i].lossRatio <= grid[after].lossRatio) {
            KeepLeast(best, LeastIn(problem, tOf(before), tOf(after), which, LossOf));
        }
    }
}

TPoint Search(const TProblem& problem) {
    std::array<TPoint, kTGridPoints> smaller;
    std::array<TPoint, kTGridPoints> larger;
    for (int i = 0; i < kTGridPoints; ++i) {
        const C2Roots roots = RootsAtC2(problem, problem.gridC2Pf[i]);
        smaller[i] = PointOf(problem, roots, 0);
        larger[i] = PointOf(problem, roots, 1);
    }
    TPoint best;
    SearchRoot(problem, 0, smaller, best);
    SearchRoot(problem, 1, larger, best);
    return best;
}

}  // namespace

Impedance TInputImpedance(const TNetwork& network, double mhz, const TSetting& setting,
                          Impedance load) {
    const Impedance branch = load + CapacitorImpedance(setting.c2Pf, mhz, network.capacitorQ);
    const Impedance coil = CoilImpedance(setting.lUh, mhz, network.coilQ);
    const Impedance node = 1.0 / (1.0 / branch + 1.0 / coil);
    return node + CapacitorImpedance(setting.c1Pf, mhz, network.capacitorQ);
}

// With a unit current at the input, the node's voltage is Z_node and the load's current
// Z_node / (Z_load + Z_C2).
double TLossDb(const TNetwork& network, double mhz, const TSetting& setting, Impedance load) {
    const Impedance branch = load + CapacitorImpedance(setting.c2Pf, mhz, network.capacitorQ);
    const Impedance coil = CoilImpedance(setting.lUh, mhz, network.coilQ);
    const Impedance node = 1.0 / (1.0 / branch + 1.0 / coil);
    const Impedance input = node + CapacitorImpedance(setting.c1Pf, mhz, network.capacitorQ);
    return PowerRatioDb(input.real(), std::norm(node / branch) * load.real());
}

double TC2Voltage(const TNetwork& network, double mhz, const TSetting& setting, Impedance load,
                  double watts) {
    const Impedance c2 = CapacitorImpedance(setting.c2Pf, mhz, network.capacitorQ);
    const Impedance branch = load + c2;
    const Impedance coil = CoilImpedance(setting.lUh, mhz, network.coilQ);
    const Impedance node = 1.0 / (1.0 / branch + 1.0 / coil);
    const Impedance input = node + CapacitorImpedance(setting.c1Pf, mhz, network.capacitorQ);
    const double inputCurrent = std::sqrt(watts / input.real());
    return std::sqrt(2.0) * inputCurrent * std::abs(node / branch) * std::abs(c2);
}

std::optional<TMatch> MatchT(const TNetwork& network, double mhz, Impedance load) {
    return TSolver(network, mhz).Match(load);
}

struct TSolver::Constants : TProblem {};

TSolver::TSolver(const TNetwork& network, double mhz)
    : network_(network),
      constants_(std::make_shared<const Constants>(Constants{ProblemOf(network, mhz)})) {}

std::optional<TMatch> TSolver::Match(Impedance load) const {
    if (!(load.real() > 0.0 && std::isfinite(load.real()) && std::isfinite(load.imag()))) {
        return std::nullopt;
    }
    TProblem problem = *constants_;
    problem.load = load;
    const TNetwork& network = network_;
    TPoint best = Search(problem);
    // The best setting within the ratings is the best of all when that one respects them.
    if (problem.rated && Admissible(best) && best.ratingExcess > 0.0) {
        problem.enforced = true;
        best = Search(problem);
    }
    if (!Admissible(best)) {
        return std::nullopt;
    }
    // Rounding may put a value a last bit beyond its range's end.
    const auto clamp = [](double value, const PartRange& range) {
        return std::clamp(value, range.min, range.max);
    };
    const TSetting setting{clamp(1.0 / (problem.omega * best.c1Reactance) * 1e12, network.c1Pf),
                           clamp(1.0 / (problem.omega * best.coilSusceptance) * 1e6, network.lUh),
                           clamp(best.c2Pf, network.c2Pf)};
    return TMatch{setting, 10.0 * std::log10(best.lossRatio)};
}

}  // namespace levy
