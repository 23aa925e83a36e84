#pragma once
// Included before every source of the WebAssembly build (cmake/emscripten.cmake):
// the C++ library of Debian's emscripten 3.1.6 (libc++ 13) has <bit> without
// std::bit_cast, which the compiler (clang 14) has as a builtin. The same
// declaration as the standard's, for the library that lacks it.
#include <bit>
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
