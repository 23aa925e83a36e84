#include "design.hpp"

#include <algorithm>
#include <cmath>

#include "arith/double_ext.hpp"
#include "options/long_options.hpp"
#include "solvers/warm_root.hpp"

namespace riego::subunidad {
namespace {

// Section boundaries at no more than this many outlets.
constexpr std::int32_t max_boundaries = 40;
// The estimate: samples of a lateral's curve, their spacing in head (the
// far end's, 2 % apart from a thousandth of the mean flow's head to ten
// thousand times it), and how near the target an estimate must come to be
// solved exactly.
constexpr std::int32_t curve_samples = 820;
constexpr double curve_ratio = 1.02;
constexpr double curve_lowest = 1e-3;
constexpr double estimate_guard = 2e-4;

std::vector<std::string_view> fields_of(std::string_view line) {
    const char sep = line.find(';') != std::string_view::npos ? ';' : ',';
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = line.find(sep, from);
        std::string_view f = line.substr(from, at == std::string_view::npos ? line.npos : at - from);
        while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
        while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.remove_suffix(1);
        fields.push_back(f);
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return fields;
}

}  // namespace

std::string read_catalogue(std::string_view text, Catalogue& catalogue) {
    catalogue = {};
    std::size_t from = 0;
    std::int32_t number = 0, with_price = 0;
    bool first = true;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "linea " + std::to_string(number) + ": ";
        const auto fields = fields_of(line);
        if (fields.size() < 2 || fields.size() > 3) {
            return where + "se esperan nominal;diametro o nominal;diametro;precio";
        }
        const auto D = parse_number(fields[1]);
        if (first && !D) {  // the header
            first = false;
            continue;
        }
        first = false;
        if (!D || !(*D > 0.0 && *D <= 2000.0)) return where + "el diametro interior debe ser un numero de 0 a 2000 mm";
        double price = 0;
        if (fields.size() == 3) {
            const auto p = parse_number(fields[2]);
            if (!p || !(*p >= 0.0)) return where + "el precio debe ser un numero mayor o igual que 0";
            price = *p;
            ++with_price;
        }
        if (catalogue.pipes.size() == max_catalogue_pipes) return where + "mas de 30 tubos";
        catalogue.pipes.push_back({std::string(fields[0]), *D, price});
    }
    if (catalogue.pipes.empty()) return "ningun tubo";
    if (with_price != 0 && with_price != static_cast<std::int32_t>(catalogue.pipes.size())) {
        return "unos tubos tienen precio y otros no";
    }
    catalogue.priced = with_price != 0;
    return {};
}

Catalogue builtin_catalogue() {
    // Low-density polyethylene irrigation pipe for 4 bar (SDR near 13.6):
    // the outside diameter less twice the usual wall, as the dimension
    // tables of standards and makers give them. No prices: the cost is the
    // pipe's inner volume.
    return {{{"12", 10.2, 0}, {"16", 13.6, 0}, {"20", 17.0, 0}, {"25", 21.2, 0}, {"32", 27.2, 0},
             {"40", 34.0, 0}, {"50", 42.6, 0}, {"63", 53.6, 0}, {"75", 64.0, 0}, {"90", 76.8, 0}},
            false};
}

