// SPDX-License-Identifier: GPL-3.0-or-later
#include "measured/touchstone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <set>
#include <utility>

#include "text/number_chars.h"

namespace levy {
namespace {

// A token quoted in a message is cut there: the line number already says where it stands.
constexpr std::size_t kQuotedBytes = 40;
// Longer than any keyword's name ("[Number of Noise Frequencies]") or option ("GHz").
constexpr std::size_t kLongestKeywordBytes = 64;
constexpr std::size_t kLongestOptionBytes = 3;

// The bytes of the UTF-8 character that text begins with, or 0 when it begins with none.
std::size_t Utf8CharacterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 0;
    unsigned lowest = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    unsigned code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return (code < lowest || code > 0x10FFFF || surrogate) ? 0 : length;
}

std::string Quoted(std::string_view token) {
    return QuotedInMessage(token, kQuotedBytes);
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view text) {
    std::string lower;
    for (const char c : text) {
        lower += LowerAscii(c);
    }
    return lower;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The tokens of a line one at a time: a line of millions of them costs nothing to walk.
class TokenStream {
public:
    explicit TokenStream(std::string_view text) : rest_(text) {}

    // The next token, empty after the last (no token is empty).
    std::string_view Next() {
        std::size_t i = 0;
        while (i < rest_.size() && IsBlank(rest_[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < rest_.size() && !IsBlank(rest_[i])) {
            ++i;
        }
        const std::string_view token(rest_.data() + start, i - start);
        rest_.remove_prefix(i);
        return token;
    }

private:
    std::string_view rest_;
};

// The first most tokens of text, and how many it holds in all: a line's tokens are held only
// as far as the reader needs them, the rest counted for a message.
struct FirstTokens {
    std::vector<std::string_view> tokens;
    std::size_t count = 0;
};

FirstTokens TokensUpTo(std::string_view text, std::size_t most) {
    FirstTokens first;
    TokenStream stream(text);
    for (std::string_view token = stream.Next(); !token.empty(); token = stream.Next()) {
        if (first.count++ < most) {
            first.tokens.push_back(token);
        }
    }
    return first;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Thrown within the reader only, and handed back as data.
struct Failure {
    Problem fault;
};

// The line comes first among the counts, as in every problem of a file's line.
[[noreturn]] void Throw(std::size_t line, Issue issue, std::vector<std::string> texts,
                        std::initializer_list<std::uint64_t> counts = {},
                        std::initializer_list<double> numbers = {}) {
    std::vector<std::uint64_t> lineAndCounts{line};
    lineAndCounts.insert(lineAndCounts.end(), counts);
    throw Failure{{issue, Quantity::FileLine, numbers, std::move(lineAndCounts), std::move(texts)}};
}

// The reader stops in many places; each of these keeps its call small.
[[noreturn]] void Fail(std::size_t line, Issue issue,
                       std::initializer_list<std::uint64_t> counts = {}) {
    Throw(line, issue, {}, counts);
}

// A token of the file, quoted as it is.
[[noreturn]] void FailQuoting(std::size_t line, Issue issue, std::string_view token) {
    Throw(line, issue, {Quoted(token)});
}

// A token of the file, quoted, and the limits it breaks.
[[noreturn]] void FailBeyond(std::size_t line, Issue issue, std::string_view token, double limit,
                             double other = 0.0) {
    Throw(line, issue, {Quoted(token)}, {}, {limit, other});
}

// A keyword as the reader names it, and the token it was given.
[[noreturn]] void FailNaming(std::size_t line, Issue issue, std::string_view keyword) {
    Throw(line, issue, {std::string(keyword)});
}

[[noreturn]] void FailNaming(std::size_t line, Issue issue, std::string_view keyword,
                             std::string_view token) {
    Throw(line, issue, {std::string(keyword), Quoted(token)});
}

// The whole token, through the project's strict reader; a plus sign before the number is
// taken, as some analysers write one.
double ReadNumber(std::size_t line, std::string_view token) {
    std::string_view digits = token;
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-' && digits[1] != '+') {
        digits.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = ReadDouble(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        FailQuoting(line, Issue::NumberBeyondReach, token);
    }
    if (error != std::errc() || end != digits.data() + digits.size()) {
        FailQuoting(line, Issue::NotANumber, token);
    }
    if (!std::isfinite(value)) {
        FailQuoting(line, Issue::NumberNotFinite, token);
    }
    return value;
}

// A reference resistance within reach of the full model's arithmetic: a feed point worked
// out from it stays finite.
double ReadReference(std::size_t line, std::string_view token) {
    const double ohms = ReadNumber(line, token);
    if (!(ohms > 0.0)) {
        FailQuoting(line, Issue::ReferenceNotPositive, token);
    }
    if (ohms < kSmallestReferenceOhms || ohms > kLargestReferenceOhms) {
        FailBeyond(line, Issue::ReferenceOutOfSpan, token, kSmallestReferenceOhms,
                   kLargestReferenceOhms);
    }
    return ohms;
}

std::size_t ReadCount(std::size_t line, std::string_view token, std::string_view keyword) {
    const double value = ReadNumber(line, token);
    if (!(value >= 1.0 && value <= 1e9 && value == std::floor(value))) {
        FailNaming(line, Issue::CountNotWhole, keyword, token);
    }
    return static_cast<std::size_t>(value);
}

enum class DataFormat { RealImaginary, MagnitudeAngle, DecibelAngle };

// A line ends at LF, CR LF, or a CR alone (as old Macintosh programs wrote it).
bool EndsALine(std::string_view text, std::size_t i) {
    return text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
}

// The problems a byte that no text holds would cause further on are named here, at once.
void CheckIsText(std::string_view text) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (EndsALine(text, i)) {
            ++line;
        } else if ((byte < 0x20 && !IsBlank(c)) || byte == 0x7F) {
            Fail(line, Issue::FileNotText, {byte});
        }
    }
}

class TouchstoneParser {
public:
    explicit TouchstoneParser(int ports) : ports_(ports) {}

    Measurement Parse(std::string_view text) {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            text.remove_prefix(kByteOrderMark.size());
        }
        CheckIsText(text);
        if (text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos) {
            Fail(0, Issue::FileEmpty);
        }
        std::size_t number = 1;
        while (!text.empty() && !ended_) {
            std::size_t end = 0;
            while (end < text.size() && !EndsALine(text, end)) {
                ++end;
            }
            // A CR before an LF is a blank of the line.
            ReadLine(number, text.substr(0, end));
            text.remove_prefix(std::min(end + 1, text.size()));
            ++number;
        }
        return Finish();
    }

private:
    void ReadLine(std::size_t number, std::string_view line) {
        const std::string_view content = Trimmed(line.substr(0, line.find('!')));
        if (content.empty()) {
            return;
        }
        if (referencesWanted_ > 0 && content.front() != '[') {
            ReadReferences(number, content);
            return;
        }
        if (inInformation_) {
            // Any text may stand in the block, a long one in brackets too.
            if (content.front() == '[' && content.find(']') <= kLongestKeywordBytes &&
                KeywordName(number, content) == "end information") {
                inInformation_ = false;
            }
            return;
        }
        const bool first = !started_;
        started_ = true;
        if (content.front() == '[') {
            ReadKeyword(number, content, first);
        } else if (content.front() == '#') {
            ReadOptions(number, content.substr(1));
        } else {
            ReadData(number, content);
        }
    }

    std::string KeywordName(std::size_t number, std::string_view content) const {
        const std::size_t close = content.find(']');
        if (close == std::string_view::npos) {
            FailQuoting(number, Issue::KeywordUnclosed, content);
        }
        // No keyword is that long: one is named as the file writes it, cut, not copied whole.
        if (close > kLongestKeywordBytes) {
            FailQuoting(number, Issue::KeywordUnknown, content.substr(0, close + 1));
        }
        std::string name;
        TokenStream words(content.substr(1, close - 1));
        for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
            name += (name.empty() ? "" : " ") + Lower(word);
        }
        return name;
    }

    void ReadKeyword(std::size_t number, std::string_view content, bool first) {
        const std::string name = KeywordName(number, content);
        const std::string_view argumentText = content.substr(content.find(']') + 1);
        // A keyword takes one value at most; [Reference] reads its own as a stream.
        const std::vector<std::string_view> arguments = TokensUpTo(argumentText, 2).tokens;
        const std::string shown = "[" + name + "]";
        if (name == "version") {
            if (!first) {
                Fail(number, Issue::VersionNotFirst);
            }
            ExpectArguments(number, shown, arguments, 1);
            if (arguments[0] != "2.0") {
                FailQuoting(number, Issue::VersionUnread, arguments[0]);
            }
            version_ = 2;
            return;
        }
        if (version_ == 1) {
            FailQuoting(number, Issue::KeywordOnlyInVersionTwo,
                        content.substr(0, content.find(']') + 1));
        }
        if (networkData_ && name != "noise data" && name != "end") {
            FailNaming(number, Issue::KeywordAfterNetworkData, shown);
        }
        if (!seenKeywords_.insert(name).second) {
            FailNaming(number, Issue::KeywordTwice, shown);
        }
        ReadVersionTwoKeyword(number, name, shown, arguments, argumentText);
    }

    void ReadVersionTwoKeyword(std::size_t number, const std::string& name,
                               const std::string& shown,
                               const std::vector<std::string_view>& arguments,
                               std::string_view argumentText) {
        if (name == "number of ports") {
            ExpectArguments(number, shown, arguments, 1);
            const std::size_t ports = ReadCount(number, arguments[0], shown);
            if (ports > 2) {
                Fail(number, Issue::TooManyPorts, {ports});
            }
            ports_ = static_cast<int>(ports);
            portsFromKeyword_ = true;
        } else if (name == "two-port data order") {
            ExpectArguments(number, shown, arguments, 1);
            if (arguments[0] != "12_21" && arguments[0] != "21_12") {
                FailNaming(number, Issue::DataOrderUnknown, shown, arguments[0]);
            }
        } else if (name == "number of frequencies") {
            ExpectArguments(number, shown, arguments, 1);
            announced_ = ReadCount(number, arguments[0], shown);
            announcedLine_ = number;
        } else if (name == "number of noise frequencies") {
            ExpectArguments(number, shown, arguments, 1);
            ReadCount(number, arguments[0], shown);
        } else if (name == "reference") {
            if (!portsFromKeyword_) {
                Fail(number, Issue::ReferenceBeforePorts);
            }
            referencesWanted_ = static_cast<std::size_t>(ports_);
            referenceLine_ = number;
            ReadReferences(number, argumentText);
        } else if (name == "matrix format") {
            ExpectArguments(number, shown, arguments, 1);
            ReadMatrixFormat(number, arguments[0]);
        } else if (name == "mixed-mode order") {
            Fail(number, Issue::MixedModeUnread);
        } else if (name == "begin information") {
            inInformation_ = true;
        } else if (name == "network data") {
            StartNetworkData(number, arguments);
        } else if (name == "noise data") {
            noise_ = true;
        } else if (name == "end") {
            ended_ = true;
        } else {
            FailNaming(number, Issue::KeywordUnknown, "[" + name + "]");
        }
    }

    static void ExpectArguments(std::size_t number, const std::string& shown,
                                const std::vector<std::string_view>& arguments, std::size_t count) {
        if (arguments.size() < count) {
            FailNaming(number, Issue::KeywordValueMissing, shown);
        }
        if (arguments.size() > count) {
            FailNaming(number, Issue::KeywordValuesInExcess, shown, arguments[count]);
        }
    }

    void ReadMatrixFormat(std::size_t number, std::string_view format) {
        const std::string lower = Lower(format);
        if (lower == "full") {
            fullMatrix_ = true;
        } else if (lower == "lower" || lower == "upper") {
            fullMatrix_ = false;
        } else {
            FailQuoting(number, Issue::MatrixFormatUnknown, format);
        }
    }

    void StartNetworkData(std::size_t number, const std::vector<std::string_view>& arguments) {
        if (!arguments.empty()) {
            FailNaming(number, Issue::KeywordValuesInExcess, "[Network Data]", arguments[0]);
        }
        if (!portsFromKeyword_) {
            Fail(number, Issue::PortsMissingBeforeData);
        }
        if (!announced_) {
            Fail(number, Issue::FrequencyCountMissingBeforeData);
        }
        if (!optionsSeen_) {
            Fail(number, Issue::OptionsMissingBeforeData);
        }
        networkData_ = true;
    }

    void ReadReferences(std::size_t number, std::string_view text) {
        TokenStream values(text);
        for (std::string_view value = values.Next(); !value.empty(); value = values.Next()) {
            if (referencesWanted_ == 0) {
                FailQuoting(number, Issue::ReferenceValueInExcess, value);
            }
            const double ohms = ReadReference(number, value);
            if (referencesWanted_ == static_cast<std::size_t>(ports_)) {
                portReference_ = ohms;
            }
            --referencesWanted_;
        }
    }

    void ReadOptions(std::size_t number, std::string_view options) {
        if (optionsSeen_) {
            Fail(number, Issue::OptionsTwice);
        }
        if (!points_.empty()) {
            Fail(number, Issue::OptionsAfterData);
        }
        optionsSeen_ = true;
        TokenStream tokens(options);
        bool unitGiven = false, parameterGiven = false, formatGiven = false,
             resistanceGiven = false;
        for (std::string_view token = tokens.Next(); !token.empty(); token = tokens.Next()) {
            // No option is longer: a long token is unknown, and never copied whole.
            const std::string word = Lower(token.substr(0, kLongestOptionBytes + 1));
            if (const std::optional<double> unit = UnitOf(word)) {
                Once(number, unitGiven, Issue::UnitTwice);
                unit_ = *unit;
            } else if (word == "s" || word == "y" || word == "z" || word == "h" || word == "g") {
                Once(number, parameterGiven, Issue::ParameterTwice);
                if (word != "s") {
                    FailQuoting(number, Issue::ParameterNotS, token);
                }
            } else if (word == "ri" || word == "ma" || word == "db") {
                Once(number, formatGiven, Issue::FormatTwice);
                format_ = word == "ri"   ? DataFormat::RealImaginary
                          : word == "ma" ? DataFormat::MagnitudeAngle
                                         : DataFormat::DecibelAngle;
            } else if (word == "r") {
                Once(number, resistanceGiven, Issue::ResistanceTwice);
                const std::string_view value = tokens.Next();
                if (value.empty()) {
                    Fail(number, Issue::ResistanceMissing);
                }
                reference_ = ReadReference(number, value);
            } else {
                FailQuoting(number, Issue::OptionUnknown, token);
            }
        }
    }

    static std::optional<double> UnitOf(const std::string& word) {
        if (word == "hz") {
            return 1.0;
        }
        if (word == "khz") {
            return 1e3;
        }
        if (word == "mhz") {
            return 1e6;
        }
        if (word == "ghz") {
            return 1e9;
        }
        return std::nullopt;
    }

    static void Once(std::size_t number, bool& given, Issue twice) {
        if (given) {
            Fail(number, twice);
        }
        given = true;
    }

    std::size_t ValuesPerLine() const {
        const std::size_t pairs = ports_ == 1 ? 1 : (fullMatrix_ ? 4 : 3);
        return 1 + 2 * pairs;
    }

    void ReadData(std::size_t number, std::string_view content) {
        if (noise_) {
            return;
        }
        // Two-port full matrix: the most values a line holds. A longer line is counted, not
        // held, for its message.
        constexpr std::size_t kMostValues = 9;
        const FirstTokens first = TokensUpTo(content, kMostValues);
        const std::vector<std::string_view>& tokens = first.tokens;
        const std::size_t count = first.count;
        if (version_ == 2 && !networkData_) {
            Fail(number, Issue::DataOutsideNetworkData);
        }
        if (ports_ == 0) {
            ports_ = count == kMostValues ? 2 : 1;
        }
        if (ports_ > 2) {
            Fail(number, Issue::TooManyPorts, {static_cast<std::uint64_t>(ports_)});
        }
        const double frequency = ReadNumber(number, tokens[0]);
        if (IsTwoPortNoise(count, frequency)) {
            noise_ = true;
            return;
        }
        const std::size_t expected = ValuesPerLine();
        if (count < expected) {
            Fail(number, Issue::DataLineTruncated, {count, expected});
        }
        if (count > expected) {
            Fail(number, Issue::DataLineTooLong, {count, expected});
        }
        if (points_.size() == kMostMeasuredPoints) {
            Fail(number, Issue::TooManyPoints);
        }
        const double hz = FrequencyHz(number, tokens[0], frequency);
        const std::complex<double> reflection = Reflection(number, tokens[1], tokens[2]);
        for (std::size_t i = 3; i < count; ++i) {
            ReadNumber(number, tokens[i]);
        }
        points_.push_back({hz, reflection});
    }

    // In a version 1.x two-port file, the noise parameters follow the network data, five
    // values a line, from a frequency not above the last one.
    bool IsTwoPortNoise(std::size_t count, double frequency) const {
        return version_ == 1 && ports_ == 2 && count == 5 && !points_.empty() &&
               frequency * unit_ <= points_.back().hz;
    }

    double FrequencyHz(std::size_t number, std::string_view token, double frequency) const {
        if (frequency < 0.0) {
            FailQuoting(number, Issue::FrequencyNegative, token);
        }
        const double hz = frequency * unit_;
        if (!std::isfinite(hz)) {
            FailQuoting(number, Issue::FrequencyBeyondReach, token);
        }
        if (!points_.empty() && hz == points_.back().hz) {
            FailQuoting(number, Issue::FrequencyTwice, token);
        }
        if (!points_.empty() && hz < points_.back().hz) {
            FailQuoting(number, Issue::FrequencyNotIncreasing, token);
        }
        return hz;
    }

    std::complex<double> Reflection(std::size_t number, std::string_view first,
                                    std::string_view second) const {
        const double a = ReadNumber(number, first);
        const double b = ReadNumber(number, second);
        std::complex<double> reflection;
        if (format_ == DataFormat::RealImaginary) {
            reflection = {a, b};
        } else {
            if (format_ == DataFormat::MagnitudeAngle && a < 0.0) {
                FailQuoting(number, Issue::MagnitudeNegative, first);
            }
            if (!(std::abs(b) <= kLargestAngleDegrees)) {
                FailBeyond(number, Issue::AngleBeyondReach, second, kLargestAngleDegrees);
            }
            const double magnitude =
                format_ == DataFormat::MagnitudeAngle ? a : std::pow(10.0, a / 20.0);
            // Whole turns first, so that a phase written unwrapped keeps its digits: within the
            // angle's limit both the turns and the difference are exact.
            const double degrees = b - 360.0 * std::trunc(b / 360.0);
            reflection = std::polar(magnitude, degrees * std::numbers::pi / 180.0);
        }
        const double magnitude = std::abs(reflection);
        if (!std::isfinite(magnitude)) {
            // Both values as the line writes them: first and second stand in the same line.
            const auto length =
                static_cast<std::size_t>(second.data() + second.size() - first.data());
            FailBeyond(number, Issue::ReflectionFarAboveOne, {first.data(), length},
                       kLargestReflection);
        }
        if (!(magnitude <= kLargestReflection)) {
            Throw(number, Issue::ReflectionAboveOne, {}, {}, {magnitude, kLargestReflection});
        }
        return reflection;
    }

    Measurement Finish() const {
        if (referencesWanted_ > 0) {
            Fail(referenceLine_, Issue::ReferenceShort, {static_cast<std::uint64_t>(ports_)});
        }
        if (inInformation_) {
            Fail(0, Issue::InformationNotClosed);
        }
        if (!started_) {
            Fail(0, Issue::FileOnlyComments);
        }
        if (version_ == 2 && !ended_) {
            Fail(0, Issue::FileEndsBeforeEnd);
        }
        if (points_.empty()) {
            Fail(0, Issue::FileWithoutMeasurement);
        }
        if (announced_ && *announced_ != points_.size()) {
            Fail(announcedLine_, Issue::FrequencyCountDiffers, {*announced_, points_.size()});
        }
        return {portReference_.value_or(reference_), points_};
    }

    int ports_;
    bool portsFromKeyword_ = false;
    int version_ = 1;
    bool started_ = false;
    bool optionsSeen_ = false;
    double unit_ = 1e9;
    DataFormat format_ = DataFormat::MagnitudeAngle;
    double reference_ = 50.0;
    std::optional<double> portReference_;
    std::size_t referencesWanted_ = 0;
    std::size_t referenceLine_ = 0;
    bool fullMatrix_ = true;
    bool inInformation_ = false;
    bool networkData_ = false;
    bool noise_ = false;
    bool ended_ = false;
    std::optional<std::size_t> announced_;
    std::size_t announcedLine_ = 0;
    std::set<std::string> seenKeywords_;
    std::vector<MeasuredPoint> points_;
};

}  // namespace

