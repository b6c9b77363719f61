// SPDX-License-Identifier: GPL-3.0-or-later
// levyline-cli's argument handling, given lists of its real options with any values:
// empty, beginning with a minus sign, written with "=", repeated, mixed with unknown
// options and stray arguments. A well-formed list must give exactly the request it
// names, each box text verbatim; an ill-formed one status 2, nothing on standard
// output and one of the program's French messages, quoting an argument as typed (bytes that
// are not UTF-8 escaped).
//
// Input: tokens of two bytes and an optional tail. The first byte chooses what to add
// (bits 0-4: which option, bits 5-7: how its value is written: 0-3 as the next
// argument, 4-6 after "=", 7 left out, which ends the list). The second chooses the
// value: below 128 a text from the option's own table, else that many minus 128 of
// the following bytes, as they are (but NUL).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calc/bands.h"
#include "calc/calculation_state.h"
#include "cli/cli_request.h"
#include "cli/help_text.h"
#include "text/key_words.h"

namespace {

using levy::cli::ArmSweep;
using levy::cli::CliRequest;

enum class Kind {
    BoxText,
    Impedance,
    Band,
    Format,
    Plan,
    Frequency,
    Uncertainty,
    ArmSweep,
    Flag,
    Unknown,
    Stray,
    EndOfOptions,
};

struct Choice {
    std::string_view name;
    Kind kind;
};

constexpr std::array<Choice, 21> kChoices = {{
    {"--bras", Kind::BoxText},
    {"--coef-fil", Kind::BoxText},
    {"--coef-ligne", Kind::BoxText},
    {"--max", Kind::BoxText},
    {"--impedance", Kind::Impedance},
    {"--bande", Kind::Band},
    {"--format", Kind::Format},
    {"--plan", Kind::Plan},
    {"--frequence", Kind::Frequency},
    {"--ecart-coef-fil", Kind::Uncertainty},
    {"--ecart-coef-ligne", Kind::Uncertainty},
    {"--carte-bras", Kind::ArmSweep},
    {"--toutes-bandes", Kind::Flag},
    {"--crlf", Kind::Flag},
    {"--bande-entiere", Kind::Flag},
    {"--help", Kind::Flag},
    {"-h", Kind::Flag},
    {"--version", Kind::Flag},
    {"", Kind::Unknown},
    {"", Kind::Stray},
    {"--", Kind::EndOfOptions},
}};

constexpr std::array<std::string_view, 11> kBoxTexts = {"",  "10", "-0.5", "10,5", "1e400", "--x",
                                                        "-", "=",  "a=b",  "0",    " 7 "};
constexpr std::array<std::string_view, 5> kImpedances = {"basse", "moyenne", "haute", "", "Basse"};
constexpr std::array<std::string_view, 16> kBands = {
    "1840",  "3550",  "3650",  "3750",  "7100",  "10120", "14150", "18110",
    "21200", "24930", "28050", "28500", "29200", "7000",  "",      "07100"};
constexpr std::array<std::string_view, 5> kFormats = {"rapport", "csv", "json", "CSV", ""};
constexpr std::array<std::string_view, 5> kPlans = {"france", "iaru1", "France", "iaru2", ""};
constexpr std::array<std::string_view, 11> kUnknown = {
    "--inconnue", "--bra",   "--Bras",         "--bras2", "-x",     "-5",
    "--=1",       "---bras", "--bande-entier", "-H",      "--BANDE"};
constexpr std::array<std::string_view, 6> kStray = {"7100", "x", "", "-", "10,5", " --bras"};

struct Number {
    std::string_view text;
    std::optional<double> value;  // none: refused
};

constexpr std::array<Number, 15> kFrequencies = {{
    {"7100", 7100.0},
    {"7,1", 7.1},
    {"1000000", 1e6},
    {"0.001", 0.001},
    {"1e3", 1000.0},
    {"0", std::nullopt},
    {"-5", std::nullopt},
    {"1000000.5", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"", std::nullopt},
    {" 7100", std::nullopt},
    {"7100kHz", std::nullopt},
    {"1e400", std::nullopt},
    {"+5", std::nullopt},
}};

constexpr std::array<Number, 9> kUncertainties = {{
    {"0", 0.0},
    {"0,01", 0.01},
    {"0.5", 0.5},
    {"-0", 0.0},
    {"-0.01", std::nullopt},
    {"", std::nullopt},
    {"x", std::nullopt},
    {"inf", std::nullopt},
    {"1e400", std::nullopt},
}};

struct Sweep {
    std::string_view text;
    std::optional<ArmSweep> value;  // none: refused
};

constexpr std::array<Sweep, 13> kSweeps = {{
    {"5:10:0,5", ArmSweep{500, 1000, 50}},
    {"0:0:1", ArmSweep{0, 0, 100}},
    {"10.25:10.25:0.01", ArmSweep{1025, 1025, 1}},
    {"0:99.99:0.01", ArmSweep{0, 9999, 1}},
    {"0:100:0.01", std::nullopt},
    {"10:5:1", std::nullopt},
    {"5:10:0", std::nullopt},
    {"-1:5:1", std::nullopt},
    {"1.234:5:1", std::nullopt},
    {"5:10", std::nullopt},
    {"5:10:1:2", std::nullopt},
    {"", std::nullopt},
    {"a:b:c", std::nullopt},
}};

constexpr std::array<std::string_view, 11> kFrenchStarts = {
    "option inconnue : ",
    "argument inattendu : ",
    "l'option --",
    "l'option -h ",
    "bande inconnue : « ",
    "impédance inconnue : « ",
    "format inconnu : « ",
    "plan de bandes inconnu : « ",
    "fréquence incorrecte : « ",
    "écart incorrect pour --",
    "carte des bras incorrecte : « ",
};

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return next_ == size_; }
    std::uint8_t Byte() { return Empty() ? 0 : data_[next_++]; }
    std::string Bytes(std::size_t count) {
        count = std::min(count, size_ - next_);
        std::string text(reinterpret_cast<const char*>(data_) + next_, count);
        next_ += count;
        std::erase(text, '\0');  // no argument can hold one
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

// What the list must give, built beside it from what each token was made of.
struct Expected {
    CliRequest request;
    bool illFormed = false;
    bool uncertain = false;  // a free text for a strictly read value: either answer is fine
    bool help = false;
    bool version = false;
    bool ended = false;  // "--" seen
    std::set<std::string_view> given;
    // One per --frequence, in order; none for a free text accepted by the program.
    std::vector<std::optional<double>> frequencies;
    bool wireUncertaintyKnown = true;
    bool lineUncertaintyKnown = true;
    bool sweepKnown = true;
};

template <typename Table>
auto Pick(const Table& table, std::uint8_t byte) {
    return table[byte % table.size()];
}

void ExpectBoxText(Expected& e, std::string_view name, const std::string& value) {
    CliRequest& r = e.request;
    std::string& box = name == "--bras"       ? r.armLength
                       : name == "--coef-fil" ? r.wireVelocityFactor
                       : name == "--max"      ? r.maxLineLength
                                              : r.lineVelocityFactor;
    box = value;
}

// A key word is taken accented too: the program folds it before looking it up.
void ExpectChoice(Expected& e, std::string_view name, const std::string& typed) {
    const std::string value = name == "--bande" ? typed : levy::WithoutFrenchAccents(typed);
    CliRequest& r = e.request;
    if (name == "--impedance") {
        e.illFormed |= value != "basse" && value != "moyenne";
        r.threshold =
            value == "moyenne" ? levy::kMediumImpedanceThreshold : levy::kLowImpedanceThreshold;
    } else if (name == "--bande") {
        const auto index = levy::FindBand(value);
        e.illFormed |= !index;
        if (index) {
            r.bands.set(*index);
        }
    } else if (name == "--format") {
        e.illFormed |= value != "rapport" && value != "csv" && value != "json";
        r.format = value == "csv"    ? levy::cli::OutputFormat::Csv
                   : value == "json" ? levy::cli::OutputFormat::Json
                                     : levy::cli::OutputFormat::Report;
    } else {
        e.illFormed |= value != "france" && value != "iaru1";
        r.plan = value == "iaru1" ? levy::BandPlan::Iaru1 : levy::BandPlan::France;
    }
}

// A strictly read value: from its table, known; a free text, uncertain.
void ExpectStrict(Expected& e, const Choice& choice, std::uint8_t valueByte, bool free) {
    CliRequest& r = e.request;
    e.uncertain |= free;
    if (choice.kind == Kind::Frequency) {
        const std::optional<double> value =
            free ? std::nullopt : Pick(kFrequencies, valueByte).value;
        e.illFormed |= !free && !value;
        e.frequencies.push_back(value);
    } else if (choice.kind == Kind::Uncertainty) {
        const std::optional<double> value =
            free ? std::nullopt : Pick(kUncertainties, valueByte).value;
        e.illFormed |= !free && !value;
        const bool wire = choice.name == "--ecart-coef-fil";
        (wire ? e.wireUncertaintyKnown : e.lineUncertaintyKnown) = !free;
        (wire ? r.wireFactorUncertainty : r.lineFactorUncertainty) = value.value_or(0.0);
    } else {
        const std::optional<ArmSweep> value = free ? std::nullopt : Pick(kSweeps, valueByte).value;
        e.illFormed |= !free && !value;
        e.sweepKnown = !free;
        r.armSweep = value;
    }
}

void ExpectFlag(Expected& e, std::string_view name) {
    CliRequest& r = e.request;
    if (name == "--toutes-bandes") {
        r.bands.set();
    } else if (name == "--crlf") {
        r.crlf = true;
    } else if (name == "--bande-entiere") {
        r.wholeBand = true;
    } else if (name == "--version") {
        e.version = true;
    } else {
        e.help = true;
    }
}

std::string PooledValue(Kind kind, std::uint8_t byte) {
    switch (kind) {
        case Kind::BoxText:
            return std::string(Pick(kBoxTexts, byte));
        case Kind::Impedance:
            return std::string(Pick(kImpedances, byte));
        case Kind::Band:
            return std::string(Pick(kBands, byte));
        case Kind::Format:
            return std::string(Pick(kFormats, byte));
        case Kind::Plan:
            return std::string(Pick(kPlans, byte));
        case Kind::Frequency:
            return std::string(Pick(kFrequencies, byte).text);
        case Kind::Uncertainty:
            return std::string(Pick(kUncertainties, byte).text);
        case Kind::ArmSweep:
            return std::string(Pick(kSweeps, byte).text);
        default:
            return {};
    }
}

constexpr unsigned kFormShift = 5;
constexpr unsigned kFirstEqualsForm = 4;
constexpr unsigned kLeftOutForm = 7;
constexpr std::uint8_t kFreeText = 128;
constexpr std::size_t kMaxTokens = 64;

// Adds one token's arguments; false when the list ends here.
bool AddToken(Input& input, std::vector<std::string>& args, Expected& e) {
    const std::uint8_t what = input.Byte();
    const Choice& choice = kChoices[(what & 0x1FU) % kChoices.size()];
    const unsigned form = what >> kFormShift;
    const std::uint8_t valueByte = input.Byte();
    const bool free = valueByte >= kFreeText;
    const std::string value =
        free ? input.Bytes(valueByte - kFreeText) : PooledValue(choice.kind, valueByte);
    e.illFormed |= e.ended;  // after "--", every argument is a stray one
    switch (choice.kind) {
        case Kind::Unknown:
            args.push_back(std::string(Pick(kUnknown, valueByte)));
            e.illFormed = true;
            return true;
        case Kind::Stray:
            args.push_back(std::string(Pick(kStray, valueByte)));
            e.illFormed = true;
            return true;
        case Kind::EndOfOptions:
            args.push_back("--");
            e.ended = true;
            return true;
        case Kind::Flag:
            if (form == kLeftOutForm - 1) {
                args.push_back(std::string(choice.name) + "=" + value);
                e.illFormed = true;
            } else {
                args.push_back(std::string(choice.name));
                ExpectFlag(e, choice.name);
            }
            return true;
        default:
            break;
    }
    args.push_back(std::string(choice.name));
    if (form == kLeftOutForm) {
        e.illFormed = true;
        return false;
    }
    if (form >= kFirstEqualsForm) {
        args.back() += "=" + value;
    } else {
        args.push_back(value);
        e.illFormed |= value.starts_with("--");
    }
    const bool repeatable = choice.kind == Kind::Band || choice.kind == Kind::Frequency;
    e.illFormed |= !repeatable && !e.given.insert(choice.name).second;
    if (choice.kind == Kind::BoxText) {
        ExpectBoxText(e, choice.name, value);
    } else if (choice.kind == Kind::Frequency || choice.kind == Kind::Uncertainty ||
               choice.kind == Kind::ArmSweep) {
        ExpectStrict(e, choice, valueByte, free);
    } else {
        ExpectChoice(e, choice.name, value);
    }
    return true;
}

// As typed, but for bytes that are not UTF-8, which a message shows escaped.
bool TypedByTheUser(std::string_view text, const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), [text](const std::string& arg) {
        const std::string shown = levy::cli::ShownArgument(arg);
        const std::size_t equals = shown.find('=');
        return shown == text ||
               (equals != std::string::npos && std::string_view(shown).substr(equals + 1) == text);
    });
}