namespace {

// A lateral's inlet flow and least emitter flow against its inlet head,
// sampled by exact backsteps from the far end's head.
struct LateralCurve {
    std::vector<double> H, Q, q_min;
};

LateralCurve curve_of(const ProfileLateral& lateral, double ha, const ProfileArrays& scratch) {
    LateralCurve c;
    const Branch branch = far_branch(lateral.geometry);
    double h_end = curve_lowest * ha;
    for (std::int32_t k = 0; k < curve_samples; ++k, h_end *= curve_ratio) {
        const double H = backstep(lateral, branch, h_end, scratch);
        c.H.push_back(H);
        c.Q.push_back(scratch.stretch[0]);
        c.q_min.push_back(*std::min_element(scratch.q.begin(), scratch.q.end()));
    }
    return c;
}

// The quadratic through the three samples nearest H; below the lowest, the
// lowest scaled down to nothing at H = 0, a lateral nearly dry, whose least
// flow is below the lowest sample's and so its subunit's EU too, far below
// any target; false above the highest.
bool curve_at(const LateralCurve& c, double H, double& Q, double& q_min) {
    if (!(H <= c.H.back())) return false;
    if (H < c.H.front()) {
        const double share = H > 0.0 ? H / c.H.front() : 0.0;
        Q = share * c.Q.front();
        q_min = share * c.q_min.front();
        return true;
    }
    auto k = static_cast<std::size_t>(std::upper_bound(c.H.begin(), c.H.end(), H) - c.H.begin());
    k = std::clamp<std::size_t>(k, 1, c.H.size() - 2);
    const double x0 = c.H[k - 1], x1 = c.H[k], x2 = c.H[k + 1];
    const double l0 = (H - x1) * (H - x2) / ((x0 - x1) * (x0 - x2));
    const double l1 = (H - x0) * (H - x2) / ((x1 - x0) * (x1 - x2));
    const double l2 = (H - x0) * (H - x1) / ((x2 - x0) * (x2 - x1));
    Q = l0 * c.Q[k - 1] + l1 * c.Q[k] + l2 * c.Q[k + 1];
    q_min = l0 * c.q_min[k - 1] + l1 * c.q_min[k] + l2 * c.q_min[k + 1];
    return true;
}

// One manifold of the search: its sections' pipes (catalogue indices) and
// the outlets (1-based) where the first and second end.
struct ManifoldChoice {
    std::int32_t count;
    std::array<std::int32_t, 3> pipe;
    std::array<std::int32_t, 2> end_outlet;
    double cost;
};

ManifoldPipe manifold_of(const ManifoldChoice& c, const Catalogue& cat, const ManifoldGeometry& g) {
    ManifoldPipe p{};
    p.count = c.count;
    double start = 0;
    for (std::int32_t k = 0; k < c.count; ++k) {
        const double end = k + 1 < c.count ? g.position(c.end_outlet[k] - 1) : g.position(g.m - 1);
        p.sections[k] = {cat.pipes[c.pipe[k]].D, end - start};
        start = end;
    }
    return p;
}

double pipe_cost(const Catalogue& cat, std::int32_t pipe, double length) {
    return cat.priced ? cat.pipes[pipe].price * length : pipe_volume(cat.pipes[pipe].D, length);
}

std::vector<ManifoldChoice> manifold_choices(const Catalogue& cat, const std::vector<std::int32_t>& by_diameter,
                                             const ManifoldGeometry& g, std::int32_t max_sections) {
    std::vector<ManifoldChoice> out;
    std::vector<std::int32_t> ends;  // the outlets a section may end at
    const std::int32_t step = std::max(1, (g.m - 1 + max_boundaries - 1) / max_boundaries);
    for (std::int32_t b = step; b < g.m; b += step) ends.push_back(b);
    const auto n = static_cast<std::int32_t>(by_diameter.size());
    const auto add = [&](ManifoldChoice c) {
        const ManifoldPipe p = manifold_of(c, cat, g);
        c.cost = 0;
        for (std::int32_t k = 0; k < c.count; ++k) c.cost += pipe_cost(cat, c.pipe[k], p.sections[k].length);
        out.push_back(c);
    };
    // Largest first: by_diameter is ascending, so a > b > c in it.
    for (std::int32_t a = 0; a < n; ++a) {
        add({1, {by_diameter[a], 0, 0}, {0, 0}, 0});
        if (max_sections < 2) continue;
        for (std::int32_t b = 0; b < a; ++b) {
            for (const std::int32_t e1 : ends) add({2, {by_diameter[a], by_diameter[b], 0}, {e1, 0}, 0});
            if (max_sections < 3) continue;
            for (std::int32_t c = 0; c < b; ++c) {
                for (std::size_t i = 0; i < ends.size(); ++i) {
                    for (std::size_t j = i + 1; j < ends.size(); ++j) {
                        add({3, {by_diameter[a], by_diameter[b], by_diameter[c]}, {ends[i], ends[j]}, 0});
                    }
                }
            }
        }
    }
    return out;
}

// What the search keeps for one lateral pipe: its subunit (solved exactly
// in place), its curves for the estimate, the lateral-alone bound.
struct LateralCase {
    Pipes pipes;
    Solution solution;
    std::array<LateralCurve, 2> curves;
    double bound = 0;    // no manifold's EU with this lateral is above it
    double cost = 0;
    double h_last = 0, slope = 0;  // the last estimate's end, the next one's start
    bool started = false;
};

// The estimate of a subunit's EU from the laterals' curves; the exact
// lateral where a head falls outside its curve.
struct Estimator {
    const Options& o;
    LateralCase& lc;
    // The exact laterals' own arrays and starts, apart from the solution's.
    std::vector<double> exact_h, exact_q, exact_stretch;
    std::vector<LateralStart> starts;

