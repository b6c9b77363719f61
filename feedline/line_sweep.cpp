// SPDX-License-Identifier: GPL-3.0-or-later
#include "feedline/line_sweep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace levy {
namespace {

constexpr std::size_t kBlock = 64;
constexpr double kLengthStep = 0.1;

// e^{-2γ k·0.1} and e^{2α k·0.1} for every offset k of a block, as separate real arrays so
// that the loop over a block can run on several lengths at once.
struct BlockSteps {
    std::array<double, kBlock> re;
    std::array<double, kBlock> im;
    std::array<double, kBlock> growth;
};

// The first count of them: a span of fewer lengths than a block needs no more.
BlockSteps StepsOf(std::complex<double> propagation, std::size_t count = kBlock) {
    BlockSteps steps{};
    for (std::size_t k = 0; k < std::min(count, kBlock); ++k) {
        const double offset = static_cast<double>(k) * kLengthStep;
        const std::complex<double> turn = std::exp(-2.0 * propagation * offset);
        steps.re[k] = turn.real();
        steps.im[k] = turn.imag();
        steps.growth[k] = std::exp(2.0 * propagation.real() * offset);
    }
    return steps;
}

}  // namespace

LineSweep::LineSweep(const LineAtFrequency& line, Impedance load, Balun balun,
                     Impedance coreAdmittance)
    : line_(line),
      load_(load),
      balun_(balun),
      coreAdmittance_(coreAdmittance),
      loadReflection_(LoadReflection(line, load)),
      loadPower_(WavePower(line, loadReflection_)) {}

TunerPoint LineSweep::At(double length) const {
    return PointAtTuner(line_, load_, length, balun_, coreAdmittance_);
}

// A lossless line loses 0 dB, within any loss limit: its power ratio's rounding is not
// held to the limit, which at 0 dB it could overstep.
bool LineSweep::ClearUnsuitable(std::span<const double> lengths, const TunerLimits& limits,
                                std::span<unsigned char> suits) const {
    if (coreAdmittance_ != 0.0) {
        return ClearThroughCore(lengths, limits, suits);
    }
    const bool lossLimit = limits.lossMaxDb && !IsLossless(line_);
    if (limits.swrMax && lossLimit) {
        return ClearWith<true, true>(lengths, limits, suits);
    }
    if (limits.swrMax) {
        return ClearWith<true, false>(lengths, limits, suits);
    }
    if (lossLimit) {
        return ClearWith<false, true>(lengths, limits, suits);
    }
    return ClearWith<false, false>(lengths, limits, suits);
}

void LineSweep::PointsAlong(std::span<const double> lengths, std::span<TunerPoint> points) const {
    const BlockSteps steps = StepsOf(line_.propagation, lengths.size());
    const double alpha = line_.propagation.real();
    const double beta = line_.propagation.imag();
    const std::complex<double> z0 = line_.characteristic / ImpedanceRatio(balun_);
    for (std::size_t first = 0; first < lengths.size(); first += kBlock) {
        const double anchor = lengths[first];
        const std::complex<double> reflection =
            loadReflection_ *
            std::exp(std::complex<double>(-2.0 * alpha * anchor, -2.0 * beta * anchor));
        const double attenuationDb = 20.0 * alpha * anchor / std::numbers::ln10;
        const std::size_t count = std::min(kBlock, lengths.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            const std::complex<double> atInput =
                reflection * std::complex<double>(steps.re[k], steps.im[k]);
            const Impedance atTuner = z0 * (1.0 + atInput) / (1.0 - atInput);
            const double stepDb = 10.0 * std::log10(steps.growth[k]);
            const double lossDb =
                attenuationDb + stepDb + 10.0 * std::log10(WavePower(line_, atInput) / loadPower_);
            if (coreAdmittance_ != 0.0) {
                const ThroughBalun through =
                    ThroughCore(atTuner * ImpedanceRatio(balun_), balun_, coreAdmittance_);
                points[first + k] = {through.atTuner.real(), through.atTuner.imag(),
                                     StandingWaveRatio(through.atTuner),
                                     PassiveLossDb(line_, lossDb), through.lossDb};
                continue;
            }
            points[first + k] = {atTuner.real(), atTuner.imag(), StandingWaveRatio(atTuner),
                                 PassiveLossDb(line_, lossDb)};
        }
    }
}

void LineSweep::ImpedancesAlong(std::span<const double> lengths, std::span<Impedance> atTuner,
                                std::span<double> lossFactors) const {
    const BlockSteps steps = StepsOf(line_.propagation);
    const double alpha = line_.propagation.real();
    const double beta = line_.propagation.imag();
    const std::complex<double> z0 = line_.characteristic / ImpedanceRatio(balun_);
    const std::complex<double> admittance = 1.0 / line_.characteristic;
    for (std::size_t first = 0; first < lengths.size(); first += kBlock) {
        const double anchor = lengths[first];
        const std::complex<double> reflection =
            loadReflection_ *
            std::exp(std::complex<double>(-2.0 * alpha * anchor, -2.0 * beta * anchor));
        const double growth = std::exp(2.0 * alpha * anchor) / loadPower_;
        const std::size_t count = std::min(kBlock, lengths.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            const double gr = reflection.real() * steps.re[k] - reflection.imag() * steps.im[k];
            const double gi = reflection.real() * steps.im[k] + reflection.imag() * steps.re[k];
            const double dr = 1.0 - gr;
            const double scale = 1.0 / (dr * dr + gi * gi);
            const double qr = (1.0 - gr * gr - gi * gi) * scale;
            const double qi = 2.0 * gi * scale;
            atTuner[first + k] = {z0.real() * qr - z0.imag() * qi, z0.real() * qi + z0.imag() * qr};
            const double power =
                (1.0 - gr * gr - gi * gi) * admittance.real() + 2.0 * gi * admittance.imag();
            lossFactors[first + k] = growth * steps.growth[k] * power;
        }
    }
    if (coreAdmittance_ == 0.0) {
        return;
    }
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const ThroughBalun through =
            ThroughCore(atTuner[i] * ImpedanceRatio(balun_), balun_, coreAdmittance_);
        atTuner[i] = through.atTuner;
        lossFactors[i] *= std::pow(10.0, through.lossDb / 10.0);
    }
}

