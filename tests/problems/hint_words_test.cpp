// SPDX-License-Identifier: GPL-3.0-or-later
// The fields' hints, now worded with the problems, read exactly as the screens have shown them.
#include <gtest/gtest.h>

#include <string>

#include "present/arm_sweep.h"
#include "present/impedance_model.h"
#include "present/model.h"

namespace levy::present {
namespace {

TEST(HintWords, EachImpedanceFieldTellsItsRange) {
    const std::pair<ImpedanceField, const char*> cases[] = {
        {ImpedanceField::WireDiameter, "Le diamètre du fil va de 0,05 à 100 mm."},
        {ImpedanceField::Height, "La hauteur va de plus de 0 à 10000 m."},
        {ImpedanceField::LineImpedance, "L'impédance de la ligne va de 10 à 2000 Ω."},
        {ImpedanceField::LineLoss, "Les pertes de la ligne vont de 0 à 100 dB par 100 m."},
        {ImpedanceField::RMin, "R min est positive ou nulle."},
        {ImpedanceField::RMax, "R max est plus grande que 0."},
        {ImpedanceField::XMax, "|X| max est plus grand que 0."},
        {ImpedanceField::SwrMax, "Le ROS maximal est plus grand que 1."},
        {ImpedanceField::LossMax, "Les pertes maximales sont positives ou nulles."},
    };
    for (const auto& [field, hint] : cases) {
        ImpedanceTexts texts = DefaultImpedanceTexts();
        texts[IndexOf(field)] = "-1e9";
        ImpedanceOptions options;
        EXPECT_EQ(ReadImpedanceTexts(texts, options)[IndexOf(field)], hint);
    }
}

TEST(HintWords, EachNetworkFieldTellsItsRangeAndAnExample) {
    const std::pair<NetworkField, const char*> ranges[] = {
        {NetworkField::CMin, "C min est plus grande que 0 pF dans un T."},
        {NetworkField::CMax, "C max est positive ou nulle."},
        {NetworkField::LMin, "L min est positive ou nulle."},
        {NetworkField::LMax, "L max est positive ou nulle."},
        {NetworkField::CoilQ, "Le Q de la self est plus grand que 0."},
        {NetworkField::CapacitorQ, "Le Q des condensateurs est plus grand que 0."},
    };
    for (const auto& [field, hint] : ranges) {
        NetworkTexts texts = NetworkPresetTexts(TunerKind::T);
        texts[IndexOf(field)] = "-1";
        TunerChoice network;
        network.kind = TunerKind::T;
        EXPECT_EQ(ReadNetworkTexts(texts, network)[IndexOf(field)], hint);
    }
    NetworkTexts texts = NetworkPresetTexts(TunerKind::T);
    texts[IndexOf(NetworkField::LMin)] = "";
    texts[IndexOf(NetworkField::CoilQ)] = "x";
    TunerChoice network;
    network.kind = TunerKind::T;
    const NetworkHints hints = ReadNetworkTexts(texts, network);
    EXPECT_EQ(hints[IndexOf(NetworkField::LMin)], "Écrivez une valeur, par exemple 0,2.");
    EXPECT_EQ(hints[IndexOf(NetworkField::CoilQ)], "Nombre illisible : écrivez par exemple 100.");
}

TEST(HintWords, UncertaintyAndArmSweep) {
    EXPECT_EQ(UncertaintyHint("-1"), "Un écart est positif ou nul.");
    EXPECT_EQ(UncertaintyHint("x"), "Nombre illisible : écrivez par exemple 0,02.");
    EXPECT_EQ(ReadArmSweep("1", "200", "0,01").stepHint,
              "Plus de 10000 bras : choisissez un pas plus grand.");
}

}  // namespace
}  // namespace levy::present
