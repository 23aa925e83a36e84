#pragma once
// A subunit: a manifold with m outlets, each feeding one lateral or a pair
// (one on each side), solved outlet by outlet with every lateral computed
// emitter by emitter (lateral_profile.hpp) for the manifold's head at its
// outlet, with no fitted equivalent emitter.
//
// The manifold. Its outlets lie at x_j = s0m + (j - 1) Sm, j = 1..m, from
// its inlet at x = 0, on ground z = im x. It has up to three sections of
// given diameters and lengths, from the inlet on; the part of a stretch in
// a section loses by that section's diameter. Each stretch runs from one
// outlet (or the inlet) to the next and carries the flow of every outlet
// beyond it; no connection length is added (fe belongs to the emitters).
// Friction is the laterals' (Darcy-Weisbach, the suite's constants, the
// same regimes), with the manifold's roughness.
//
// The laterals are fed at their end x = 0 (their own inlet) by the head of
// the manifold at their outlet; a lateral's slope is its own, along it.
//
// Arithmetic as in lateral_profile.hpp: doubles, the suite's power and
// log10, contraction off. Nothing here allocates: the caller owns the
// arrays (three doubles per emitter, a few per outlet).

#include <array>
#include <cstdint>
#include <span>

#include "hydraulics/lateral_profile.hpp"

namespace riego {

struct ManifoldSection {
    double D;       // internal diameter, mm
    double length;  // m, from where the section before it ends
};

struct ManifoldPipe {
    std::array<ManifoldSection, 3> sections;
    std::int32_t count;  // 1 to 3
    double eps;          // roughness, mm
    double i;            // ground slope along the manifold, rising from its inlet when positive
};

struct ManifoldGeometry {
    std::int32_t m;  // outlets
    double Sm;       // spacing, m
    double s0m;      // the inlet to the first outlet, m
    double position(std::int32_t j) const { return s0m + static_cast<double>(j) * Sm; }  // j from 0
};

struct Subunit {
    ManifoldGeometry geometry;
    ManifoldPipe pipe;
    std::array<ProfileLateral, 2> side;  // fed at x = 0 (geometry.a = 0)
    std::int32_t sides;                  // 1, or 2 for a pair at every outlet
    std::int32_t emitters_per_outlet() const {
        return side[0].geometry.n + (sides == 2 ? side[1].geometry.n : 0);
    }
    std::int64_t emitters() const { return static_cast<std::int64_t>(geometry.m) * emitters_per_outlet(); }
};

// Where each lateral's last solve ended: its inlet head, its far-end head
// and the slope between them, the warm start of its next solve, and how
// its flow moves with its inlet head there (l/h per m, 0 when not known),
// which the manifold's march carries towards its boundary; `holds` when
// the lateral's arrays hold that solve (not when the start was taken from
// a neighbouring lateral).
struct LateralStart {
    double H = 0, h_end = 0, slope = 0;
    double flow_slope = 0;
    double tolerance = 0;  // of the solve the arrays hold
    bool valid = false, holds = false;
};

// The subunit's results, arrays owned by the caller:
//   emitters      every emitter, outlet by outlet, side 0 then side 1, each
//                 lateral from its inlet outwards (emitters() of each);
//   head          the manifold's head at each outlet, m (m of them);
//   outlet_flow   the flow each outlet gives its laterals, l/h (m);
//   lateral_flow  the flow of each lateral, l/h (m sides);
//   manifold_flow the flow of the manifold stretch upstream of each outlet (m);
//   start         the warm start of each lateral (m sides).
struct SubunitArrays {
    ProfileArrays emitters;
    std::span<double> head, outlet_flow, lateral_flow, manifold_flow;
    std::span<LateralStart> start;
};

// The friction loss (m) of the manifold between x_from < x_to for the flow
// Q (l/h), each part by its section's diameter; y carries Colebrook's
// 1/sqrt(f) as the warm start of the next stretch.
double manifold_friction(const ManifoldPipe& pipe, double x_from, double x_to, double Q, double& y) noexcept;

// The same with what every stretch needs of the sections computed once
// (D^5 of each), for a march over many stretches.
struct PreparedManifold {
    const ManifoldPipe* pipe;
    std::array<double, 3> D5;
};
PreparedManifold prepared(const ManifoldPipe& pipe) noexcept;
double manifold_friction(const PreparedManifold& m, double x_from, double x_to, double Q, double& y) noexcept;

// Laterals are solved to 1e-11 m of their inlet head, as perfil solves
// them, so that a subunit's laterals are perfil's far below the printed digits.
inline constexpr double lateral_head_tolerance = 1e-11;

// One lateral for its inlet head H, to `tolerance` m of it, started from
// `start` (and leaving its end there): fills the lateral's arrays, returns
// its flow. A head the arrays already hold is not solved again.
double lateral_at_head(const ProfileLateral& lateral, double H, const ProfileArrays& out, LateralStart& start,
                       double tolerance = lateral_head_tolerance) noexcept;

// The manifold backstepped from the head h_last at its last outlet: every
// outlet's laterals solved for its head (to `tolerance`), the losses added
// stretch by stretch towards the inlet. A lateral never solved starts from
// its neighbour beyond it. Fills the arrays and returns the inlet head,
// with how it and the subunit's flow move with h_last (from the laterals'
// flow slopes and the manifold's friction law): the derivative that the
// boundary's Newton iteration steps by.
struct ManifoldMarch {
    double H0;          // the inlet head, m
    double H0_slope;    // dH0/dh_last
    double flow_slope;  // d(total flow)/dh_last, l/h per m
};
ManifoldMarch march_manifold(const Subunit& subunit, double h_last, const SubunitArrays& out,
                             double tolerance = lateral_head_tolerance) noexcept;

// The subunit for its boundary: the mean emitter flow (l/h) or the
// manifold's inlet head (m), to 1e-10 of the mean flow or 1e-9 m. Fills
// the arrays and returns the inlet head.
double solve_subunit(const Subunit& subunit, Boundary boundary, double value, const SubunitArrays& out) noexcept;

// Where an emitter of the subunit lies: outlet and side (0-based) and its
// number in its lateral (0-based).
struct EmitterPlace {
    std::int32_t outlet, side, emitter;
};
EmitterPlace place_of(const Subunit& subunit, std::int64_t index) noexcept;

// The offset of outlet j's lateral on `side` in the emitter arrays.
std::int64_t lateral_offset(const Subunit& subunit, std::int32_t j, std::int32_t side) noexcept;

// What the report shows: perfil's figures over every emitter, and how the
// head varies along the manifold and within the laterals.
struct SubunitFigures {
    ProfileFigures all;                    // j_min, j_max index the emitter arrays
    EmitterPlace min_at, max_at;
    double manifold_spread;                // the largest less the least outlet head, m
    double lateral_spread;                 // the largest head range within one lateral, m
    std::int32_t widest_outlet, widest_side;  // that lateral
};
SubunitFigures subunit_figures(const Subunit& subunit, const SubunitArrays& out) noexcept;

}  // namespace riego
