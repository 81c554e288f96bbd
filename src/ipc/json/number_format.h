#pragma once

#include <string>

namespace marovane::ipc::json {

// The shortest decimal text that reads back as the same finite double, always recognisable as
// a float: plain notation with a fraction (".0" at least) for decimal exponents from -5 to 15,
// else exponent notation without "+" or leading zeros ("1e300", "1.5e-7"). Callers never pass
// a NaN or an infinity (JSON has no form for them).
std::string format_double(double value);

}  // namespace marovane::ipc::json
