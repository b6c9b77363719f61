// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments read so far, as the option table's setters fill it in; the request is
// complete once every argument is read.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_request.h"

namespace levy::cli {

struct Reading {
    CliRequest request;
    bool help = false;
    bool version = false;
    std::set<std::string_view> valuesGiven;
    std::vector<std::string_view> optionsGiven;  // in the order given
    // The parts as given, applied to the network once every argument is read.
    std::optional<PartRange> c1Pf;
    std::optional<PartRange> c2Pf;
    std::size_t capacitorRanges = 0;  // as many as given, which the network must take
    std::optional<PartRange> lUh;
    std::optional<double> coilQ;
    std::optional<double> capacitorQ;
    // The power and the parts' ratings, into both networks once every argument is read.
    std::optional<double> watts;
    PartRatings ratings;
    std::optional<PartRatings> ratingsPreset;
    // A real balun's figures, as given.
    std::optional<double> balunSelfUh;
    std::optional<double> balunQ;
    const BalunPreset* balunPreset = nullptr;
};

// An argument within a message: « as typed », its stray bytes written \xHH.
std::string Quoted(std::string_view text);

// A number above 0 written strictly, else a refusal: "<refusal> : « text » (<what> plus grand
// que 0)", with refusal "Q de la self incorrect" and what "un nombre", say.
double PositiveNumber(std::string_view refusal, const std::string& text, std::string_view what);

}  // namespace levy::cli