std::string QuotedInMessage(std::string_view token, std::size_t mostBytes) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string shown = "« ";
    const bool cut = token.size() > mostBytes;
    token = token.substr(0, mostBytes);
    while (!token.empty()) {
        const std::size_t length = Utf8CharacterLength(token);
        const auto byte = static_cast<unsigned char>(token.front());
        if (length > 0 && byte >= 0x20 && byte != 0x7F) {
            shown += token.substr(0, length);
            token.remove_prefix(length);
            continue;
        }
        shown += "\\x";
        shown += kHexDigits[byte / 16];
        shown += kHexDigits[byte % 16];
        token.remove_prefix(1);
    }
    return shown + (cut ? "… »" : " »");
}

std::string TouchstoneProblem::Message() const {
    return ProblemClause(fault);
}

int PortsOfFileName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) {
        return 0;
    }
    const std::string suffix = Lower(fileName.substr(dot + 1));
    if (suffix.size() < 3 || suffix.front() != 's' || suffix.back() != 'p') {
        return 0;
    }
    int ports = 0;
    for (std::size_t i = 1; i + 1 < suffix.size(); ++i) {
        if (suffix[i] < '0' || suffix[i] > '9' || ports > 1000) {
            return 0;
        }
        ports = ports * 10 + (suffix[i] - '0');
    }
    return ports;
}

TouchstoneReading ReadTouchstone(std::string_view text, int ports) {
    try {
        return TouchstoneParser(ports).Parse(text);
    } catch (const Failure& failure) {
        return TouchstoneProblem{failure.fault};
    }
}

}  // namespace levy
