#pragma once
// The two credit lines of the programs' title boxes: who develops the suite,
// with an e-mail address, and a postal address. Each is one 60-column box
// line framed by "|", held as the two text items of its free-form record:
//
//     write_free(c, author_credit[0], author_credit[1]);

#include <array>
#include <string_view>

namespace riego {

// A title-box line as the two text items that join into it.
using BoxLine = std::array<std::string_view, 2>;

inline constexpr BoxLine author_credit{"|      Equipo de riego localizado",
                                       " - riego@example.org      |"};
inline constexpr BoxLine postal_credit{"|          Apartado de correos 0000,",
                                       " 00000 Ciudad          |"};

// The top, middle and bottom border of a title box.
inline constexpr BoxLine box_border{"+-----------------------------", "-----------------------------+"};

// 60 columns, "|" in the first and the last.
constexpr bool is_framed_box_line(const BoxLine& line) {
    return line[0].size() + line[1].size() == 60 && !line[0].empty() && line[0].front() == '|' &&
           !line[1].empty() && line[1].back() == '|';
}
static_assert(is_framed_box_line(author_credit));
static_assert(is_framed_box_line(postal_credit));
static_assert(box_border[0].size() + box_border[1].size() == 60);

}  // namespace riego
