#pragma once
// What subunidad computes from its options, and the texts it writes: the
// Spanish report, the per-lateral and per-emitter CSV files and the SVG
// picture. Every number is formatted by std::to_chars (console/report_format).

#include <cstdint>
#include <string>
#include <vector>

#include "hydraulics/manifold.hpp"
#include "options.hpp"

namespace riego::subunidad {

// The pipes of a subunit, with the names the catalogue gives them (empty
// when typed) and their cost: the catalogue's price per metre times the
// length, or without prices the pipes' inner volume.
struct Pipes {
    double lateral_D = 0;
    std::string lateral_name;
    ManifoldPipe manifold{};
    std::array<std::string, 3> section_names;
    bool priced = false;
    double cost = 0;  // price, or m3
};

struct Solution {
    Subunit subunit{};
    Pipes pipes;
    double H0 = 0;
    std::vector<double> h, q, stretch;                   // every emitter
    std::vector<double> head, outlet_flow, manifold_flow;  // every outlet
    std::vector<double> lateral_flow;                    // every lateral
    std::vector<LateralStart> start;
    SubunitFigures figures{};
    double eu = 0;
    // Whether every lateral met its outlet's head and the subunit its
    // boundary (see solve); when not, where it failed, and nothing else is
    // computed.
    bool boundary_met = false;
    std::int32_t unmet_outlet = -1, unmet_side = 0;  // 0-based; -1 for the subunit's own boundary
};

SubunitArrays arrays_of(Solution& s);

// The subunit the options describe with these pipes: its laterals and
// manifold, and the arrays it needs, not yet solved.
Solution subunit_of(const Options& o, const Pipes& pipes);

// Solved for the options' boundary, with its figures. Every lateral is
// checked to meet its outlet's head (boundary_met in lateral_profile.hpp),
// and the subunit its mean flow to 1e-10 of it or its inlet head to 1e-9 m.
void solve(const Options& o, Solution& s);

// The refusal of a solution whose boundary is not met: one line.
std::string unreachable_line(const Options& o, const Solution& s);

// The manifold's sections as laid: the last one ends at the last outlet.
double section_length(const Subunit& s, std::int32_t k);
// The lengths of pipe: one lateral of each side, from its inlet to its last emitter.
double lateral_length(const ProfileLateral& lateral);

// The inner volume (m3) of a pipe of D mm and `length` m, and of all the
// subunit's pipes: the cost when the pipes have no prices.
double pipe_volume(double D, double length);
double inner_volume(const Subunit& s);

std::string report_text(const Options& o, const Solution& s);
// The report's last block: the pipes, their lengths and their cost.
std::string pipes_text(const Solution& s);
std::string table_text(const Options& o, const Solution& s);     // --tabla-laterales
std::string emitters_text(const Options& o, const Solution& s);  // --emisores
std::string svg_text(const Options& o, const Solution& s);

}  // namespace riego::subunidad
