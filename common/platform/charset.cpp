/*
 * Picks the locale that decides the character set, tests its name for UTF-8, and converts between
 * single-byte texts and UTF-8. The string version sizes its buffer and lets latin1_as_utf8 fill
 * it. The two directions are not inverses: 0xE7 goes out as C3 B1, which comes back as 0xF1.
 */
#include "platform/charset.hpp"

#include <cstdlib>

namespace riego {

std::string_view character_set_locale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        // The view points into the environment itself, so a later setenv can invalidate it.
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

bool names_utf8(std::string_view locale) {
    std::string folded;  // lower case, hyphens dropped
    for (const char ch : locale) {
        if (ch == '-') continue;
        folded += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return folded.find("utf8") != std::string::npos;
}

namespace {
// U+0080 to U+00FF in UTF-8: 110000xx 10xxxxxx.
constexpr char lead(unsigned c) { return static_cast<char>(0xC0 | (c >> 6)); }
constexpr char trail(unsigned c) { return static_cast<char>(0x80 | (c & 0x3F)); }
}  // namespace

std::size_t latin1_as_utf8(std::string_view bytes, char* out) {
    std::size_t n = 0;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out[n++] = ch;
        } else {
            const unsigned c = screen_character(b);
            out[n++] = lead(c);
            out[n++] = trail(c);
        }
    }
    return n;
}

std::string utf8_as_latin1(std::string_view utf8) {
    std::string out;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const auto b = static_cast<unsigned char>(utf8[k]);
        if (b < 0x80) {
            out += utf8[k];
        } else if ((b == 0xC2 || b == 0xC3) && k + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[k + 1]) & 0xC0) == 0x80) {
            out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[k + 1]) & 0x3F));
            ++k;
        } else if ((b & 0xC0) != 0x80) {  // the lead byte of a character beyond Latin-1
            // The continuation bytes that follow match no branch and are dropped, so E2 82 AC
            // gives a single "?".
            out += '?';
        }
    }
    return out;
}

void append_latin1_as_utf8(std::string& out, std::string_view bytes) {
    const std::size_t start = out.size();
    // Room for the worst case, cut afterwards to the length written; `bytes` must not view `out`,
    // whose storage may move here.
    out.resize(start + 2 * bytes.size());
    out.resize(start + latin1_as_utf8(bytes, out.data() + start));
}

}  // namespace riego
