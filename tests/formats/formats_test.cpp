// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <charconv>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "calc/band_factor.h"
#include "calc/decimal_text.h"
#include "fast/calculate.h"
#include "formats/analysis_csv.h"
#include "formats/analysis_json.h"

namespace levy::test {
namespace {

AnalysisRequest RequestFor(const BoxTexts& texts, const ColumnChoice& choice,
                           double threshold = kLowImpedanceThreshold) {
    AnalysisRequest request;
    request.inputs = ReadLineInputs(texts);
    request.threshold = threshold;
    request.columns = ChooseColumns(choice);
    return request;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(text);
    for (std::string field; std::getline(stream, field, separator);) {
        fields.push_back(field);
    }
    return fields;
}

double Number(const std::string& text) {
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TEST(AnalysisCsv, WritesAHeaderAndOneRowPerSample) {
    const AnalysisRequest request =
        RequestFor({"0.95", "10", "0.92", "0.3"}, {0b10100, {5360}, {}});
    const std::string csv = AnalysisCsv(Analyse(request));
    EXPECT_EQ(csv,
              "longueur_m,3650,7100,5360,toutes\n"
              "0.0,0.72,0.99,0.92,0\n"
              "0.1,0.72,0.99,0.92,0\n"
              "0.2,0.73,0.99,0.93,0\n"
              "0.3,0.73,0.99,0.93,0\n");
}

// Every factor of the CSV is the one the report tests, at every length.
TEST(AnalysisCsv, AgreesWithTheReportsFactorAtEveryLength) {
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 40; ++trial) {
        const BoxTexts texts{FormatNumber(0.5 + unit(random)), FormatNumber(60 * unit(random)),
                             FormatNumber(0.5 + unit(random)), FormatNumber(80 * unit(random))};
        const std::bitset<kBandCount> items(random() & 0x1FFF);
        const AnalysisRequest request = RequestFor(texts, {items, {}, {}});
        const std::vector<std::string> rows = Split(AnalysisCsv(Analyse(request)), '\n');
        CalculationState state = LoadedState();
        state.armLength = request.inputs.armLength;
        state.wireVelocityFactor = request.inputs.wireVelocityFactor;
        state.lineVelocityFactor = request.inputs.lineVelocityFactor;
        state.lineLength = 0.0;
        for (std::size_t row = 1; row < rows.size(); ++row) {
            const std::vector<std::string> fields = Split(rows[row], ',');
            ASSERT_EQ(fields.size(), request.columns.size() + 2);
            bool all = true;
            for (std::size_t column = 0; column < request.columns.size(); ++column) {
                state.wavelength = 300000.0 / request.columns[column].lowKhz;
                ComputeFactor(state);
                ASSERT_EQ(Number(fields[column + 1]), state.factor) << rows[row];
                all = all && state.factor >= state.threshold;
            }
            EXPECT_EQ(fields.back(), all ? "1" : "0") << rows[row];
            state.lineLength += 0.1;
        }
    }
}

TEST(AnalysisJson, GivesTheRangesCentresAndRecommendation) {
    const AnalysisRequest request = RequestFor({"0.95", "10", "0.92", "20"}, {0b10000, {}, {}});
    const nlohmann::json json = nlohmann::json::parse(AnalysisJson(request, Analyse(request), {}));
    EXPECT_EQ(json["entrees"]["bras_m"], 10.0);
    EXPECT_EQ(json["seuil"], 0.8);
    EXPECT_EQ(json["colonnes"][0]["nom"], "7100");
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"debut": 0.0, "fin": 4.0, "centre": 2.0, "tolerance": 2.0,
         "bande_faible": "7100", "facteur_faible": 0.94},
        {"debut": 15.5, "fin": 20.0, "centre": 17.7, "tolerance": 2.2,
         "bande_faible": "7100", "facteur_faible": 0.95}])");
    EXPECT_EQ(json["plages"], expected);
    EXPECT_EQ(json["recommandation"], 17.7);
}

TEST(AnalysisJson, NamesThePlanAndHasNoRecommendationWithoutARange) {
    const AnalysisRequest request =
        RequestFor({"0.95", "10", "0.92", "20"}, {0x1FFF, {}, BandPlan::Iaru1});
    const nlohmann::json json =
        nlohmann::json::parse(AnalysisJson(request, Analyse(request), BandPlan::Iaru1));
    EXPECT_EQ(json["plan"], "iaru1");
    ASSERT_EQ(json["colonnes"].size(), 9u);  // three items of 80 m, three of 10 m
    EXPECT_EQ(json["colonnes"][8]["nom"], "28000-29700");
    EXPECT_TRUE(json["plages"].empty());
    EXPECT_TRUE(json["recommandation"].is_null());
}

}  // namespace
}  // namespace levy::test
