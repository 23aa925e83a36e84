#pragma once
// The one byte of the screens outside ASCII, and how it reaches a terminal.
//
// The texts are single bytes. Where Spanish spells n with a tilde ("diseno",
// "pequena"), they hold the byte 0xE7, which Latin-1 (ISO 8859-1) reads as
// c with a cedilla. Files and pipes get it as stored. Where the suite
// converts text for a screen (a UTF-8 terminal, the Windows console), every
// byte of 0x80 and above is taken as its Latin-1 character, but for 0xE7,
// which is shown as what it means: n with a tilde, U+00F1 (C3 B1 in UTF-8),
// so that the screen reads "dise\u00f1o".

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

// The character a screen shows for a byte of the texts: its Latin-1
// character, and n with a tilde for 0xE7.
constexpr unsigned screen_character(unsigned char byte) noexcept { return byte == 0xE7 ? 0xF1u : byte; }

// Appends the bytes as UTF-8, each as screen_character: two bytes for each
// of 0x80 and above.
void append_latin1_as_utf8(std::string& out, std::string_view bytes);

// UTF-8 text as Latin-1, for a text written in UTF-8 whose characters are
// all Latin-1 (U+0000 to U+00FF); any other character becomes "?".
std::string utf8_as_latin1(std::string_view utf8);

// The same into a buffer of at least twice the bytes' length, without
// allocating (for the arithmetic-fault report); returns the length written.
std::size_t latin1_as_utf8(std::string_view bytes, char* out);

}  // namespace riego
