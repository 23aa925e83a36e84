// Cost of the arithmetic alone: power and log10 on the arguments the
// formulas give them, and each operation of the software extended type
// beside the same operation of the x87 (where there is one).
//
// Each benchmark walks a table of 1024 operands drawn once from a fixed
// seed, one operation per step, so that the figure is the cost of one call
// on varied arguments rather than of one argument the branch predictor has
// learnt.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "arith/ext_math.hpp"
#include "arith/soft_ext.hpp"

using namespace riego;

namespace {

constexpr std::size_t table_size = 1024;

ExtBits bits_of_float(float f) {
    const SoftExt s(f);
    return {s.mantissa, s.sign_exponent};
}

float log_uniform(std::mt19937_64& g, double low, double high) {
    std::uniform_real_distribution<double> d(std::log(low), std::log(high));
    return static_cast<float>(std::exp(d(g)));
}

// Pairs of the kinds the formulas raise to a power: di^5, di^1.87, y^2.75
// and (1 - y)^1.75 on a lateral's feeding point, u^0.57, (q/k)^(1/x).
struct PowerArguments {
    std::vector<ExtBits> base, exponent;
};
const PowerArguments& power_arguments() {
    static const PowerArguments a = [] {
        PowerArguments p;
        std::mt19937_64 g(22);
        for (std::size_t i = 0; i < table_size; ++i) {
            SoftExt x, y;
            switch (i % 6) {
                case 0:
                    x = SoftExt(log_uniform(g, 0.5, 200)), y = SoftExt(5.0f);
                    break;
                case 1:
                    x = SoftExt(log_uniform(g, 0.5, 200)), y = SoftExt(1.87f);
                    break;
                case 2:
                    x = SoftExt(log_uniform(g, 1e-3, 1)), y = SoftExt(2.75f);
                    break;
                case 3:
                    x = SoftExt(1.0f) - SoftExt(log_uniform(g, 1e-3, 1)), y = SoftExt(1.75f);
                    break;
                case 4:
                    x = SoftExt(0.37f) * SoftExt(log_uniform(g, 1e-3, 1000)), y = SoftExt(0.57f);
                    break;
                default:
                    x = SoftExt(log_uniform(g, 0.1, 100)) / SoftExt(log_uniform(g, 0.05, 20));
                    y = SoftExt(1.0f) / SoftExt(log_uniform(g, 0.02, 1.5));
            }
            p.base.push_back({x.mantissa, x.sign_exponent});
            p.exponent.push_back({y.mantissa, y.sign_exponent});
        }
        return p;
    }();
    return a;
}

// The Colebrook sum's logarithms: positive values around 10^-6 to 10^-2.
const std::vector<ExtBits>& log10_arguments() {
    static const std::vector<ExtBits> a = [] {
        std::vector<ExtBits> v;
        std::mt19937_64 g(10);
        for (std::size_t i = 0; i < table_size; ++i)
            v.push_back(bits_of_float(log_uniform(g, 1e-7, 1e-1)));
        return v;
    }();
    return a;
}

void BM_Power(benchmark::State& state) {
    const PowerArguments& a = power_arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ext_power(a.base[i], a.exponent[i]));
        i = (i + 1) % table_size;
    }
}
BENCHMARK(BM_Power);

void BM_Log10(benchmark::State& state) {
    const std::vector<ExtBits>& a = log10_arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ext_log10(a[i]));
        i = (i + 1) % table_size;
    }
}
BENCHMARK(BM_Log10);

// Operands of the suite's kind: floats of either sign over many decades,
// promoted, some combined once so that they carry a full 64-bit mantissa.
template <class T>
struct Operands {
    std::vector<T> a, b;
};
template <class T>
const Operands<T>& operands() {
    static const Operands<T> o = [] {
        Operands<T> p;
        std::mt19937_64 g(7);
        for (std::size_t i = 0; i < table_size; ++i) {
            const float x = log_uniform(g, 1e-4, 1e4), y = log_uniform(g, 1e-4, 1e4);
            T a = static_cast<T>(x), b = static_cast<T>(y);
            if (i % 2 == 0) a = a / static_cast<T>(3.0f);
            if (i % 3 == 0) b = b * static_cast<T>(1.1f);
            if (i % 5 == 0) b = -b;
            p.a.push_back(a);
            p.b.push_back(b);
        }
        return p;
    }();
    return o;
}

