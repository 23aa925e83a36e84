// Value-level checks of the three laterales calculations through a counting
// report: the worked examples, the warnings they draw, and what they hand
// back to the working values (fe, and the intermediate lateral's ql).
//
// Expected values from the independent model tests/tools/lateral_model.py
// (single-precision storage, double-precision formulas), to the digits
// given; the program's extended intermediates agree with it to them.
#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

#include "arith/numeric.hpp"
#include "hydraulics/friction.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "digits.hpp"
#include "end_fed.hpp"
#include "intermediate_fed.hpp"
#include "solver_report.hpp"

using namespace riego;
using namespace riego::laterales;

namespace {

// The working values as the data entry leaves them for length L, spacing
// Se, emitter flow q and head ha, with the connection (type, on-line size,
// or a microtube's typed fe), and as a calculation sets them before it
// solves: the tolerance, the slope i and, for case 2, the admissible loss.
struct LateralData {
    float L = 100.0f, Se = 1.0f, q = 4.0f, ha = 10.0f;
    std::int32_t type = in_line, size = 0;
    float typed_fe = 0.0f;
};

WorkingValues working_values(const LateralData& d, float i, float dHl_adm = 0.0f) {
    WorkingValues w;
    const std::int32_t n = emitter_count(d.L, d.Se);
    w.ql = store(X(n) * X(d.q));
    w.tolerance = solver_tolerance;
    w.dHl_adm = dHl_adm;
    w.L = d.L;
    w.connection_type = d.type;
    w.connection_size = d.size;
    w.F = christiansen_factor(n);
    w.fe = d.type == in_line ? in_line_fe : d.typed_fe;
    w.Se = d.Se;
    w.ha = d.ha;
    w.i = i;
    return w;
}

// The rows every calculation ends with, as they are expected.
struct Pressures {
    const char *hf, *dHl, *hm, *hn;
};

void expect_pressures(const LateralResults& r, const Pressures& expected) {
    EXPECT_DIGITS(r.hf, expected.hf);
    EXPECT_DIGITS(r.dHl, expected.dHl);
    EXPECT_DIGITS(r.hm, expected.hm);
    EXPECT_DIGITS(r.hn, expected.hn);
}

TEST(Emitters, EndFedCountsTruncateTheQuotient) {
    const Emitters e = end_fed_emitters(working_values({.Se = 0.5f}, 0.0f));
    EXPECT_EQ(e.n, 200);
    EXPECT_EQ(e.qa, 4.0f);
    EXPECT_EQ(e.ql, 800.0f);
}

TEST(Emitters, TheIntermediateFedLateralCountsOneMoreAtItsFeedingPoint) {
    for (const auto& [Se, n, ql] : {std::tuple{1.0f, 101, 404.0f}, std::tuple{0.5f, 201, 804.0f}}) {
        const Emitters e = intermediate_emitters(working_values({.Se = Se}, 0.0f));
        EXPECT_EQ(e.n, n) << Se;
        EXPECT_EQ(e.qa, 4.0f) << Se;
        EXPECT_EQ(e.ql, ql) << Se;
    }
}

// The worked example: 100 m, 1 m, 4 l/h, 10 m, in-line, 13.6 mm.
struct EndFedCase {
    const char* what;
    LateralData data;
    float i;
    const char *fe, *J_star;
    Pressures pressures;
    std::string_view label;
};

const EndFedCase end_fed_cases[] = {
    // what, data, i, fe, J*, {hf, dHl, hm, hn}, label
    {"flat", {}, 0.0f, "0.23", "0.03061021", {"3.061021", "3.061021", "12.24373", "9.182707"}, "caso1   "},
    {"rising", {}, 0.01f, "0.23", "0.03061021", {"3.061021", "4.061021", "12.74373", "8.682707"}, "caso2   "},
    {"falling gently", {}, -0.005f, "0.23", "0.03061021", {"3.061021", "2.62457", "11.99373", "9.369159"},
     "caso3.1 "},
    {"falling faster than J*, the minimum still inside", {}, -0.05f, "0.23", "0.03061021",
     {"3.061021", "0.4220828", "9.743729", "9.321646"}, "caso3.1 "},
    {"falling beyond 2.75 hf", {}, -0.1f, "0.23", "0.03061021", {"3.061021", "0", "7.243729", "7.243729"},
     "caso3.2 "},
    {"on-line, standard size: fe follows the diameter", {.type = on_line, .size = 2}, 0.0f, "0.1435403",
     "0.02845854", {"2.845855", "2.845855", "12.08601", "9.240156"}, "caso1   "},
    {"microtube: the typed fe", {.type = microtube, .typed_fe = 0.5f}, 0.0f, "0.5", "0.03732953",
     {"3.732953", "3.732953", "12.73625", "9.003302"}, "caso1   "},
};

TEST(EndFedPressures, WorkedExample) {
    for (const EndFedCase& t : end_fed_cases) {
        SCOPED_TRACE(t.what);
        const WorkingValues w = working_values(t.data, t.i);
        CountingReport report;
        const LateralResults r = end_fed_pressures(w, end_fed_emitters(w), 13.6f, report);
        EXPECT_EQ(r.n, 100);
        EXPECT_EQ(r.qa, 4.0f);
        EXPECT_EQ(r.ql, 400.0f);
        EXPECT_EQ(r.di, 13.6f);
        EXPECT_DIGITS(r.Re, "10371.76");
        EXPECT_DIGITS(r.f, "0.03081636");
        EXPECT_DIGITS(r.J, "0.06750657");
        EXPECT_DIGITS(r.v, "0.7647955");
        EXPECT_DIGITS(r.fe, t.fe);
        EXPECT_DIGITS(r.J_star, t.J_star);
        expect_pressures(r, t.pressures);
        EXPECT_EQ(r.regime_label, t.label);
        EXPECT_EQ(r.i, t.i);
        EXPECT_EQ(report.out_of_interval_count + report.newton_limit_count, 0);
    }
}

struct SearchCase {
    const char* what;
    LateralData data;
    float dHl_adm, i;
    const char *di, *fe;
    Pressures pressures;
    std::string_view label;
    int warnings;       // "Fuera de intervalo" pauses, all friction-factor searches together
    int not_bracketed;  // "root must be bracketed for zbrent" pauses
};

const SearchCase search_cases[] = {
    // what, data, dHl_adm, i, di, fe, {hf, dHl, hm, hn}, label, warnings, not bracketed
    {"flat: the worked example's 13.6 mm", {}, 3.06f, 0.0f, "13.60096", "0.23",
     {"3.060001", "3.060001", "12.24298", "9.18298"}, "caso1   ", 0, 0},
    {"falling: the minimum inside gives the admissible loss", {}, 0.1f, -0.02f, "16.90127", "0.23",
     {"1.091814", "0.09999971", "9.8003", "9.7003"}, "caso3.1 ", 0, 0},
    {"low flow: the friction factor of the wide trial pipes is warned", {.L = 10.0f}, 1.0f, 0.0f,
     "4.695901", "0.23", {"1", "1", "10.733", "9.733"}, "caso1   ", 2, 0},
    {"a rise above the admissible loss: no root, the widest pipe", {.q = 5.0f}, 1.0f, 0.01f, "124.9975",
     "0.23", {"0.0001314147", "1.000131", "10.5001", "9.499965"}, "caso2   ", 0, 1},
};

TEST(EndFedDiameter, Table) {
    for (const SearchCase& t : search_cases) {
        SCOPED_TRACE(t.what);
        const WorkingValues w = working_values(t.data, t.i, t.dHl_adm);
        CountingReport report;
        const LateralResults r = end_fed_diameter(w, end_fed_emitters(w), t.dHl_adm, report);
        EXPECT_DIGITS(r.di, t.di);
        EXPECT_DIGITS(r.fe, t.fe);
        expect_pressures(r, t.pressures);
        EXPECT_EQ(r.regime_label, t.label);
        EXPECT_EQ(report.out_of_interval_count, t.warnings);
        EXPECT_EQ(report.not_bracketed_count, t.not_bracketed);
        EXPECT_EQ(report.newton_limit_count + report.brent_limit_count, 0);
    }
}

TEST(EndFedDiameter, FeIsTheOneOfTheLastTrialDiameter) {
    // On-line, standard size: fe follows every trial diameter, and the search
    // ends on a diameter other than the last one it tried.
    const WorkingValues w = working_values({.type = on_line, .size = 2}, 0.0f, 3.06f);
    CountingReport report;
    const LateralResults r = end_fed_diameter(w, end_fed_emitters(w), 3.06f, report);
    EXPECT_DIGITS(r.di, "13.40359");
    EXPECT_DIGITS(r.fe, "0.1474988");
    EXPECT_DIGITS(connection_loss(r.di, 2), "0.1474987");
    EXPECT_NE(r.fe, connection_loss(r.di, 2));
    EXPECT_DIGITS(r.J_star, "0.03059999");
    EXPECT_DIGITS(r.hm, "12.24298");
}

TEST(EndFedDiameter, TheResidualIsTheAdmissibleLossLessTheLossOfTheTrialDiameter) {
    const WorkingValues w = working_values({}, -0.005f);
    CountingReport report;
    // The friction factor inside the search starts from 500.05, not from 63,
    // so its loss may differ from case 1's in the last bits only.
    const LateralResults case1 = end_fed_pressures(w, end_fed_emitters(w), 13.6f, report);
    EXPECT_NEAR(lateral_loss_residual(13.6f, w, 3.0f, report), 3.0f - case1.dHl, 2e-6f);
    EXPECT_LT(lateral_loss_residual(1.0f, w, 3.0f, report), 0.0f);
    EXPECT_GT(lateral_loss_residual(125.0f, w, 3.0f, report), 0.0f);
    EXPECT_EQ(report.out_of_interval_count, 0);
}

struct IntermediateCase {
    const char* what;
    float di, i;
    const char* x;
    Pressures pressures;
    int warnings;  // "Fuera de intervalo" pauses of the feed-point search
};

const IntermediateCase intermediate_cases[] = {
    // what, di, i, x, {hf, dHl, hm, hn}, warnings
    {"flat: fed from the middle", 13.6f, 0.0f, "50", {"3.114542", "0.4629795", "10.34723", "9.884255"}, 0},
    {"rising 1 %", 13.6f, 0.01f, "65.62811", {"3.114542", "0.5102317", "10.36774", "9.857509"}, 0},
    {"rising 2 %", 13.6f, 0.02f, "76.69374", {"3.114542", "0.526834", "10.33963", "9.812796"}, 0},
    {"r near 2: the first step leaves the lateral", 13.6f, 0.062f, "97.66824",
     {"3.114542", "0.1680768", "9.182684", "9.014607"}, 1},
    {"20 mm, r = 2: the same", 20.0f, 0.01f, "97.71317", {"0.5005704", "0.02666653", "9.8671", "9.840433"}, 1},
    {"20 mm, r = 4: fed from the upper end", 20.0f, 0.02f, "100", {"0.5005704", "0", "9.375428", "9.375428"}, 0},
    {"20 mm, r = 6", 20.0f, 0.03f, "100", {"0.5005704", "0", "8.875428", "8.875428"}, 0},
    {"20 mm, r = 8", 20.0f, 0.04f, "100", {"0.5005704", "0", "8.375428", "8.375428"}, 0},
    {"20 mm, falling as steeply: fed from its other end", 20.0f, -0.04f, "0",
     {"0.5005704", "0", "8.375428", "8.375428"}, 0},
};

TEST(IntermediateFedPressures, Table) {
    for (const IntermediateCase& t : intermediate_cases) {
        SCOPED_TRACE(t.what);
        const WorkingValues w = working_values({}, t.i);
        CountingReport report;
        const LateralResults r = intermediate_fed_pressures(w, intermediate_emitters(w), t.di, report);
        EXPECT_EQ(r.n, 101);
        EXPECT_EQ(r.ql, 404.0f);  // what the working values keep afterwards
        EXPECT_EQ(r.fe, 0.23f);
        EXPECT_DIGITS(r.x, t.x);
        expect_pressures(r, t.pressures);
        EXPECT_TRUE(r.regime_label.empty());
        EXPECT_EQ(report.out_of_interval_count, t.warnings);
        EXPECT_EQ(report.newton_limit_count, 0);
    }
}

TEST(IntermediateFedPressures, TheWorkedExampleAtItsDiameter) {
    const WorkingValues w = working_values({}, 0.0f);
    CountingReport report;
    const LateralResults r = intermediate_fed_pressures(w, intermediate_emitters(w), 13.6f, report);
    EXPECT_DIGITS(r.Re, "10475.48");
    EXPECT_DIGITS(r.f, "0.03073735");
    EXPECT_DIGITS(r.J, "0.0686869");
    EXPECT_DIGITS(r.J_star, "0.03114542");
    EXPECT_DIGITS(r.v, "0.7724434");
}

}  // namespace
