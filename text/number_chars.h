// SPDX-License-Identifier: GPL-3.0-or-later
// Doubles to and from characters, with the decimal point whatever the locale: the standard
// library's std::from_chars and std::to_chars where it has them for floating point, and
// otherwise (WebAssembly's libc++) a fallback on strtod and snprintf in the "C" locale that
// follows libstdc++'s rules to the byte. The fallback is built everywhere, so that it is
// tested against the standard functions where both exist.
#pragma once

#include <charconv>
#include <cstring>
#include <type_traits>
#include <version>
#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace levy {

// As std::from_chars(first, last, value, std::chars_format::general): an optional minus
// sign, then digits with an optional point and exponent, or inf, infinity, nan, nan(...)
// in any case. No blank, no plus sign. Out of range (the result would be infinite, or 0
// for a number that is not) leaves value unchanged, as does a text without a number.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);

// As std::from_chars with std::chars_format::hex: the same, with hexadecimal digits and a
// binary exponent "p", without "0x".
std::from_chars_result ReadHexDouble(const char* first, const char* last, double& value);

// As std::to_chars(first, last, value, format, precision): printf's %.*f, %.*e or %.*g.
std::to_chars_result WriteDouble(char* first, char* last, double value, std::chars_format format,
                                 int precision);

// As std::to_chars(first, last, value, format) for std::chars_format::fixed or ::scientific:
// the fewest digits that read back as the value; an integer in fixed notation is written
// whole and exact.
std::to_chars_result WriteShortestDouble(char* first, char* last, double value,
                                         std::chars_format format);

// The same conversions on the C library, whatever the standard library offers.
namespace fallback {
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);
std::from_chars_result ReadHexDouble(const char* first, const char* last, double& value);
std::to_chars_result WriteDouble(char* first, char* last, double value, std::chars_format format,
                                 int precision);
std::to_chars_result WriteShortestDouble(char* first, char* last, double value,
                                         std::chars_format format);

template <typename To, typename From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
}  // namespace fallback

// std::bit_cast where the library has it.
template <typename To, typename From>
To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return fallback::BitCast<To>(from);
#endif
}

}  // namespace levy
