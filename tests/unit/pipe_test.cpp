/*
 * Checks the single-pipe calculations in both directions: the head loss of a known diameter, and
 * the diameter that gives an allowed loss. The diameter search drives a residual, allowed unit
 * loss less the loss of a trial diameter, and each trial runs its own friction-factor search
 * inside it. All of them share one report, so the tests pin the number of warnings as well as the
 * figures. Results are compared as seven-digit text.
 */
#include "pipe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "solver_report.hpp"

using namespace riego;
using namespace riego::tuberias;

namespace {

// The value to seven significant digits, in exponent form, so that a
// float and a decimal text of seven digits compare as the same text.
std::string seven_digits(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", v);
    return text;
}
// The expected value must be text that std::stod can parse. It goes through the same formatting as
// the result, so 22040.00 and 2.204e4 would count as equal.
#define EXPECT_SEVEN(actual, expected) \
    EXPECT_EQ(seven_digits(static_cast<double>(actual)), seven_digits(std::stod(expected)))

// The results block's Re, f, J, H and v, to seven digits each.
void expect_block(const PipeValues& pipe, const char* Re, const char* f, const char* J,
                  const char* H, const char* v) {
    // A failure is reported at these lines whichever row caused it, so callers looping over a
    // table set SCOPED_TRACE first.
    EXPECT_SEVEN(pipe.Re, Re);
    EXPECT_SEVEN(pipe.f, f);
    EXPECT_SEVEN(pipe.J, J);
    EXPECT_SEVEN(pipe.H, H);
    EXPECT_SEVEN(pipe.v, v);
}

// J_adm needs no value here for a diameter search, since diameter_of_pipe sets it to H / L. Tests
// that call pipe_loss_residual directly must set it themselves.
WorkingValues working(float q) {
    return {q, solver_tolerance, 0.0f};
}

// Expected values worked out apart from this code, with 64-bit-mantissa
// intermediates and every stored value rounded to float.
TEST(PipeFormulas, Table) {
    // These can be redone by hand: Re = 352.64 q / di = 352640 / 16 = 22040, J = 6.37 f q^2 / di^5
    // and v = 0.3536414 q / di^2.
    EXPECT_SEVEN(reynolds_number(1000.0f, 16.0f), "22040.00");
    EXPECT_SEVEN(reynolds_number(100.0f, 12.0f), "2938.667");
    EXPECT_SEVEN(unit_head_loss(1000.0f, 0.02556284145f, 16.0f), "0.1552918");
    EXPECT_SEVEN(water_velocity(1000.0f, 16.0f), "1.381412");
    EXPECT_SEVEN(water_velocity(100.0f, 12.0f), "0.2455843");
    EXPECT_SEVEN(head_loss(0.15529184f, 100.0f), "15.52918");
}

TEST(PipeFormulas, UnitLossFallsWithTheFifthPowerOfTheDiameter) {
    // Same flow and friction factor: doubling di divides J by 32 exactly.
    EXPECT_FLOAT_EQ(unit_head_loss(500.0f, 0.03f, 10.0f) / unit_head_loss(500.0f, 0.03f, 20.0f),
                    32.0f);
}

// Rows are filled by position, and the five texts have the same type, so swapping two of them
// still compiles.
struct HeadLossCase {
    const char* what;
    float q, di, L;
    const char *Re, *f, *J, *H, *v;
    int warnings;  // "Fuera de intervalo" pauses of the friction-factor search
};

// A warning marks a passing estimate, not a bad answer: at Re near 127 the result f = 0.1499 means
// 1/sqrt(f) = 2.58, well above 0.1. The counts depend on the path of the search and do not simply
// rise as Re falls.
const HeadLossCase head_loss_cases[] = {
    {"16 mm pipe, 1000 l/h", 1000.0f, 16.0f, 100.0f, "22040.00", "0.02556284", "0.1552918",
     "15.52918", "1.381412", 0},
    {"12 mm pipe, 100 l/h", 100.0f, 12.0f, 100.0f, "2938.667", "0.04394434", "0.01124957",
     "1.124957", "0.2455843", 0},
    {"Re near 127: the estimate drops below 0.1 twice", 3.6f, 10.0f, 100.0f, "126.9504",
     "0.1499040", "0.0001237536", "0.01237536", "0.01273109", 2},
    {"Re near 134: once", 3.8f, 10.0f, 100.0f, "134.0032", "0.1459029", "0.0001342056",
     "0.01342056", "0.01343837", 1},
    {"Re near 106: a step below zero, warned and shortened", 3.0f, 10.0f, 100.0f, "105.7920",
     "0.1645637", "9.434440e-5", "0.009434439", "0.01060924", 1},
    {"Re near 9: the same", 0.5f, 20.0f, 50.0f, "8.816000", "0.9082282", "4.519854e-7",
     "2.259927e-5", "0.0004420518", 1},
};

TEST(HeadLossOfPipe, Table) {
    for (const HeadLossCase& t : head_loss_cases) {
        SCOPED_TRACE(t.what);
        const WorkingValues w = working(t.q);
        PipeValues pipe;
        pipe.di = t.di;
        pipe.L = t.L;
        CountingReport report;
        head_loss_of_pipe(w, pipe, report);
        expect_block(pipe, t.Re, t.f, t.J, t.H, t.v);
        EXPECT_EQ(report.out_of_interval_count, t.warnings);
        EXPECT_EQ(report.newton_limit_count + report.not_bracketed_count, 0);
        // The diameter and length are inputs and must come back untouched; the other five fields
        // are results.
        EXPECT_EQ(pipe.di, t.di);
        EXPECT_EQ(pipe.L, t.L);
    }
}

// J does not depend on the length, so only the final product changes sign: 0.1552918 times -100.
TEST(HeadLossOfPipe, ANegativeLengthGivesANegativeLossAndNoFault) {
    PipeValues pipe;
    pipe.di = 16.0f;
    pipe.L = -100.0f;
    CountingReport report;
    head_loss_of_pipe(working(1000.0f), pipe, report);
    EXPECT_SEVEN(pipe.H, "-15.52918");
}

struct DiameterCase {
    const char* what;
    float q, H, L;
    const char *di, *Re, *f, *J, *H_found, *v;
    int warnings;       // "Fuera de intervalo" pauses, all searches together
    int not_bracketed;  // "root must be bracketed for zbrent" pauses
};

const DiameterCase diameter_cases[] = {
    {"1000 l/h losing 5 m in 100 m", 1000.0f, 5.0f, 100.0f, "20.29066", "17379.42", "0.02699678",
     "0.05000001", "5.000001", "0.8589554", 0, 0},
    {"2000 l/h losing 3 m in 50 m", 2000.0f, 3.0f, 50.0f, "25.23222", "27951.56", "0.02408404",
     "0.06000001", "3.000000", "1.110918", 0, 0},
    {"low flow: the friction factor of the wide pipes is warned", 30.0f, 5.0f, 100.0f, "5.663675",
     "1867.904", "0.05082526", "0.05000000", "5.000000", "0.3307408", 2, 0},
    {"a loss that even 125 mm exceeds", 1000.0f, 0.0001f, 100.0f, "125.0000", "2821.120",
     "0.04436522", "9.260447e-6", "0.0009260447", "0.02263305", 0, 1},
    {"no loss at all", 1000.0f, 0.0f, 100.0f, "125.0000", "2821.120", "0.04436522", "9.260447e-6",
     "0.0009260447", "0.02263305", 0, 1},
    {"a negative loss", 1000.0f, -5.0f, 100.0f, "124.9975", "2821.177", "0.04436494", "9.261327e-6",
     "0.0009261327", "0.02263397", 0, 1},
    {"a loss beyond that of 1 mm", 1000.0f, 1000000.0f, 1.0f, "1.000000", "352640.0", "0.02392165",
     "152380.9", "152380.9", "353.6414", 0, 1},
};

TEST(DiameterOfPipe, Table) {
    for (const DiameterCase& t : diameter_cases) {
        SCOPED_TRACE(t.what);
        WorkingValues w = working(t.q);
        PipeValues pipe;
        pipe.H = t.H;
        pipe.L = t.L;
        CountingReport report;
        diameter_of_pipe(w, pipe, report);
        EXPECT_EQ(w.J_adm, t.H / t.L);
        EXPECT_SEVEN(pipe.di, t.di);
        // The loss asked for in H has been overwritten by that of the diameter found. When no
        // diameter fits the two differ widely: 0.0001 asked, 0.0009260447 returned.
        expect_block(pipe, t.Re, t.f, t.J, t.H_found, t.v);
        EXPECT_EQ(report.out_of_interval_count, t.warnings);
        EXPECT_EQ(report.not_bracketed_count, t.not_bracketed);
        EXPECT_EQ(report.newton_limit_count + report.brent_limit_count, 0);
        EXPECT_EQ(pipe.L, t.L);
        EXPECT_EQ(w.q, t.q);
    }
}

TEST(DiameterOfPipe, TheDiameterFoundGivesBackTheAllowedLoss) {
    for (const float q : {200.0f, 1000.0f, 5000.0f}) {
        SCOPED_TRACE(q);
        WorkingValues w = working(q);
        PipeValues pipe;
        pipe.H = 2.0f;
        pipe.L = 80.0f;
        CountingReport report;
        diameter_of_pipe(w, pipe, report);
        // A diameter strictly inside the interval, with no bracketing report, shows that a root
        // was found and not an end returned.
        EXPECT_GT(pipe.di, 1.0f);
        EXPECT_LT(pipe.di, 125.0f);
        // J_adm is 2 / 80 = 0.025. Over 80 m this margin allows 2.5e-6 in J, slightly tighter than
        // the next check.
        EXPECT_NEAR(pipe.H, 2.0f, 2e-4f);
        EXPECT_NEAR(pipe.J, w.J_adm, 3e-6f);
        EXPECT_EQ(report.not_bracketed_count, 0);
    }
}

TEST(PipeLossResidual, IsTheAllowedLossLessTheLossOfTheTrialDiameter) {
    WorkingValues w = working(1000.0f);
    w.J_adm = 0.2f;
    CountingReport report;
    PipeValues pipe;
    pipe.di = 16.0f;
    // The length has no effect on J; it only scales H.
    pipe.L = 1.0f;
    head_loss_of_pipe(w, pipe, report);  // the same friction-factor interval as the residual
    EXPECT_EQ(pipe_loss_residual(16.0f, w, report), store(X(0.2f) - X(pipe.J)));
    EXPECT_SEVEN(pipe_loss_residual(16.0f, w, report), "0.04470816");
}

// This change of sign is what brackets the root. For 0.05 at 1000 l/h the root is 20.29 mm, so 20
// and 20.6 lie close on either side.
TEST(PipeLossResidual, NegativeForNarrowPipesPositiveForWideOnes) {
    WorkingValues w = working(1000.0f);
    w.J_adm = 0.05f;
    CountingReport report;
    EXPECT_LT(pipe_loss_residual(1.0f, w, report), 0.0f);
    EXPECT_LT(pipe_loss_residual(20.0f, w, report), 0.0f);
    EXPECT_GT(pipe_loss_residual(20.6f, w, report), 0.0f);
    EXPECT_GT(pipe_loss_residual(125.0f, w, report), 0.0f);
    EXPECT_EQ(report.out_of_interval_count, 0);
}

TEST(PipeLossResidual, LowFlowInAWidePipeIsWarnedOnceAndStillAnswered) {
    WorkingValues w = working(30.0f);  // Re = 84.6 at 125 mm
    w.J_adm = 0.05f;
    CountingReport report;
    const float r = pipe_loss_residual(125.0f, w, report);
    EXPECT_EQ(report.out_of_interval_count, 1);
    EXPECT_GT(r, 0.0f);
    // Strictly below J_adm, because the pipe still loses a little: over 3e-8 per metre, several
    // float steps at 0.05.
    EXPECT_LT(r, 0.05f);
}

}  // namespace
