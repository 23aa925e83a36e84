// Every float's text by the suite's own conversion (console/shortest_float)
// against std::to_chars(first, last, v): all 2^32 bit patterns, split over
// THREADS threads (6 by default). Prints the count of differences, the first
// few of them and the time taken; exits 1 on any difference.
//
//   shortest_check [THREADS]
//
// (make shortest-check)

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/shortest_float.hpp"

namespace {

constexpr std::size_t kept = 10;

struct Share {
    std::uint64_t differences = 0;
    std::vector<std::uint32_t> first;  // the lowest bit patterns that differ
};

void compare_range(std::uint64_t begin, std::uint64_t end, Share& share) {
    char ours[riego::shortest_float_room];
    char theirs[64];
    for (std::uint64_t b = begin; b < end; ++b) {
        const auto v = std::bit_cast<float>(static_cast<std::uint32_t>(b));
        const char* const ours_end = riego::write_shortest_float(ours, v);
        const char* const theirs_end = std::to_chars(theirs, theirs + sizeof theirs, v).ptr;
        const auto size = theirs_end - theirs;
        if (ours_end - ours != size || std::memcmp(ours, theirs, static_cast<std::size_t>(size)) != 0) {
            if (share.differences++ < kept) share.first.push_back(static_cast<std::uint32_t>(b));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int threads = argc > 1 ? std::atoi(argv[1]) : 6;
    if (threads < 1 || threads > 256) {
        std::fprintf(stderr, "usage: shortest_check [THREADS]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    // Many more pieces than threads, handed out in turn, so that the threads
    // end together though the specials and subnormals go faster.
    constexpr std::uint64_t total = std::uint64_t{1} << 32;
    constexpr std::uint64_t pieces = 1024;
    std::vector<Share> shares(pieces);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&shares, t, threads] {
            for (std::uint64_t p = static_cast<std::uint64_t>(t); p < pieces; p += static_cast<std::uint64_t>(threads)) {
                compare_range(p * (total / pieces), (p + 1) * (total / pieces), shares[p]);
            }
        });
    }
    for (std::thread& t : pool) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::uint64_t differences = 0;
    std::vector<std::uint32_t> first;
    for (const Share& s : shares) {
        differences += s.differences;
        first.insert(first.end(), s.first.begin(), s.first.end());
    }
    std::sort(first.begin(), first.end());
    if (first.size() > kept) first.resize(kept);
    for (const std::uint32_t b : first) {
        const auto v = std::bit_cast<float>(b);
        char ours[riego::shortest_float_room];
        char theirs[64];
        const std::string a(ours, riego::write_shortest_float(ours, v));
        const std::string t(theirs, std::to_chars(theirs, theirs + sizeof theirs, v).ptr);
        std::printf("%08x: %s, std::to_chars %s\n", static_cast<unsigned>(b), a.c_str(), t.c_str());
    }
    std::printf("%llu bit patterns, %llu differences, %d threads, %.1f s\n",
                static_cast<unsigned long long>(total), static_cast<unsigned long long>(differences), threads, seconds);
    return differences == 0 ? 0 : 1;
}
