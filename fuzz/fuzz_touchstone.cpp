// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of the Touchstone reader, against any bytes (the first one chooses the ports
// the file's name would say: none, 1 or 2).
//  - It answers, with a measurement or a problem; it never throws or crashes.
//  - A problem has a message; one of line 0 is about the whole file.
//  - A measurement has 1 to 1 000 000 points, finite, frequencies strictly increasing and
//    at least 0, |S11| at most 1.0001, a reference above 0; between two points the
//    interpolated reflection is finite and no larger than the larger of the two.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "measured/reflection_span.h"
#include "measured/touchstone.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckMeasurement(const levy::Measurement& measurement) {
    Require(measurement.referenceOhms > 0.0 && std::isfinite(measurement.referenceOhms));
    Require(!measurement.points.empty() && measurement.points.size() <= levy::kMostMeasuredPoints);
    double last = -1.0;
    for (const levy::MeasuredPoint& point : measurement.points) {
        Require(std::isfinite(point.hz) && point.hz >= 0.0 && point.hz > last);
        Require(std::abs(point.reflection) <= levy::kLargestReflection);
        last = point.hz;
    }
    for (std::size_t i = 1; i < measurement.points.size() && i < 64; ++i) {
        const levy::MeasuredPoint& below = measurement.points[i - 1];
        const levy::MeasuredPoint& above = measurement.points[i];
        const double middle = below.hz + (above.hz - below.hz) / 2.0;
        const auto reflection = levy::ReflectionAt(measurement, middle);
        Require(reflection.has_value());
        const double largest = std::max(std::abs(below.reflection), std::abs(above.reflection));
        Require(std::abs(*reflection) <= largest * (1.0 + 1e-12));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int ports = data[0] % 3;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const levy::TouchstoneReading reading = levy::ReadTouchstone(text, ports);
    if (const auto* problem = std::get_if<levy::TouchstoneProblem>(&reading)) {
        Require(!problem->Message().empty());
    } else {
        CheckMeasurement(std::get<levy::Measurement>(reading));
    }
    return 0;
}
