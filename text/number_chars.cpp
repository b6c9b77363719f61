// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/number_chars.h"

#include <locale.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace levy {

#if defined(__cpp_lib_to_chars)

// With floating-point support in the standard library, the four functions pass straight through to
// it. As with std::from_chars, leading blanks and a plus sign are not accepted, and the value
// stays unchanged on an error.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

// The text must come without "0x". With the prefix, only the "0" would be read.
std::from_chars_result ReadHexDouble(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::hex);
}

std::to_chars_result WriteDouble(char* first, char* last, double value, std::chars_format format,
                                 int precision) {
    return std::to_chars(first, last, value, format, precision);
}

// Without a precision, to_chars writes the shortest text that reads back as the same double.
std::to_chars_result WriteShortestDouble(char* first, char* last, double value,
                                         std::chars_format format) {
    return std::to_chars(first, last, value, format);
}

#else

// The signatures and the result types match the branch above, so callers need not know which is in
// use. The fallback functions are compiled in both cases.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    return fallback::ReadDouble(first, last, value);
}

std::from_chars_result ReadHexDouble(const char* first, const char* last, double& value) {
    return fallback::ReadHexDouble(first, last, value);
}

std::to_chars_result WriteDouble(char* first, char* last, double value, std::chars_format format,
                                 int precision) {
    return fallback::WriteDouble(first, last, value, format, precision);
}

std::to_chars_result WriteShortestDouble(char* first, char* last, double value,
                                         std::chars_format format) {
    return fallback::WriteShortestDouble(first, last, value, format);
}

#endif

