#include "cli_request.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <string_view>

#include "bands.h"

namespace levy::cli {
namespace {

constexpr std::string_view kVersionText = "levyline-cli " LEVYLINE_VERSION "\n";

// Options whose value is the next argument, whatever it looks like: a box text
// may begin with a minus sign or be empty, as a box can.
constexpr std::array<std::string_view, 6> kValueOptions = {
    "--bras", "--coef-fil", "--coef-ligne", "--max", "--impedance", "--bande",
};

bool TakesValue(std::string_view argument) {
    return std::find(kValueOptions.begin(), kValueOptions.end(), argument) != kValueOptions.end();
}

// "--max -0.5" becomes "--max=-0.5", so that CLI11 cannot take the value for an option.
std::vector<std::string> JoinOptionValues(const std::vector<std::string>& arguments) {
    std::vector<std::string> joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            joined.insert(joined.end(), arguments.begin() + static_cast<long>(i), arguments.end());
            break;
        }
        if (!TakesValue(argument)) {
            joined.push_back(argument);
            continue;
        }
        if (i + 1 == arguments.size() || arguments[i + 1].rfind("--", 0) == 0) {
            throw UsageError("l'option " + argument + " attend une valeur");
        }
        joined.push_back(argument + "=" + arguments[++i]);
    }
    return joined;
}

std::string BandList() {
    std::string list;
    for (std::string_view band : kBandTexts) {
        list += list.empty() ? "" : ", ";
        list += band;
    }
    return list;
}

double ThresholdFor(const std::string& impedance) {
    if (impedance == "basse") {
        return kLowImpedanceThreshold;
    }
    if (impedance == "moyenne") {
        return kMediumImpedanceThreshold;
    }
    throw UsageError("impédance inconnue : « " + impedance + " » (basse ou moyenne)");
}

std::bitset<kBandCount> SelectedBands(const std::vector<std::string>& bands, bool allBands) {
    std::bitset<kBandCount> selected;
    if (allBands) {
        selected.set();
    }
    for (const std::string& band : bands) {
        const auto index = FindBand(band);
        if (!index) {
            throw UsageError("bande inconnue : « " + band + " » (bandes en kHz : " + BandList() +
                             ")");
        }
        selected.set(*index);
    }
    return selected;
}

void FrenchLabels(CLI::App& app) {
    auto formatter = std::make_shared<CLI::Formatter>();
    formatter->label("Usage", "Utilisation ");  // French puts a blank before the colon
    formatter->label("OPTIONS", "OPTIONS");
    formatter->column_width(30);
    app.formatter(formatter);
}

struct RawOptions {
    std::string impedance = "basse";
    std::vector<std::string> bands;
    bool allBands = false;
    bool version = false;
};

void DeclareOptions(CLI::App& app, CliRequest& request, RawOptions& raw) {
    app.set_help_flag("-h,--help", "Affiche cette aide et quitte");
    app.add_flag("--version", raw.version, "Affiche la version et quitte");
    const auto addBoxText = [&app](const char* name, std::string& text, const std::string& what) {
        app.add_option(name, text, what + " (défaut : " + text + ")")->type_name("TEXTE");
    };
    addBoxText("--bras", request.armLength, "Longueur du bras en m");
    addBoxText("--coef-fil", request.wireVelocityFactor,
               "Coefficient de vélocité du fil d'antenne");
    addBoxText("--coef-ligne", request.lineVelocityFactor, "Coefficient de vélocité de la ligne");
    addBoxText("--max", request.maxLineLength, "Longueur de ligne maximale en m, 10000 au plus");
    app.add_option("--impedance", raw.impedance,
                   "Impédance voulue au bout de la ligne : basse ou moyenne (défaut : basse)")
        ->type_name("basse|moyenne");
    app.add_option("--bande", raw.bands, "Bande choisie en kHz ; à répéter pour plusieurs bandes")
        ->type_name("KHZ");
    app.add_flag("--toutes-bandes", raw.allBands, "Choisit les 13 bandes");
    app.add_flag("--crlf", request.crlf, "Termine les lignes par CR LF, comme la fenêtre");
    app.allow_extras();
}

std::string Description() {
    return "Longueurs de ligne conseillées pour une antenne Lévy : les longueurs de ligne "
           "pour lesquelles chaque bande choisie voit l'impédance voulue.\n"
           "Les valeurs se lisent comme dans la fenêtre : \"10,5\" vaut 10.5, un texte vide "
           "vaut 0.\n"
           "Bandes en kHz : " +
           BandList() + ".";
}

void RejectExtras(const CLI::App& app) {
    const std::vector<std::string> extras = app.remaining();
    if (extras.empty()) {
        return;
    }
    const std::string& first = extras.front();
    const bool looksLikeOption = first.size() > 1 && first[0] == '-';
    throw UsageError((looksLikeOption ? "option inconnue : " : "argument inattendu : ") + first);
}

void Parse(CLI::App& app, const std::vector<std::string>& arguments) {
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        throw EarlyExit{app.help()};
    } catch (const CLI::ParseError& error) {
        throw UsageError("arguments incorrects (" + std::string(error.what()) + ")");
    }
}

}  // namespace

CliRequest ParseArguments(const std::vector<std::string>& arguments) {
    CliRequest request;
    RawOptions raw;
    CLI::App app(Description(), "levyline-cli");
    FrenchLabels(app);
    DeclareOptions(app, request, raw);
    Parse(app, JoinOptionValues(arguments));
    if (raw.version) {
        throw EarlyExit{std::string(kVersionText)};
    }
    RejectExtras(app);
    request.threshold = ThresholdFor(raw.impedance);
    request.bands = SelectedBands(raw.bands, raw.allBands);
    return request;
}

}  // namespace levy::cli