    double eu(const ManifoldPipe& pipe) {
        const Subunit& base = lc.solution.subunit;
        Subunit u = base;
        u.pipe = pipe;
        u.pipe.eps = base.pipe.eps;
        u.pipe.i = base.pipe.i;
        const ManifoldGeometry& g = u.geometry;
        const double n = static_cast<double>(u.emitters());
        const PreparedManifold manifold = prepared(u.pipe);
        double least = 0;
        const ProfileArrays arrays{exact_h, exact_q, exact_stretch};
        const auto mean = [&](double h_last) {
            double h = h_last, Q = 0, y = 8.0;
            least = INFINITY;
            for (std::int32_t j = g.m - 1; j >= 0; --j) {
                for (std::int32_t side = 0; side < u.sides; ++side) {
                    double q = 0, q_min = 0;
                    if (!curve_at(lc.curves[side], h, q, q_min)) {  // above the curve: the lateral exactly
                        const auto offset = static_cast<std::size_t>(lateral_offset(u, j, side));
                        const auto m = static_cast<std::size_t>(u.side[side].geometry.n);
                        const ProfileArrays a{arrays.h.subspan(offset, m), arrays.q.subspan(offset, m),
                                              arrays.stretch.subspan(offset, m)};
                        q = lateral_at_head(u.side[side], h, a, starts[static_cast<std::size_t>(j) * u.sides + side]);
                        q_min = *std::min_element(a.q.begin(), a.q.end());
                    }
                    Q += q;
                    least = std::fmin(least, q_min);
                }
                const double x = g.position(j), inner = j == 0 ? 0.0 : g.position(j - 1);
                h = h + manifold_friction(manifold, inner, x, Q, y) + u.pipe.i * (x - inner);
            }
            return Q / n;
        };
        const double qa = o.boundary_value;
        if (!lc.started) {
            lc.h_last = power_double(qa / o.k, 1.0 / o.x);
            lc.slope = o.x * qa / lc.h_last;
            lc.started = true;
        }
        const WarmRoot r = warm_increasing_root(mean, lc.h_last, lc.slope, qa, 1e-6 * qa);
        if (std::isfinite(r.x) && r.slope > 0.0 && std::isfinite(r.slope)) {
            lc.h_last = r.x;
            lc.slope = r.slope;
        }
        return (1.0 - 1.27 * o.cv / std::sqrt(o.plant_emitters)) * least / qa;
    }
};

bool finite_solution(const Solution& s) {
    if (!std::isfinite(s.H0)) return false;
    for (const double h : s.h) {
        if (!std::isfinite(h)) return false;
    }
    return true;
}

}  // namespace

