// Value-level checks of the three laterales calculations through a counting
// report: the worked examples, the warnings they draw, and what they hand
// back to the working values (fe, and the intermediate lateral's ql).
//
// Expected values from the independent model of the arithmetic rule,
// tests/tools/x87_model.py (exact 64-bit-mantissa intermediates, each result
// rounded to float when stored), as bit patterns, with their first seven
// digits beside them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <tuple>

#include "arith/numeric.hpp"
#include "hydraulics/friction.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "float_bits.hpp"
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

// The rows every calculation ends with, as they are expected (bit patterns).
struct Pressures {
    std::uint32_t hf, dHl, hm, hn;
};

void expect_pressures(const LateralResults& r, const Pressures& expected) {
    EXPECT_BITS(r.hf, expected.hf);
    EXPECT_BITS(r.dHl, expected.dHl);
    EXPECT_BITS(r.hm, expected.hm);
    EXPECT_BITS(r.hn, expected.hn);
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
    std::uint32_t fe, J_star;
    Pressures pressures;
    std::string_view label;
};

const EndFedCase end_fed_cases[] = {
    // what, data, i, fe, J*, {hf, dHl, hm, hn}, label
    // .23 .03061021 3.061021 3.061021 12.24373 9.182707
    {"flat", {}, 0.0f, 0x3E6B851Fu, 0x3CFAC245u, {0x4043E7C6u, 0x4043E7C6u, 0x4143E650u, 0x4112EC5Eu}, "caso1   "},
    // .23 .03061021 3.061021 4.061021 12.74373 8.682707
    {"rising", {}, 0.01f, 0x3E6B851Fu, 0x3CFAC245u, {0x4043E7C6u, 0x4081F3E3u, 0x414BE650u, 0x410AEC5Eu}, "caso2   "},
    // .23 .03061021 3.061021 2.62457 11.99373 9.369159
    {"falling gently", {}, -0.005f, 0x3E6B851Fu, 0x3CFAC245u,
     {0x4043E7C6u, 0x4027F8F5u, 0x413FE650u, 0x4115E813u}, "caso3.1 "},
    // .23 .03061021 3.061021 .4220828 9.743729 9.321646
    {"falling faster than J*, the minimum still inside", {}, -0.05f, 0x3E6B851Fu, 0x3CFAC245u,
     {0x4043E7C6u, 0x3ED81B3Eu, 0x411BE650u, 0x41152576u}, "caso3.1 "},
    // .23 .03061021 3.061021 0 7.243729 7.243729
    {"falling beyond 2.75 hf", {}, -0.1f, 0x3E6B851Fu, 0x3CFAC245u,
     {0x4043E7C6u, 0x00000000u, 0x40E7CCA0u, 0x40E7CCA0u}, "caso3.2 "},
    // .1435403 .02845854 2.845855 2.845855 12.08601 9.240156
    {"on-line, standard size: fe follows the diameter", {.type = on_line, .size = 2}, 0.0f, 0x3E12FC38u,
     0x3CE921E5u, {0x4036227Bu, 0x4036227Bu, 0x4141604Du, 0x4113D7AEu}, "caso1   "},
    // .5 .03732953 3.732953 3.732953 12.73625 9.003302
    {"microtube: the typed fe", {.type = microtube, .typed_fe = 0.5f}, 0.0f, 0x3F000000u, 0x3D18E6D9u,
     {0x406EE8B3u, 0x406EE8B3u, 0x414BC7B3u, 0x41100D86u}, "caso1   "},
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
        EXPECT_BITS(r.Re, 0x46220F0Fu);  // 10371.76
        EXPECT_BITS(r.f, 0x3CFC7295u);   // .03081636
        EXPECT_BITS(r.J, 0x3D8A40E3u);   // .06750657
        EXPECT_BITS(r.v, 0x3F43C9A3u);   // .7647955
        EXPECT_BITS(r.fe, t.fe);
        EXPECT_BITS(r.J_star, t.J_star);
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
    std::uint32_t di, fe;
    Pressures pressures;
    std::string_view label;
    int warnings;       // "Fuera de intervalo" pauses, all friction-factor searches together
    int not_bracketed;  // "root must be bracketed for zbrent" pauses
};

