#pragma once
/// The terminal's escape code that ends a colour, as the log writes it.

#include <string>

namespace platform::testing_ansi {

inline const std::string kReset = "\x1b[0m";

}  // namespace platform::testing_ansi