Design design_subunit(const Options& o, const Catalogue& cat) {
    Design d;
    const double target = *o.target;
    std::vector<std::int32_t> by_diameter(cat.pipes.size());
    for (std::size_t k = 0; k < by_diameter.size(); ++k) by_diameter[k] = static_cast<std::int32_t>(k);
    std::stable_sort(by_diameter.begin(), by_diameter.end(),
                     [&](std::int32_t a, std::int32_t b) { return cat.pipes[a].D < cat.pipes[b].D; });
    // Equal diameters would only repeat a section: the first of them stays.
    by_diameter.erase(std::unique(by_diameter.begin(), by_diameter.end(),
                                  [&](std::int32_t a, std::int32_t b) { return cat.pipes[a].D == cat.pipes[b].D; }),
                      by_diameter.end());

    // The laterals.
    std::vector<LateralCase> laterals;
    for (const std::int32_t l : by_diameter) {
        LateralCase lc;
        lc.pipes.lateral_D = cat.pipes[l].D;
        lc.pipes.lateral_name = cat.pipes[l].name;
        lc.pipes.manifold = {{{{cat.pipes[l].D, 0}}}, 1, 0, 0};
        lc.solution = subunit_of(o, lc.pipes);
        const Subunit& u = lc.solution.subunit;
        double laid = lateral_length(u.side[0]) + (u.sides == 2 ? lateral_length(u.side[1]) : 0.0);
        lc.cost = pipe_cost(cat, l, laid * u.geometry.m);
        // The bound: one outlet at the inlet, with nothing lost before it.
        Subunit alone = u;
        alone.geometry = {1, 0.0, 0.0};
        SubunitArrays a = arrays_of(lc.solution);
        const auto per = static_cast<std::size_t>(u.emitters_per_outlet());
        const SubunitArrays first{{a.emitters.h.subspan(0, per), a.emitters.q.subspan(0, per), a.emitters.stretch.subspan(0, per)},
                                  a.head.subspan(0, 1), a.outlet_flow.subspan(0, 1), a.lateral_flow.subspan(0, u.sides),
                                  a.manifold_flow.subspan(0, 1), a.start.subspan(0, u.sides)};
        solve_subunit(alone, Boundary::mean_flow, o.boundary_value, first);
        const ProfileFigures f = profile_figures(first.emitters);
        lc.bound = emission_uniformity(f, o.cv, o.plant_emitters);
        // And a second: the manifold without friction, only its ground. Any
        // manifold's heads fall from the last outlet's at least by the
        // ground (friction only adds), so for the same mean flow its last
        // outlet's head is no higher than this one's, and its least head
        // no higher than that: its EU is at most the last outlet's
        // laterals' least flow here over the mean. (A diameter of 10^9 mm
        // stands for no friction: it loses some 10^-30 m.)
        Subunit frictionless = u;
        frictionless.pipe = {{{{1e9, 0.0}}}, 1, o.eps_m, o.im};
        solve_subunit(frictionless, Boundary::mean_flow, o.boundary_value, a);
        const auto last = static_cast<std::size_t>(lateral_offset(u, u.geometry.m - 1, 0));
        const double least_last = *std::min_element(a.emitters.q.begin() + static_cast<std::ptrdiff_t>(last),
                                                    a.emitters.q.begin() + static_cast<std::ptrdiff_t>(last + per));
        lc.bound = std::fmin(lc.bound, (1.0 - 1.27 * o.cv / std::sqrt(o.plant_emitters)) * least_last /
                                           o.boundary_value);
        const double ha = power_double(o.boundary_value / o.k, 1.0 / o.x);
        for (std::int32_t side = 0; side < u.sides; ++side) {
            const auto n = static_cast<std::size_t>(u.side[side].geometry.n);
            const ProfileArrays scratch{a.emitters.h.subspan(0, n), a.emitters.q.subspan(0, n), a.emitters.stretch.subspan(0, n)};
            lc.curves[side] = curve_of(u.side[side], ha, scratch);
        }
        for (auto& s : lc.solution.start) s = LateralStart{};
        laterals.push_back(std::move(lc));
    }

    // Every choice, by cost.
    const ManifoldGeometry g{o.outlets, o.Sm, o.s0m.value_or(o.Sm)};
    const std::vector<ManifoldChoice> manifolds = manifold_choices(cat, by_diameter, g, o.max_sections);
    struct Choice {
        double cost;
        std::int32_t lateral, manifold;
    };
    std::vector<Choice> choices;
    choices.reserve(laterals.size() * manifolds.size());
    for (std::size_t l = 0; l < laterals.size(); ++l) {
        for (std::size_t m = 0; m < manifolds.size(); ++m) {
            choices.push_back({laterals[l].cost + manifolds[m].cost, static_cast<std::int32_t>(l), static_cast<std::int32_t>(m)});
        }
    }
    std::stable_sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) { return a.cost < b.cost; });
    d.choices = static_cast<std::int64_t>(choices.size());

    std::vector<Estimator> estimators;
    for (auto& lc : laterals) {
        const std::size_t n = lc.solution.h.size();
        estimators.push_back({o, lc, std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
                              std::vector<LateralStart>(lc.solution.start.size())});
    }
    const auto exact = [&](const Choice& c) {
        LateralCase& lc = laterals[c.lateral];
        const ManifoldChoice& mc = manifolds[c.manifold];
        Pipes pipes = lc.pipes;
        pipes.manifold = manifold_of(mc, cat, g);
        for (std::int32_t k = 0; k < mc.count; ++k) pipes.section_names[k] = cat.pipes[mc.pipe[k]].name;
        pipes.priced = cat.priced;
        pipes.cost = c.cost;
        Solution& s = lc.solution;
        s.pipes = pipes;
        s.subunit.pipe = pipes.manifold;
        s.subunit.pipe.eps = o.eps_m;
        s.subunit.pipe.i = o.im;
        solve(o, s);
        ++d.solved;
        return s.eu;
    };
    std::vector<double> estimates(choices.size(), NAN);
    const auto estimate = [&](std::size_t k) {
        if (std::isnan(estimates[k])) {
            const Choice& c = choices[k];
            estimates[k] = estimators[c.lateral].eu(manifold_of(manifolds[c.manifold], cat, g));
            ++d.estimated;
        }
        return estimates[k];
    };
    for (std::size_t k = 0; k < choices.size(); ++k) {
        const Choice& c = choices[k];
        if (laterals[c.lateral].bound < target) continue;
        if (!(estimate(k) >= target - estimate_guard)) continue;
        if (exact(c) >= target && laterals[c.lateral].solution.boundary_met &&
            finite_solution(laterals[c.lateral].solution)) {
            d.met = true;
            d.solution = laterals[c.lateral].solution;
            return d;
        }
    }
    // Nothing meets the target: the best estimates, over every choice whose
    // lateral could still better them (its bound above the best so far),
    // and the ten best solved exactly, the best of them kept.
    // The largest pipe alone as every lateral's manifold first: usually
    // the best or near it, it raises the best so far early.
    double best_estimate = -INFINITY;
    for (std::size_t k = 0; k < choices.size(); ++k) {
        const ManifoldChoice& mc = manifolds[choices[k].manifold];
        if (mc.count == 1 && mc.pipe[0] == by_diameter.back()) estimate(k);
        if (!std::isnan(estimates[k])) best_estimate = std::fmax(best_estimate, estimates[k]);
    }
    // A lateral whose bound is within 1e-4 of the best so far can add no
    // more than that: the best reached is the best, or within 1e-4 of it.
    constexpr double shortfall_tolerance = 1e-4;
    for (std::size_t k = 0; k < choices.size(); ++k) {
        if (laterals[choices[k].lateral].bound < best_estimate + shortfall_tolerance) continue;
        best_estimate = std::fmax(best_estimate, estimate(k));
    }
    constexpr std::size_t best_kept = 10;
    std::vector<std::pair<double, std::size_t>> ranked;
    for (std::size_t k = 0; k < choices.size(); ++k) {
        if (!std::isnan(estimates[k])) ranked.push_back({-estimates[k], k});
    }
    const std::size_t kept = std::min(best_kept, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept), ranked.end());
    double best = -INFINITY;
    for (std::size_t r = 0; r < kept; ++r) {
        const Choice& c = choices[ranked[r].second];
        const double eu = exact(c);
        if (eu > best) {
            best = eu;
            d.solution = laterals[c.lateral].solution;
        }
    }
    return d;
}

}  // namespace riego::subunidad
