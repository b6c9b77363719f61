// SPDX-License-Identifier: GPL-3.0-or-later
// The measured model's answers to the command line and to the screens on files that a hostile
// test wrote: points too far apart to interpolate, a reference resistance out of reach, an
// open circuit measured at the feed point. Each is said in every output, or named as the
// file's or the measurement's own fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "calc/calculation_error.h"
#include "present/full_model_output.h"
#include "present/impedance_model.h"
#include "present/measured_model_output.h"
#include "present/measured_source.h"

namespace levy::cli {
namespace {

class MeasuredOutput : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("levyline-measured-output-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    CliRequest Request(const std::string& name, const std::string& text,
                       OutputFormat format = OutputFormat::Report) const {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        CliRequest request;
        request.model = Model::Measured;
        request.measurementFile = path;
        request.extraFrequencies = {7100.0};
        request.maxLineLength = "20";
        request.format = format;
        return request;
    }

    static std::string Text(const FullModelAnswer& answer) {
        std::string text;
        answer.answer.WriteTo([&text](std::string_view piece) {
            text += piece;
            return true;
        });
        return text;
    }

    static std::string Refusal(const CliRequest& request) {
        try {
            MeasuredModelOutput(request);
        } catch (const ChoiceError& error) {
            return error.what();
        }
        return "(pas d'erreur de choix)";
    }

    std::filesystem::path folder_;
};

// Two points at 1 and 30 MHz for an antenna measured at 7.1 MHz: the report, the JSON, the
// CSV's note and the screens' recommendation all say that its feed point is uncertain.
const std::string kSparse = "# MHz S RI R 50\n1 0.9 0.1\n30 -0.5 0.3\n";
const std::string kSparseClause =
    "à 7100 kHz, la mesure n'a de points qu'à 1000 et 30000 kHz, trop espacés pour suivre les "
    "résonances de l'antenne (|ΔΓ| = 1.41) : l'impédance y est incertaine";

TEST_F(MeasuredOutput, PointsTooFarApartAreWarnedOfInEveryOutput) {
    const std::string report = Text(MeasuredModelOutput(Request("rare.s1p", kSparse)));
    EXPECT_NE(report.find("\nAttention : " + kSparseClause + ".\n"), std::string::npos) << report;
    EXPECT_NE(report.find(" ; incertaine (points de mesure trop espacés).\n"), std::string::npos)
        << report;

    const nlohmann::json json = nlohmann::json::parse(
        Text(MeasuredModelOutput(Request("rare.s1p", kSparse, OutputFormat::Json))));
    EXPECT_EQ(json["antenne"].at(0)["points_trop_espaces"], kSparseClause);

    const FullModelAnswer csv =
        MeasuredModelOutput(Request("rare.s1p", kSparse, OutputFormat::Csv));
    EXPECT_EQ(csv.note, "levyline-cli : attention : " + kSparseClause + "\n");

    present::LoadedMeasurement loaded =
        present::LoadMeasurement(Request("rare.s1p", kSparse).measurementFile);
    ASSERT_TRUE(loaded.measurement);
    MeasuredSource source;
    source.measurement = *loaded.measurement;
    const present::ImpedanceResult shown =
        present::ComputeMeasuredImpedance(FullModelRequestOf(Request("rare.s1p", kSparse)), source);
    EXPECT_NE(shown.recommendation.find(
                  "\nÀ 7100 kHz, la mesure n'a de points qu'à 1000 et 30000 kHz, trop espacés "
                  "pour suivre les résonances de l'antenne (|ΔΓ| = 1,41) : l'impédance y est "
                  "incertaine."),
              std::string::npos)
        << shown.recommendation;
}

// Points close together say nothing more than before.
TEST_F(MeasuredOutput, PointsCloseTogetherAddNoWarning) {
    const std::string dense = "# MHz S RI R 50\n7.0 0.1 0.2\n7.2 0.12 0.21\n";
    const std::string report = Text(MeasuredModelOutput(Request("dense.s1p", dense)));
    EXPECT_EQ(report.find("Attention"), std::string::npos) << report;
    EXPECT_EQ(report.find("trop espacés"), std::string::npos) << report;
    const std::string json =
        Text(MeasuredModelOutput(Request("dense.s1p", dense, OutputFormat::Json)));
    EXPECT_EQ(json.find("points_trop_espaces"), std::string::npos);
    EXPECT_EQ(MeasuredModelOutput(Request("dense.s1p", dense, OutputFormat::Csv)).note, "");
}

// A reference of 1e300 Ω is the file's fault, a usage error naming it, not a calculation that
// overflows.
TEST_F(MeasuredOutput, AReferenceOutOfReachIsTheFilesFault) {
    for (const std::string format : {"RI", "MA", "DB"}) {
        const std::string text = "# MHz S " + format + " R 1e300\n7.0 0.1 20\n7.2 0.1 20\n";
        const CliRequest request = Request("r.s1p", text);
        const std::string& path = request.measurementFile;
        const std::string message = Refusal(request);
        EXPECT_EQ(message.rfind("le fichier de mesure « " + path +
                                    " », ligne 1 : la résistance "
                                    "de référence « 1e300 » doit être de 0.001 à 1000000 Ω",
                                0),
                  0u)
            << message;
    }
}

// |S11| = 1 measured at the feed point is an open circuit there; through a line, the line and
// the measurement may disagree.
TEST_F(MeasuredOutput, AnOpenCircuitAtTheFeedPointIsNoDisagreementWithALine) {
    const std::string open = "# MHz S RI R 50\n7.0 1 0\n7.2 1 0\n";
    EXPECT_EQ(Refusal(Request("ouvert.s1p", open)),
              "à 7100 kHz, la mesure est un circuit ouvert (S11 = 1) : vérifiez le branchement "
              "de l'analyseur");
    const std::string active = "# MHz S RI R 50\n7.0 1.00005 0\n7.2 1.00005 0\n";
    const std::string message = Refusal(Request("actif.s1p", active));
    EXPECT_EQ(message.rfind("à 7100 kHz, la mesure donne une résistance négative (", 0), 0u)
        << message;
    EXPECT_NE(message.find(" Ω), |S11| au-dessus de 1 : l'analyseur est à étalonner"),
              std::string::npos)
        << message;
    CliRequest through = Request("ouvert.s1p", open);
    through.measuredThrough = 20.0;
    EXPECT_NE(Refusal(through).find("la mesure et la ligne (longueur, impédance, pertes, "
                                    "coefficient de vélocité) ne concordent pas"),
              std::string::npos)
        << Refusal(through);
}

}  // namespace
}  // namespace levy::cli
