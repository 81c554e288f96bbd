#pragma once

#include <string>

namespace marovane::ipc::json {

// The shortest decimal text that reads back as the same finite double, always recognisable as
// a float: plain notation with a fraction (".0" at least) for decimal exponents from -5 to 15,
// else exponent notation without "+" or leading zeros ("1e300", "1.5e-7"). Callers never pass
// a NaN or an infinity (JSON has no form for them).
std::string format_double(double value);

// The same for a 32-bit float, with the digits that read back as the same float: plain notation
// for 1e-6 <= |v| < 1e13 ("3.0", "-2.0", "0.000001"), else exponent notation ("1e20", "1.5e-7").
std::string format_float(float value);

}  // namespace marovane::ipc::json
