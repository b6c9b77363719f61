// SPDX-License-Identifier: GPL-3.0-or-later
// Touchstone texts made from known feed points seen through a known line, in every form the
// reader takes, so that what it reads back can be held to what was written.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "feedline/line_model.h"
#include "text/number_chars.h"

namespace levy::fixture {

enum class Form { RealImaginary, MagnitudeAngle, Decibel };
enum class Unit { Hz, KHz, MHz, GHz };

struct FileForm {
    Form form = Form::RealImaginary;
    Unit unit = Unit::Hz;
    double referenceOhms = 50.0;
    bool versionTwo = false;
    int ports = 1;
};

struct KnownPoint {
    double hz;
    Impedance feedPoint;
};

inline constexpr int kDigits = 9;

inline std::string Number(double value) {
    std::array<char, 64> text{};
    const auto written = WriteDouble(text.data(), text.data() + text.size(), value,
                                     std::chars_format::general, kDigits);
    return std::string(text.data(), written.ptr);
}

inline double UnitHz(Unit unit) {
    constexpr std::array<double, 4> kHz{1.0, 1e3, 1e6, 1e9};
    return kHz[static_cast<std::size_t>(unit)];
}

inline std::string OptionLine(const FileForm& form) {
    constexpr std::array<const char*, 4> kUnits{"HZ", "kHz", "MHz", "ghz"};
    constexpr std::array<const char*, 3> kForms{"RI", "ma", "DB"};
    return std::string("# ") + kUnits[static_cast<std::size_t>(form.unit)] + " S " +
           kForms[static_cast<std::size_t>(form.form)] + " R " + Number(form.referenceOhms) + "\n";
}

inline std::string Pair(const FileForm& form, std::complex<double> s) {
    const double degrees = std::arg(s) * 180.0 / std::numbers::pi;
    switch (form.form) {
        case Form::RealImaginary:
            return Number(s.real()) + " " + Number(s.imag());
        case Form::MagnitudeAngle:
            return Number(std::abs(s)) + " " + Number(degrees);
        case Form::Decibel:
            return Number(20.0 * std::log10(std::abs(s))) + " " + Number(degrees);
    }
    return {};
}

// S11 at the analyser, relative to the file's reference, of each feed point seen through
// length metres of line (0: at the feed point); in a two-port file the other three
// parameters are made up, as the reader must pass them by.
inline std::string TouchstoneText(const FileForm& form, const std::vector<KnownPoint>& points,
                                  const LineConstants& line, double velocityFactor, double length) {
    std::string text = "! made by the tests: known feed points through a known line\n";
    if (form.versionTwo) {
        text += "[Version] 2.0\n";
    }
    text += OptionLine(form);
    if (form.versionTwo) {
        text += "[Number of Ports] " + std::to_string(form.ports) + "\n";
        if (form.ports == 2) {
            text += "[Two-Port Data Order] 12_21\n";
        }
        text += "[Number of Frequencies] " + std::to_string(points.size()) + "\n";
        text += "[Network Data]\n";
    }
    for (const KnownPoint& point : points) {
        const LineAtFrequency atFrequency = LineAt(line, velocityFactor, point.hz / 1e6);
        const Impedance seen = InputImpedance(atFrequency, point.feedPoint, length);
        const std::complex<double> s = (seen - form.referenceOhms) / (seen + form.referenceOhms);
        text += Number(point.hz / UnitHz(form.unit)) + " " + Pair(form, s);
        if (form.ports == 2) {
            text += " " + Pair(form, {0.5, 0.1}) + " " + Pair(form, {0.5, 0.1}) + " " +
                    Pair(form, {0.2, -0.3});
        }
        text += "  ! point\n";
    }
    if (form.versionTwo) {
        text += "[End]\n";
    }
    return text;
}

}  // namespace levy::fixture
