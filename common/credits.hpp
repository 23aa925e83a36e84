#pragma once
// The credit lines of the title boxes of the programs with a menu: each one
// 60-column line framed by "|", written as a free-form record of two items.

#include <string_view>

namespace riego {

inline constexpr std::string_view credit_author[] = {"| Equipo de riego localizado <",
                                                      "riego@example.org>           |"};
inline constexpr std::string_view credit_address[] = {"| Apartado de correos 0000, 00",
                                                       "000 Ciudad                   |"};
inline constexpr std::string_view box_border[] = {"+-----------------------------",
                                                   "-----------------------------+"};

static_assert(credit_author[0].size() + credit_author[1].size() == 60);
static_assert(credit_address[0].size() + credit_address[1].size() == 60);
static_assert(box_border[0].size() + box_border[1].size() == 60);

}  // namespace riego