const SearchCase search_cases[] = {
    // what, data, dHl_adm, i, di, fe, {hf, dHl, hm, hn}, label, warnings, not bracketed
    // 13.60096 .23 3.060001 3.060001 12.24298 9.18298
    {"flat: the worked example's 13.6 mm", {}, 3.06f, 0.0f, 0x41599D84u, 0x3E6B851Fu,
     {0x4043D70Du, 0x4043D70Du, 0x4143E33Fu, 0x4112ED7Cu}, "caso1   ", 0, 0},
    // 16.90127 .23 1.091814 .09999971 9.8003 9.7003
    {"falling: the minimum inside gives the admissible loss", {}, 0.1f, -0.02f, 0x418735CFu, 0x3E6B851Fu,
     {0x3F8BC08Eu, 0x3DCCCCA6u, 0x411CCE07u, 0x411B346Eu}, "caso3.1 ", 0, 0},
    // 4.695901 .23 1 1 10.733 9.733
    {"low flow: the friction factor of the wide trial pipes is warned", {.L = 10.0f}, 1.0f, 0.0f,
     0x409644D2u, 0x3E6B851Fu, {0x3F800004u, 0x3F800004u, 0x412BBA5Fu, 0x411BBA5Eu}, "caso1   ", 2, 0},
    // 124.9975 .23 .0001314147 1.000131 10.5001 9.499965
    {"a rise above the admissible loss: no root, the widest pipe", {.q = 5.0f}, 1.0f, 0.01f, 0x42F9FEB4u,
     0x3E6B851Fu, {0x3909CC5Bu, 0x3F80044Eu, 0x41280065u, 0x4117FFDBu}, "caso2   ", 0, 1},
};

TEST(EndFedDiameter, Table) {
    for (const SearchCase& t : search_cases) {
        SCOPED_TRACE(t.what);
        const WorkingValues w = working_values(t.data, t.i, t.dHl_adm);
        CountingReport report;
        const LateralResults r = end_fed_diameter(w, end_fed_emitters(w), t.dHl_adm, report);
        EXPECT_BITS(r.di, t.di);
        EXPECT_BITS(r.fe, t.fe);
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
    EXPECT_BITS(r.di, 0x41567517u);                    // 13.40359
    EXPECT_BITS(r.fe, 0x3E1709EFu);                    // .1474988
    EXPECT_BITS(connection_loss(r.di, 2), 0x3E1709E7u);  // .1474987
    EXPECT_NE(r.fe, connection_loss(r.di, 2));
    EXPECT_BITS(r.J_star, 0x3CFAACD4u);                // .03059999
    EXPECT_BITS(r.hm, 0x4143E33Eu);                    // 12.24298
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
    std::uint32_t x;
    Pressures pressures;
    int warnings;  // "Fuera de intervalo" pauses of the feed-point search
};

const IntermediateCase intermediate_cases[] = {
    // what, di, i, x, {hf, dHl, hm, hn}, warnings
    // 50 3.114542 .4629795 10.34723 9.884255
    {"flat: fed from the middle", 13.6f, 0.0f, 0x42480000u, {0x404754A9u, 0x3EED0BA5u, 0x41258E46u, 0x411E25E9u}, 0},
    // 65.62811 3.114542 .5102317 10.36774 9.857509
    {"rising 1 %", 13.6f, 0.01f, 0x42834198u, {0x404754A9u, 0x3F029E8Bu, 0x4125E244u, 0x411DB85Bu}, 0},
    // 76.69374 3.114542 .526834 10.33963 9.812796
    {"rising 2 %", 13.6f, 0.02f, 0x42996332u, {0x404754A9u, 0x3F06DE98u, 0x41256F1Fu, 0x411D0136u}, 0},
    // 97.66824 3.114542 .1680768 9.182684 9.014607
    {"r near 2: the first step leaves the lateral", 13.6f, 0.062f, 0x42C35623u,
     {0x404754A9u, 0x3E2C1C52u, 0x4112EC46u, 0x41103BD5u}, 1},
    // 97.71317 .5005704 .02666653 9.8671 9.840433
    {"20 mm, r = 2: the same", 20.0f, 0.01f, 0x42C36D24u, {0x3F002562u, 0x3CDA73C3u, 0x411DDFA4u, 0x411D726Au}, 1},
    // 100 .5005704 0 9.375428 9.375428
    {"20 mm, r = 4: fed from the upper end", 20.0f, 0.02f, 0x42C80000u,
     {0x3F002562u, 0x00000000u, 0x411601C1u, 0x411601C1u}, 0},
    // 100 .5005704 0 8.875428 8.875428
    {"20 mm, r = 6", 20.0f, 0.03f, 0x42C80000u, {0x3F002562u, 0x00000000u, 0x410E01C1u, 0x410E01C1u}, 0},
    // 100 .5005704 0 8.375428 8.375428
    {"20 mm, r = 8", 20.0f, 0.04f, 0x42C80000u, {0x3F002562u, 0x00000000u, 0x410601C1u, 0x410601C1u}, 0},
    // 0 .5005704 0 8.375428 8.375428
    {"20 mm, falling as steeply: fed from its other end", 20.0f, -0.04f, 0x00000000u,
     {0x3F002562u, 0x00000000u, 0x410601C1u, 0x410601C1u}, 0},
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
        EXPECT_BITS(r.x, t.x);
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
    EXPECT_BITS(r.Re, 0x4623ADEEu);      // 10475.48
    EXPECT_BITS(r.f, 0x3CFBCCE4u);       // .03073735
    EXPECT_BITS(r.J, 0x3D8CABB8u);       // .0686869
    EXPECT_BITS(r.J_star, 0x3CFF24AFu);  // .03114542
    EXPECT_BITS(r.v, 0x3F45BEDAu);       // .7724434
}

}  // namespace
