// TEMPORARY: through the hardware, to check the software type first.
#include "ext_math.hpp"
#include <cmath>
#include <cstring>
namespace riego {
namespace {
// Relies on the x87's little-endian layout: the mantissa in bytes 0 to 7, sign and exponent in
// bytes 8 and 9.
long double ld(ExtBits b) { long double v = 0; std::memcpy(&v, &b.mantissa, 8); std::memcpy(reinterpret_cast<char*>(&v) + 8, &b.sign_exponent, 2); return v; }
// The inverse of ld: copies the ten value bytes and leaves out the padding of the long double.
ExtBits eb(long double v) { ExtBits b; std::memcpy(&b.mantissa, &v, 8); std::memcpy(&b.sign_exponent, reinterpret_cast<char*>(&v) + 8, 2); return b; }
}
ExtResult ext_power(ExtBits base, ExtBits exponent) noexcept { ExtResult r; r.value = eb(std::pow(ld(base), ld(exponent))); return r; }
ExtResult ext_log10(ExtBits v) noexcept { ExtResult r; r.value = eb(std::log10(ld(v))); return r; }
}
