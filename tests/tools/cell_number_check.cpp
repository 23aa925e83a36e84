// Every cell that the table mode reads without the general scan
// (table/cell_numbers.hpp), compared with the reading it replaces: each
// real of 1 to 7 digits, leading zeros included, with the point or the
// comma at each place or none, and each sign; each integer of 1 to 9
// digits, and each sign. Prints the first difference and fails, or the
// number of cells compared.
//
//     cell_number_check [REAL_DIGITS [INTEGER_DIGITS [THREADS]]]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "short_cells.hpp"

namespace {

struct Outcome {
    std::atomic<std::uint64_t> cells{0};
    std::mutex mutex;
    std::string first_difference;
};

// Cells of `digits` digits, their D from `from` by steps of `step`.
void compare(std::size_t digits, bool reals, std::uint32_t from, std::uint32_t step, Outcome& outcome) {
    std::uint32_t count = 1;
    for (std::size_t k = 0; k < digits; ++k) count *= 10;
    std::uint64_t cells = 0;
    std::string difference;
    const auto check = [&](std::string_view cell) {
        ++cells;
        if (!difference.empty()) return;
        difference = reals ? short_cells::real_mismatch(cell) : short_cells::integer_mismatch(cell);
    };
    for (std::uint32_t D = from; D < count && difference.empty(); D += step) {
        if (reals) {
            short_cells::each_real_cell(digits, D, check);
        } else {
            short_cells::each_integer_cell(digits, D, check);
        }
    }
    outcome.cells += cells;
    if (!difference.empty()) {
        const std::lock_guard<std::mutex> lock(outcome.mutex);
        if (outcome.first_difference.empty()) outcome.first_difference = difference;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t real_digits = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : riego::short_cell_digits;
    const std::size_t integer_digits = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 9;
    const auto threads = static_cast<std::uint32_t>(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 4);
    if (real_digits > riego::short_cell_digits || integer_digits > 9 || threads == 0) {
        std::fprintf(stderr, "cell_number_check: at most %zu real digits and 9 integer digits, one thread or more\n",
                     riego::short_cell_digits);
        return 2;
    }
    Outcome outcome;
    for (const bool reals : {true, false}) {
        for (std::size_t digits = 1; digits <= (reals ? real_digits : integer_digits); ++digits) {
            std::vector<std::thread> workers;
            for (std::uint32_t t = 0; t < threads; ++t) {
                workers.emplace_back(compare, digits, reals, t, threads, std::ref(outcome));
            }
            for (std::thread& w : workers) w.join();
            if (!outcome.first_difference.empty()) {
                std::printf("cell_number_check: %s\n", outcome.first_difference.c_str());
                return 1;
            }
        }
    }
    std::printf("cell_number_check: %llu cells, each read as parse_real or parse_integer reads it\n",
                static_cast<unsigned long long>(outcome.cells.load()));
    return 0;
}