template <class T, class Op>
void binary(benchmark::State& state, Op op) {
    const Operands<T>& o = operands<T>();
    std::size_t i = 0;
    for (auto _ : state) {
        auto r = op(o.a[i], o.b[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % table_size;
    }
}

template <class T>
T magnitude(T v) {
    return v < static_cast<T>(0.0f) ? -v : v;
}

void BM_SoftAdd(benchmark::State& s) {
    binary<SoftExt>(s, [](SoftExt a, SoftExt b) { return a + b; });
}
void BM_SoftMultiply(benchmark::State& s) {
    binary<SoftExt>(s, [](SoftExt a, SoftExt b) { return a * b; });
}
void BM_SoftDivide(benchmark::State& s) {
    binary<SoftExt>(s, [](SoftExt a, SoftExt b) { return a / b; });
}
void BM_SoftSquareRoot(benchmark::State& s) {
    binary<SoftExt>(s, [](SoftExt a, SoftExt) { return sqrt(fabs(a)); });
}
void BM_SoftCompare(benchmark::State& s) {
    binary<SoftExt>(s, [](SoftExt a, SoftExt b) { return a < b ? a : b; });
}
void BM_SoftToFloat(benchmark::State& s) {
    binary<SoftExt>(s, [](SoftExt a, SoftExt) { return static_cast<float>(a); });
}
BENCHMARK(BM_SoftAdd);
BENCHMARK(BM_SoftMultiply);
BENCHMARK(BM_SoftDivide);
BENCHMARK(BM_SoftSquareRoot);
BENCHMARK(BM_SoftCompare);
BENCHMARK(BM_SoftToFloat);

#if LDBL_MANT_DIG == 64
// The same through the x87, each operation a call of its own, as a formula
// of the software type makes it: the hardware figure is then the cost of the
// instruction with a call around it, the fair comparison for a call into the
// software type.
[[gnu::noinline]] long double x87_add(long double a, long double b) {
    return a + b;
}
[[gnu::noinline]] long double x87_multiply(long double a, long double b) {
    return a * b;
}
[[gnu::noinline]] long double x87_divide(long double a, long double b) {
    return a / b;
}
[[gnu::noinline]] long double x87_square_root(long double a) {
    return __builtin_sqrtl(a);
}
[[gnu::noinline]] long double x87_minimum(long double a, long double b) {
    return a < b ? a : b;
}
[[gnu::noinline]] float x87_to_float(long double a) {
    return static_cast<float>(a);
}

void BM_X87Add(benchmark::State& s) {
    binary<long double>(s, x87_add);
}
void BM_X87Multiply(benchmark::State& s) {
    binary<long double>(s, x87_multiply);
}
void BM_X87Divide(benchmark::State& s) {
    binary<long double>(s, x87_divide);
}
void BM_X87SquareRoot(benchmark::State& s) {
    binary<long double>(s,
                        [](long double a, long double) { return x87_square_root(magnitude(a)); });
}
void BM_X87Compare(benchmark::State& s) {
    binary<long double>(s, x87_minimum);
}
void BM_X87ToFloat(benchmark::State& s) {
    binary<long double>(s, [](long double a, long double) { return x87_to_float(a); });
}
BENCHMARK(BM_X87Add);
BENCHMARK(BM_X87Multiply);
BENCHMARK(BM_X87Divide);
BENCHMARK(BM_X87SquareRoot);
BENCHMARK(BM_X87Compare);
BENCHMARK(BM_X87ToFloat);
#endif

}  // namespace