// An unknown option or a stray argument ends its message as the user typed it; any other
// message quotes it between its first « and its last ».
void RequireQuotesAnArgument(std::string_view message, const std::vector<std::string>& args) {
    for (std::string_view start :
         {std::string_view("option inconnue : "), std::string_view("argument inattendu : ")}) {
        if (message.starts_with(start)) {
            Require(TypedByTheUser(message.substr(start.size()), args));
            return;
        }
    }
    const std::size_t open = message.find("« ");
    if (open == std::string_view::npos) {
        return;
    }
    const std::size_t start = open + std::string_view("« ").size();
    const std::size_t close = message.rfind(" »");
    Require(close != std::string_view::npos && close >= start);
    Require(TypedByTheUser(message.substr(start, close - start), args));
}

void RequireUsageError(const levy::cli::Interpretation& answer,
                       const std::vector<std::string>& args) {
    constexpr std::string_view kStart = "levyline-cli : ";
    constexpr std::string_view kHint = "\nPour l'aide : levyline-cli --help\n";
    Require(answer.status == 2 && !answer.request && answer.out.empty());
    Require(answer.err.starts_with(kStart) && answer.err.ends_with(kHint));
    const std::string_view message =
        std::string_view(answer.err)
            .substr(kStart.size(), answer.err.size() - kStart.size() - kHint.size());
    Require(std::any_of(kFrenchStarts.begin(), kFrenchStarts.end(),
                        [message](std::string_view start) { return message.starts_with(start); }));
    RequireQuotesAnArgument(message, args);
}

