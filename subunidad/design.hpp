#pragma once
// subunidad --disenar: from a catalogue of pipes, the lateral diameter and
// the manifold's diameter, or its two or three telescoped sections with
// their lengths, that meet the target emission uniformity at the least cost.
//
// The choices. The lateral is any pipe of the catalogue. The manifold is one
// pipe, or two or three of strictly decreasing diameter from the inlet,
// each section ending at an outlet (its boundaries at the outlets'
// distances: at every outlet up to 40 of them, else at every k-th outlet,
// k = ceil((m - 1)/40), so that there are at most 40 places). The cost is
// the catalogue's price per metre times the pipe laid (every lateral from
// its inlet to its last emitter, the manifold from its inlet to its last
// outlet) or, without prices, the pipe's inner volume.
//
// The search. Every choice is ranked by its cost, and taken in that order
// until one meets the target, solved exactly (manifold.hpp). Two sound
// tests spare the exact solve of most: (1) a lateral that does not reach
// the target fed alone at the head of the mean flow, or at the last outlet
// of a manifold without friction, cannot reach it in any manifold (some
// outlet gives its laterals no more than the mean flow; friction only
// lowers the last outlet's head for the same mean flow; and the laterals'
// least flow rises with the head); (2) each choice is first solved
// with every lateral's flow and least flow interpolated from 820 exact
// backsteps of it (quadratic interpolation, 2 % apart in head, from a
// thousandth to ten thousand times the mean flow's head: an error of 1e-6
// or less), and solved exactly only when that estimate is within 2e-4 of the
// target or above it. When nothing meets the target, every choice whose
// lateral's bound is more than 1e-4 above the best estimate so far is
// estimated (the largest pipe alone as each lateral's manifold first), and
// the ten best estimates solved exactly: the best uniformity reached, or
// one within 1e-4 of it, and with which pipes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options.hpp"
#include "report.hpp"

namespace riego::subunidad {

struct CataloguePipe {
    std::string name;  // the nominal size, as the catalogue writes it
    double D;          // internal diameter, mm
    double price;      // per metre; 0 without prices
};

struct Catalogue {
    std::vector<CataloguePipe> pipes;
    bool priced = false;
};

// The most pipes a catalogue holds: the search grows with the cube of them.
inline constexpr std::size_t max_catalogue_pipes = 30;

// A catalogue from its CSV text: one pipe a line, "nominal;diametro" or
// "nominal;diametro;precio" (or with ',' and a decimal point), an optional
// header line, empty lines and lines starting with # skipped. The error
// names the line: "linea 3: ..." (empty when read).
std::string read_catalogue(std::string_view text, Catalogue& catalogue);

// The built-in catalogue (the manual page names its source).
Catalogue builtin_catalogue();

struct Design {
    bool met = false;
    Solution solution;              // the choice, or the best reached when none meets the target
    std::int64_t choices = 0;       // choices ranked
    std::int64_t estimated = 0;     // choices estimated by interpolation
    std::int64_t solved = 0;        // choices solved exactly
};

Design design_subunit(const Options& o, const Catalogue& catalogue);

}  // namespace riego::subunidad
