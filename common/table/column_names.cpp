#include "table/column_names.hpp"

namespace riego {
namespace {

// The letter without its accent of a Latin-1 character from 0xC0 up, or 0
// for a character that is no accented letter of Spanish. 0xE7 is the
// screens' own byte for n with a tilde (platform/charset.hpp).
char unaccented(unsigned char c) {
    switch (c) {
        case 0xC1: case 0xE1: return 'a';
        case 0xC9: case 0xE9: return 'e';
        case 0xCD: case 0xED: return 'i';
        case 0xD3: case 0xF3: return 'o';
        case 0xDA: case 0xFA: case 0xDC: case 0xFC: return 'u';
        case 0xD1: case 0xF1: case 0xE7: return 'n';
        default: return 0;
    }
}

bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }

}  // namespace

std::string folded_column_name(std::string_view typed) {
    while (!typed.empty() && is_blank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && is_blank(typed.back())) typed.remove_suffix(1);
    std::string name;
    for (std::size_t k = 0; k < typed.size(); ++k) {
        const auto b = static_cast<unsigned char>(typed[k]);
        if (b >= 'A' && b <= 'Z') {
            name += static_cast<char>(b - 'A' + 'a');
            continue;
        }
        // A UTF-8 letter of U+00C0 to U+00FF: C3 and a continuation byte.
        if (b == 0xC3 && k + 1 < typed.size() && (static_cast<unsigned char>(typed[k + 1]) & 0xC0) == 0x80) {
            const char letter = unaccented(static_cast<unsigned char>(0xC0 | (typed[k + 1] & 0x3F)));
            if (letter != 0) {
                name += letter;
                ++k;
                continue;
            }
        }
        const char letter = b >= 0xC0 ? unaccented(b) : 0;
        name += letter != 0 ? letter : typed[k];
    }
    return name;
}

}  // namespace riego