void RequireAcceptedStrictValues(const CliRequest& got, const Expected& e) {
    Require(got.extraFrequencies.size() == e.frequencies.size());
    for (std::size_t i = 0; i < e.frequencies.size(); ++i) {
        const double kilohertz = got.extraFrequencies[i];
        Require(e.frequencies[i] ? kilohertz == *e.frequencies[i]
                                 : kilohertz > 0.0 && kilohertz <= 1e6);
    }
    for (const auto& [known, delta] :
         {std::pair{e.wireUncertaintyKnown, got.wireFactorUncertainty},
          std::pair{e.lineUncertaintyKnown, got.lineFactorUncertainty}}) {
        Require(known || (std::isfinite(delta) && delta >= 0.0));
    }
    if (!e.sweepKnown) {
        Require(got.armSweep.has_value());
        const ArmSweep& sweep = *got.armSweep;
        Require(sweep.firstCm >= 0 && sweep.firstCm <= sweep.lastCm && sweep.stepCm > 0 &&
                (sweep.lastCm - sweep.firstCm) / sweep.stepCm < 10000);
    }
}

void RequireRequest(const levy::cli::Interpretation& answer, const Expected& e) {
    Require(answer.status == 0 && answer.err.empty());
    if (e.help || e.version) {
        Require(!answer.request);
        Require(answer.out == (e.help ? levy::cli::HelpText() : "levyline-cli 1.00\n"));
        return;
    }
    Require(answer.request.has_value() && answer.out.empty());
    RequireAcceptedStrictValues(*answer.request, e);
    // The strictly read values are checked above; everything else must be exact.
    CliRequest got = *answer.request;
    CliRequest expected = e.request;
    got.extraFrequencies.clear();
    expected.extraFrequencies.clear();
    if (!e.wireUncertaintyKnown) {
        got.wireFactorUncertainty = expected.wireFactorUncertainty;
    }
    if (!e.lineUncertaintyKnown) {
        got.lineFactorUncertainty = expected.lineFactorUncertainty;
    }
    if (!e.sweepKnown) {
        got.armSweep = expected.armSweep;
    }
    Require(got == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    std::vector<std::string> args;
    Expected expected;
    for (std::size_t token = 0; token < kMaxTokens && !input.Empty(); ++token) {
        if (!AddToken(input, args, expected)) {
            break;
        }
    }
    const levy::cli::Interpretation answer = levy::cli::InterpretArguments(args);
    if (expected.illFormed || (expected.uncertain && answer.status != 0)) {
        RequireUsageError(answer, args);
    } else {
        RequireRequest(answer, expected);
    }
    return 0;
}
