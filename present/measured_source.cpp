// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/measured_source.h"

#include <new>
#include <variant>

#include "calc/calculation_error.h"
#include "measured/reflection_span.h"
#include "measured/touchstone_file.h"
#include "present/impedance_model.h"
#include "present/model.h"
#include "problems/problem.h"

namespace levy::present {
namespace {

// Turns a measurement, read from a path or from text already in memory, into either a shared
// immutable Measurement or a French error sentence, never both. The two loaders differ only in how
// they obtain the reading; faults from both are worded through FileSentence. A loaded Measurement
// then feeds the sparse-point note and the one-line summary. Separately, three typed fields are
// checked and written into the caller's MeasuredSource.
std::string FileSentence(const std::string& path, const TouchstoneProblem& problem) {
    return ProblemSentence(MeasurementFileProblem(path, problem));
}

}  // namespace

LoadedMeasurement LoadMeasurement(const std::string& path) {
    if (path.empty()) {
        return {nullptr, "Choisissez le fichier de mesure de l'analyseur (.s1p ou .s2p)."};
    }
    try {
        TouchstoneReading reading = ReadTouchstoneFile(path);
        if (const auto* problem = std::get_if<TouchstoneProblem>(&reading)) {
            return {nullptr, FileSentence(path, *problem)};
        }
        // The fault case has returned above, so std::get finds the Measurement; the moved variant
        // lets it be moved out, not copied. The allocation stays inside the try so that running
        // out of memory here is reported too.
        return {std::make_shared<const Measurement>(std::get<Measurement>(std::move(reading))), {}};
    } catch (const std::bad_alloc&) {
        return {nullptr, "Mémoire insuffisante pour lire ce fichier de mesure."};
    }
}

LoadedMeasurement MeasurementOfText(const std::string& fileName, std::string_view text) {
    try {
        // The name is not opened here: it supplies the port count and labels any fault.
        TouchstoneReading reading = ReadTouchstone(text, PortsOfFileName(fileName));
        if (const auto* problem = std::get_if<TouchstoneProblem>(&reading)) {
            return {nullptr, FileSentence(fileName, *problem)};
        }
        return {std::make_shared<const Measurement>(std::get<Measurement>(std::move(reading))), {}};
    } catch (const std::bad_alloc&) {
        return {nullptr, "Mémoire insuffisante pour lire ce fichier de mesure."};
    }
}

std::string SparseMeasurementNote(const Measurement& measurement,
                                  const std::vector<EvaluatedFrequency>& frequencies) {
    std::string note;
    for (const EvaluatedFrequency& frequency : frequencies) {
        // Evaluated frequencies are in kHz and the lookup takes Hz: 7100 kHz is asked as 7100000.
        if (const auto stretch = SparseStretchAt(measurement, frequency.khz * 1000.0)) {
            // The line break goes before every sentence but the first, so the note has no trailing
            // one. Two frequencies in the same stretch each add a sentence.
            note += (note.empty() ? "" : "\n") + ProblemSentence(SparseProblem(*stretch));
        }
    }
    return note;
}

// Needs at least one point, as front() and back() are undefined on an empty vector. The span shown
// is first to last point, so it relies on ascending order.
std::string MeasurementSummary(const Measurement& measurement) {
    const std::size_t count = measurement.points.size();
    return std::to_string(count) + (count == 1 ? " point à " : " points de ") +
           (count == 1 ? ShortNumber(measurement.points.front().hz / 1000.0) + " kHz"
                       : ShortNumber(measurement.points.front().hz / 1000.0) + " à " +
                             ShortNumber(measurement.points.back().hz / 1000.0) + " kHz") +
           ", R " + ShortNumber(measurement.referenceOhms) + " Ω";
}

// Fields are judged independently: one rejected text adds its hint and the others are still
// stored.
MeasuredHints ReadMeasuredTexts(const MeasuredTexts& texts, MeasuredSource& source) {
    MeasuredHints hints;
    const auto read = [&hints](const std::string& text, double highest, double& value,
                               const char* why) {
        const std::optional<double> number = ReadOptionNumber(text);
        // Both bounds are inclusive, and a NaN fails the comparisons. "-1" therefore yields the
        // hint and leaves value untouched.
        if (number && *number >= 0.0 && *number <= highest) {
            value = *number + 0.0;  // -0 reads as 0
        } else {
            hints.push_back(why);
        }
    };
    read(texts.through, kMaxAdmittedLineLength, source.measuredThrough,
         "Mesure au bout de : un nombre de m, de 0 à 10000");
    read(texts.reflectionUncertainty, kLargestReflectionUncertainty, source.reflectionUncertainty,
         "|ΔS11| : un nombre de 0 à 1");
    read(texts.lineImpedanceUncertainty, kHighestLineImpedance, source.lineImpedanceUncertainty,
         "± Z0 : un nombre d'ohms, de 0 à 2000");
    return hints;
}

}  // namespace levy::present
