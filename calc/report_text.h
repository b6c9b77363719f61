#pragma once

#include <string>
#include <string_view>

namespace levy {

// The report's CR LF line ends as plain LF, for terminals and text widgets.
std::string WithLfLineEnds(std::string_view report);

}  // namespace levy