namespace fallback {
namespace {

// The "C" locale for this thread while it lives, so that strtod and snprintf read and write
// a decimal point whatever locale the program chose. Per thread: other threads keep theirs.
class CLocaleScope {
public:
    // If the "C" locale could not be created, nothing is switched and previous_ stays null.
    // Otherwise uselocale returns the thread's former setting, which is never null, so null safely
    // marks the case with nothing to restore.
    CLocaleScope() : previous_(CLocale() != locale_t{} ? uselocale(CLocale()) : locale_t{}) {}
    ~CLocaleScope() {
        if (previous_ != locale_t{}) {
            uselocale(previous_);
        }
    }
    // A copy would restore the earlier locale a second time, possibly in the middle of another
    // scope.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        // Created once, on first use, and kept for the rest of the program, so entering a scope
        // costs only the switch.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
        return c;
    }
    locale_t previous_;
};

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Hex digits, the remaining letters and the underscore, which together make up what may stand
// between the parentheses of nan(...).
bool IsNanChar(char c) {
    return IsHexDigit(c) || (c >= 'g' && c <= 'z') || (c >= 'G' && c <= 'Z') || c == '_';
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The word must be given in lower case, since only the text is lowered. The length is checked
// first because the text ends at last, not at a null character.
bool StartsWithWord(const char* p, const char* last, std::string_view word) {
    if (static_cast<std::size_t>(last - p) < word.size()) {
        return false;
    }
    for (const char c : word) {
        if (Lower(*p++) != c) {
            return false;
        }
    }
    return true;
}

// inf, infinity, nan or nan(letters, digits, _): where it ends, or null.
const char* ScanSpecial(const char* p, const char* last) {
    if (StartsWithWord(p, last, "inf")) {
        p += 3;
        // "inf" already counts by itself, so a partial word such as "infin" ends after its first
        // three letters.
        return StartsWithWord(p, last, "inity") ? p + 5 : p;
    }
    if (!StartsWithWord(p, last, "nan")) {
        return nullptr;
    }
    p += 3;
    if (p < last && *p == '(') {
        const char* q = p + 1;
        while (q < last && IsNanChar(*q)) {
            ++q;
        }
        // Without the closing parenthesis the number ends after "nan": in "nan(1" the "(1" is left
        // unread.
        if (q < last && *q == ')') {
            return q + 1;
        }
    }
    return p;
}

// Sets nonZero but never clears it, so one flag can be carried from the integer digits through the
// fraction.
const char* SkipDigits(const char* p, const char* last, bool hex, bool& nonZero) {
    while (p < last && (hex ? IsHexDigit(*p) : IsDecimalDigit(*p))) {
        nonZero = nonZero || *p != '0';
        ++p;
    }
    return p;
}

// An exponent counts only when complete: "1e" is 1 followed by a letter. libstdc++ takes a
// binary exponent's "+-" as a minus sign.
const char* SkipExponent(const char* p, const char* last, bool hex) {
    if (p == last || Lower(*p) != (hex ? 'p' : 'e')) {
        return p;
    }
    const char* digits = p + 1;
    if (hex && last - digits >= 2 && digits[0] == '+' && digits[1] == '-') {
        digits += 2;
    } else if (digits < last && (*digits == '+' || *digits == '-')) {
        ++digits;
    }
    const char* end = digits;
    while (end < last && IsDecimalDigit(*end)) {
        ++end;
    }
    // With no digit after the letter or sign, the end goes back before the letter: "1e+" ends
    // after the "1".
    return end > digits ? end : p;
}

struct NumberText {
    const char* end = nullptr;  // null: no number
    bool negative = false;
    bool special = false;  // inf or nan
    bool nan = false;
    bool nonZeroDigit = false;
};

// Finds how far the number reaches and what kind it is, without converting it. A leading plus is
// not accepted, so "+1" holds no number.
NumberText ScanNumber(const char* first, const char* last, bool hex) {
    NumberText number;
    const char* p = first;
    if (p < last && *p == '-') {
        number.negative = true;
        ++p;
    }
    if (const char* special = ScanSpecial(p, last)) {
        number.end = special;
        number.special = true;
        number.nan = Lower(*p) == 'n';
        number.negative = number.negative && !(hex && number.nan);  // as libstdc++'s
        return number;
    }
    const char* const integerEnd = SkipDigits(p, last, hex, number.nonZeroDigit);
    std::ptrdiff_t digits = integerEnd - p;
    p = integerEnd;
    if (p < last && *p == '.') {
        const char* const fractionEnd = SkipDigits(p + 1, last, hex, number.nonZeroDigit);
        digits += fractionEnd - (p + 1);
        p = fractionEnd;
    }
    // Digits on either side of the point are enough: "5." and ".5" are numbers, while "." and "-"
    // leave end null.
    if (digits > 0) {
        number.end = SkipExponent(p, last, hex);
    }
    return number;
}

double SpecialValue(const NumberText& number) {
    const double magnitude = number.nan ? std::numeric_limits<double>::quiet_NaN()
                                        : std::numeric_limits<double>::infinity();
    // copysign also gives a NaN its sign, which a comparison with zero could not reveal
    // afterwards.
    return std::copysign(magnitude, number.negative ? -1.0 : 1.0);
}

double ReadWithStrtod(const std::string& text) {
    const CLocaleScope inC;
    return std::strtod(text.c_str(), nullptr);
}

// ScanNumber decides where the number ends, and strtod then converts a copy of just that part. So
// strtod's wider syntax, such as leading blanks, does not get in. On an error, value is left as it
// was.
std::from_chars_result Read(const char* first, const char* last, double& value, bool hex) {
    const NumberText number = ScanNumber(first, last, hex);
    if (number.end == nullptr) {
        return {first, std::errc::invalid_argument};
    }
    if (number.special) {
        value = SpecialValue(number);
        return {number.end, std::errc()};
    }
    std::string text(number.negative ? "-" : "");
    if (hex) {
        // strtod recognises hex only by this prefix, which has to follow the sign: "-1.8p1"
        // becomes "-0x1.8p1", that is -3.
        text += "0x";
    }
    text.append(first + (number.negative ? 1 : 0), number.end);
    if (const std::size_t letter = text.find_first_of("pP");
        hex && letter != std::string::npos && text.compare(letter + 1, 2, "+-") == 0) {
        text.erase(letter + 1, 1);  // strtod does not take "+-"
    }
    const double read = ReadWithStrtod(text);
    // The scan has already dealt with a written "inf", so an infinity here is an overflow. A zero
    // despite a nonzero digit is an underflow: "1e-400" is out of range, whereas "0e5" is simply
    // 0.
    if (std::isinf(read) || (read == 0.0 && number.nonZeroDigit)) {
        return {number.end, std::errc::result_out_of_range};
    }
    value = read;
    return {number.end, std::errc()};
}

// Most numbers fit a small buffer at once; only long fixed notations are written twice.
std::string Printed(char conversion, int precision, double value) {
    const char format[] = {'%', '.', '*', conversion, '\0'};
    const CLocaleScope inC;
    std::array<char, 64> small;
    const int size = std::snprintf(small.data(), small.size(), format, precision, value);
    // snprintf returns the length without the terminating null, which needs room too. So 63
    // characters fit into the 64, and 64 do not.
    if (static_cast<std::size_t>(size) < small.size()) {
        return std::string(small.data(), static_cast<std::size_t>(size));
    }
    // One more for the null that snprintf writes; the resize afterwards takes it off again.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, value);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

// printf's %.*f for the few decimals of the program's files, without printf: the value's
// mantissa times 10^decimals is exact in 64 bits, then rounded to nearest, ties to even, as
// printf rounds the exact binary value. False where it does not apply.
bool FastFixed(double value, int decimals, std::string& text) {
    constexpr int kMostDecimals = 3;
    constexpr double kLargest = 9007199254740992.0;  // 2^53
    // Written as a negated comparison so that NaN, for which it is false, is turned away together
    // with values that are too large.
    if (decimals < 0 || decimals > kMostDecimals || !(std::fabs(value) < kLargest)) {
        return false;
    }
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    // frexp gives a fraction from 0.5 up to 1, so 53 more binary places make it an integer without
    // loss. For 2.5 it is 0.625 with exponent 2, which becomes -51 below. Zero gives mantissa 0
    // and needs no case of its own.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;  // |value| = mantissa × 2^exponent
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const std::uint64_t scaled = mantissa * scale;  // below 2^63
    std::uint64_t units = 0;
    if (exponent >= 0) {
        units = scaled << exponent;  // |value| < 2^53 is an integer here: exponent is 0
    } else if (exponent > -64) {
        const int shift = -exponent;
        units = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        // 0.125 with two decimals is 12.5 units, a tie, and 12 is even, so it gives 0.12. 0.375 is
        // 37.5 units and goes up to 0.38.
        if (rest > half || (rest == half && (units & 1) != 0)) {
            ++units;
        }
    }
    std::string digits = std::to_string(units);
    // Guarantees a digit before the point: 0.05 with two decimals has units 5, which is padded to
    // "005" and split into "0.05".
    if (digits.size() <= static_cast<std::size_t>(decimals)) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    // Piece by piece: GCC 12 at -O3 misreads an assignment of a literal here as overlapping.
    text.clear();
    // Asks for the sign bit rather than comparing with zero, so -0.0 and negative values that
    // round to zero keep their minus, as with printf.
    if (std::signbit(value)) {
        text += '-';
    }
    const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
    text.append(digits, 0, point);
    if (decimals > 0) {
        text += '.';
        text.append(digits, point);
    }
    return true;
}

// Writes nothing when the text does not fit, and adds no null character. On success the returned
// pointer is one past the last character written.
std::to_chars_result Copied(const std::string& text, char* first, char* last) {
    if (text.size() > static_cast<std::size_t>(last - first)) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// A number in scientific notation as its significant digits and its power of ten:
// digits[0].digits[1…] × 10^exponent.
struct Scientific {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Expects printf's %e form of a finite number, because an 'e' must be present. "-1.25e-05" becomes
// negative, digits "125" and exponent -5.
Scientific Split(const std::string& text) {
    Scientific number;
    std::size_t i = 0;
    if (text[i] == '-') {
        number.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e', i);
    for (; i < e; ++i) {
        if (text[i] != '.') {
            number.digits += text[i];
        }
    }
    number.exponent = std::atoi(text.c_str() + e + 1);
    return number;
}

std::string Joined(const Scientific& number) {
    std::string text(number.negative ? "-" : "");
    text += number.digits[0];
    if (number.digits.size() > 1) {
        text += '.';
        text.append(number.digits, 1);
    }
    text += number.exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(number.exponent);
    // Pads the exponent to at least two digits as printf does, so 5 is written "e+05".
    if (magnitude < 10) {
        text += '0';
    }
    text += std::to_string(magnitude);
    return text;
}

// The next number of as many digits away from zero (up) or towards it.
Scientific Neighbour(Scientific number, bool up) {
    std::string& digits = number.digits;
    std::size_t i = digits.size();
    if (up) {
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        // Nines throughout: 9.99 × 10^4 has become 000, which turns into 100 with the exponent
        // raised to 5.
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++number.exponent;
        } else {
            ++digits[i - 1];
        }
        return number;
    }
    while (i > 0 && digits[i - 1] == '0') {
        digits[--i] = '9';
    }
    --digits[i - 1];
    // The borrow used up the leading digit: 1.00 × 10^5 gives 099, which is shifted to 999 with
    // exponent 4.
    if (digits[0] == '0') {
        digits.erase(digits.begin());
        digits += '9';
        --number.exponent;
    }
    return number;
}

bool ReadsBack(const std::string& text, double value) {
    return ReadWithStrtod(text) == value;
}

// The fewest significant digits that read back as the value, the nearest of them to it.
// printf rounds to the nearest; where the value is a power of two, the doubles below it
// are closer than those above, and the only number of that many digits that reads back may
// be the one on the far side.
Scientific ShortestScientific(double value) {
    // %e counts the digits after the point, so 16 here means 17 significant digits. That many
    // identify any double, which is why the last attempt after the loop is not checked.
    constexpr int kRoundTripPrecision = std::numeric_limits<double>::max_digits10 - 1;
    for (int precision = 0; precision < kRoundTripPrecision; ++precision) {
        const std::string nearest = Printed('e', precision, value);
        if (ReadsBack(nearest, value)) {
            return Split(nearest);
        }
        const Scientific split = Split(nearest);
        // Compares magnitudes, because Neighbour moves away from or towards zero whatever the
        // sign. If the nearest text lies below the value, the candidate across it is the next one
        // up.
        const bool below = std::fabs(ReadWithStrtod(nearest)) < std::fabs(value);
        const Scientific across = Neighbour(split, below);
        if (ReadsBack(Joined(across), value)) {
            return across;
        }
    }
    return Split(Printed('e', kRoundTripPrecision, value));
}

// Moves the point without arithmetic: "125" with exponent -3 gives 0.00125, and with exponent 1 it
// gives 12.5.
std::string FixedOf(const Scientific& number) {
    std::string text(number.negative ? "-" : "");
    const std::string& digits = number.digits;
    if (number.exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-number.exponent - 1), '0');
        return text + digits;
    }
    const auto integerDigits = static_cast<std::size_t>(number.exponent) + 1;
    if (digits.size() <= integerDigits) {
        return text + digits + std::string(integerDigits - digits.size(), '0');
    }
    return text + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

std::string NonFiniteText(double value) {
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        return negative ? "-nan" : "nan";
    }
    return negative ? "-inf" : "inf";
}

}  // namespace

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    return Read(first, last, value, false);
}

std::from_chars_result ReadHexDouble(const char* first, const char* last, double& value) {
    return Read(first, last, value, true);
}

std::to_chars_result WriteDouble(char* first, char* last, double value, std::chars_format format,
                                 int precision) {
    if (precision < 0) {
        precision = 6;  // as printf takes a negative precision
    }
    // Tried after the precision is settled, so a negative one counts as 6 and goes to printf. For
    // formats other than fixed, FastFixed is not called.
    if (std::string fast; format == std::chars_format::fixed && FastFixed(value, precision, fast)) {
        return Copied(fast, first, last);
    }
    char conversion = 'g';
    if (format == std::chars_format::fixed) {
        conversion = 'f';
    } else if (format == std::chars_format::scientific) {
        conversion = 'e';
    }
    return Copied(Printed(conversion, precision, value), first, last);
}

std::to_chars_result WriteShortestDouble(char* first, char* last, double value,
                                         std::chars_format format) {
    // Has to come first, because the text of an infinity or NaN has no exponent for Split to find.
    if (!std::isfinite(value)) {
        return Copied(NonFiniteText(value), first, last);
    }
    if (format == std::chars_format::scientific) {
        return Copied(Joined(ShortestScientific(value)), first, last);
    }
    // Whole numbers are written with their exact digits: 2^70 gives 1180591620717411303424, where
    // the shortest digits padded with zeros would end in 300000.
    if (value == std::trunc(value)) {
        return Copied(Printed('f', 0, value), first, last);
    }
    return Copied(FixedOf(ShortestScientific(value)), first, last);
}

}  // namespace fallback
}  // namespace levy