bool LineSweep::ClearThroughCore(std::span<const double> lengths, const TunerLimits& limits,
                                 std::span<unsigned char> suits) const {
    constexpr std::size_t kChunk = 4096;  // a multiple of a block
    std::vector<TunerPoint> points(std::min(kChunk, lengths.size()));
    bool finite = true;
    for (std::size_t first = 0; first < lengths.size(); first += kChunk) {
        const std::size_t count = std::min(kChunk, lengths.size() - first);
        PointsAlong(lengths.subspan(first, count), std::span(points).first(count));
        for (std::size_t k = 0; k < count; ++k) {
            const TunerPoint& point = points[k];
            finite = finite && IsFinite(point) && point.resistance > 0.0;
            if (!Suits(point, limits)) {
                suits[first + k] = 0;
            }
        }
    }
    return finite;
}

// At each length Γ = Γ_L e^{-2γl} is the reflection at the line's input, Zin = Z0 (1 + Γ) /
// (1 − Γ), and the power ratio e^{2αl} WavePower(Γ) / WavePower(Γ_L): the same as
// PointAtTuner, without a transcendental function inside a block. The SWR and the loss are
// compared without being computed: SWR ≤ S is |Z − 50| ≤ g |Z + 50| with g = (S − 1) / (S + 1).
template <bool kSwrLimit, bool kLossLimit>
bool LineSweep::ClearWith(std::span<const double> lengths, const TunerLimits& limits,
                          std::span<unsigned char> suits) const {
    constexpr double kLargest = std::numeric_limits<double>::max();
    // Without NaN, and not through a branch: NaN fails every comparison.
    bool finite = std::isfinite(loadPower_) && loadPower_ > 0.0;
    const BlockSteps steps = StepsOf(line_.propagation);
    const double alpha = line_.propagation.real();
    const double beta = line_.propagation.imag();
    const std::complex<double> z0 = line_.characteristic / ImpedanceRatio(balun_);
    const std::complex<double> admittance = 1.0 / line_.characteristic;
    const double swrMax = kSwrLimit ? *limits.swrMax : 1.0;
    const double reflectionMax = (swrMax - 1.0) / (swrMax + 1.0);
    const double reflectionMaxSquared = reflectionMax * reflectionMax;
    const double powerRatioMax =
        kLossLimit ? std::pow(10.0, *limits.lossMaxDb / 10.0) * loadPower_ : 0.0;
    for (std::size_t first = 0; first < lengths.size(); first += kBlock) {
        const double anchor = lengths[first];
        const std::complex<double> reflection =
            loadReflection_ *
            std::exp(std::complex<double>(-2.0 * alpha * anchor, -2.0 * beta * anchor));
        const double growth = std::exp(2.0 * alpha * anchor);
        const std::size_t count = std::min(kBlock, lengths.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            const double gr = reflection.real() * steps.re[k] - reflection.imag() * steps.im[k];
            const double gi = reflection.real() * steps.im[k] + reflection.imag() * steps.re[k];
            // (1 + Γ) / (1 − Γ) = (1 + Γ)(1 − Γ*) / |1 − Γ|²
            const double dr = 1.0 - gr;
            const double scale = 1.0 / (dr * dr + gi * gi);
            const double qr = (1.0 - gr * gr - gi * gi) * scale;
            const double qi = 2.0 * gi * scale;
            const double r = z0.real() * qr - z0.imag() * qi;
            const double x = z0.real() * qi + z0.imag() * qr;
            bool ok = r >= limits.rMin && r <= limits.rMax && std::fabs(x) <= limits.xMax;
            if constexpr (kSwrLimit) {
                const double below = (r - kTunerReference) * (r - kTunerReference) + x * x;
                const double above = (r + kTunerReference) * (r + kTunerReference) + x * x;
                ok = ok && below <= reflectionMaxSquared * above;
            }
            const double power =
                (1.0 - gr * gr - gi * gi) * admittance.real() + 2.0 * gi * admittance.imag();
            if constexpr (kLossLimit) {
                ok = ok && growth * steps.growth[k] * power <= powerRatioMax;
            }
            finite &= (r > 0.0) & (r <= kLargest) & (std::fabs(x) <= kLargest) & (power > 0.0) &
                      (power <= kLargest);
            if (!ok) {
                suits[first + k] = 0;
            }
        }
    }
    return finite;
}

}  // namespace levy
