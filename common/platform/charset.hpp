#pragma once
// The one byte of the screens outside ASCII, and how it reaches a terminal.
//
// The texts are single bytes. Where Spanish spells n with a tilde ("diseno",
// "pequena"), they hold the byte 0xE7, c with a cedilla in the ISO 8859-1
// (Latin-1) character set. Files and pipes get it as stored. A terminal
// whose locale is UTF-8 would show a lone 0xE7 as an invalid sequence, so
// there every byte of 0x80 and above is written as its Latin-1 character in
// UTF-8 (0xE7 becomes C3 A7).

#include <cstddef>
#include <string>
#include <string_view>

namespace riego {

inline constexpr std::string_view enye = "\xE7";

// The locale that decides the character set: the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty ("" when none is).
std::string_view character_set_locale();

// True if a locale name names UTF-8: "utf-8" or "utf8" in any case, as in
// "es_ES.UTF-8" or "C.utf8".
bool names_utf8(std::string_view locale);

// Appends the Latin-1 bytes as UTF-8: two bytes for each of 0x80 and above.
void append_latin1_as_utf8(std::string& out, std::string_view bytes);

// The same into a buffer of at least twice the bytes' length, without
// allocating (for the arithmetic-fault report); returns the length written.
std::size_t latin1_as_utf8(std::string_view bytes, char* out);

}  // namespace riego
