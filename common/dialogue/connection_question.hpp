#pragma once
// The question for the emitter connection, as every data entry asks it: the
// heading, the three connection types indented by three blanks, an empty
// line, the type read; then a microtube's fe, or an on-line connection's size
// (and, where the program asks it there, the diameter of the lateral).

#include <cstdint>
#include <string_view>

#include "console/console.hpp"

namespace riego {

// The connection as typed; each answer keeps its value when it is not asked.
struct ConnectionAnswers {
    std::int32_t& type;  // ConnectionType: 1 on-line, 2 in-line, 3 microtube
    std::int32_t& size;  // an on-line connection's size: 1 large, 2 standard, 3 small
    float& fe;           // a microtube's equivalent length (m), typed
};

// What differs between the programs: how the size question ends, and the
// diameter asked after it (nullptr: the diameter is asked later, by the
// calculation).
struct ConnectionQuestion {
    std::string_view size_question_end;  // after "pequeña": "a" or "a?"
    float* diameter = nullptr;
};

void ask_connection(Console& c, const ConnectionAnswers& answers, const ConnectionQuestion& question);

}  // namespace riego
