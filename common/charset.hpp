#pragma once
// The one byte of the screens outside ASCII.
//
// The texts are single bytes, written as stored. Where Spanish spells n with
// a tilde ("diseno", "pequena"), the texts have the byte 0xE7; it is not
// converted, so an ISO 8859-1 (Latin-1) terminal shows it as c with a
// cedilla, and a UTF-8 terminal as an invalid sequence.

#include <string_view>

namespace riego {

inline constexpr std::string_view enye = "\xE7";

}  // namespace riego
