#pragma once
// perfil's command line: GNU-style long options (--longitud 100 or
// --longitud=100), numbers with a decimal point or a decimal comma. Every
// value is checked before anything is computed or written.

#include <string>
#include <vector>

#include "options/profile_options.hpp"

namespace riego::perfil {

enum class Feed { end, at, optimal };

// The lateral's options (options/profile_options.hpp) and where it is fed.
struct Options : ProfileOptions {
    Feed feed = Feed::end;
    double feed_at = 0;                 // --alimentacion A, m
};

// What the command line asks for: the calculation, or the help or the
// version, or the one line of an error with its exit status.
struct Parsed {
    CommandLineRequest request;  // run, help, version, or the refusal
    Options options;
};

Parsed parse_options(const std::vector<std::string>& arguments);

// The line of --version.
std::string version_text();

// The help text, in UTF-8.
std::string help_utf8();

}  // namespace riego::perfil
