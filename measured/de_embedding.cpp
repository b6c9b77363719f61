// SPDX-License-Identifier: GPL-3.0-or-later
#include "measured/de_embedding.h"

#include <cmath>
#include <numbers>

namespace levy {

Impedance ImpedanceOfReflection(std::complex<double> reflection, double referenceOhms) {
    return referenceOhms * (1.0 + reflection) / (1.0 - reflection);
}

std::optional<Impedance> FeedPointBehind(std::complex<double> reflection, double referenceOhms,
                                         const LineAtFrequency& line, double length) {
    if (length == 0.0) {
        if (reflection == 1.0) {
            return std::nullopt;
        }
        return ImpedanceOfReflection(reflection, referenceOhms);
    }
    const Impedance z0 = line.characteristic;
    const std::complex<double> towardsReference = referenceOhms * (1.0 + reflection);
    const std::complex<double> towardsLine = z0 * (1.0 - reflection);
    const std::complex<double> atShack =
        (towardsReference - towardsLine) / (towardsReference + towardsLine);
    const std::complex<double> atLoad = atShack * std::exp(2.0 * line.propagation * length);
    const std::complex<double> denominator = 1.0 - atLoad;
    if (denominator == 0.0) {
        return std::nullopt;
    }
    const Impedance load = z0 * (1.0 + atLoad) / denominator;
    if (!std::isfinite(load.real()) || !std::isfinite(load.imag())) {
        return std::nullopt;
    }
    return load;
}

std::vector<std::complex<double>> ReflectionsAround(std::complex<double> reflection,
                                                    double radius) {
    std::vector<std::complex<double>> reflections{reflection};
    if (radius == 0.0) {
        return reflections;
    }
    constexpr int kDirections = 8;
    for (int i = 0; i < kDirections; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kDirections;
        std::complex<double> moved = reflection + std::polar(radius, angle);
        if (std::abs(moved) > 1.0) {
            moved /= std::abs(moved);
        }
        reflections.push_back(moved);
    }
    return reflections;
}

std::vector<double> LineImpedancesAround(double nominal, double uncertainty) {
    if (uncertainty == 0.0) {
        return {nominal};
    }
    return {nominal, nominal - uncertainty, nominal + uncertainty};
}

}  // namespace levy
