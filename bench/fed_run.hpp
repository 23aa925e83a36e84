#pragma once
// A program run on a fed standard input, through peak_of (which reports the
// peak resident set of what it runs): the input from /dev/zero, or through
// a pipe the benchmark fills as it goes, so that no file of that size is
// written; the screen and the errors to /dev/null.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// What a program is fed: `head`, `count` bytes of `fill`, then `tail`; or,
// after `head`, `rows` copies of `row`.
struct Feed {
    std::string head;
    std::uint64_t count = 0;
    char fill = '0';
    std::string tail;
    std::string row;
    std::uint64_t rows = 0;
};

struct Run {
    double seconds = 0;
    double peak_bytes = 0;  // the largest resident set of the program
    int status = -1;        // its exit status; -1 if it did not exit
};

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;  // the program has ended and closed its input
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Runs `program` with standard input from /dev/zero (no feed) or from a
// pipe filled with `feed`; its screen and its errors go to /dev/null.
Run run_fed(const char* program, const std::vector<std::string>& arguments, const Feed* feed) {
    ::signal(SIGPIPE, SIG_IGN);  // a program that stops reading ends the feed, not the benchmark
    int pipe_ends[2] = {-1, -1};
    int report[2] = {-1, -1};  // peak_of's report of the peak
    if (::pipe2(report, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    if (feed == nullptr) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/zero", O_RDONLY, 0);
    } else {
        if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &default_signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv{const_cast<char*>(PEAK_OF_PROGRAM), const_cast<char*>(program)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    Run r;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const bool started = posix_spawn(&child, PEAK_OF_PROGRAM, &actions, &attributes, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(report[1]);
    if (feed != nullptr) {
        ::close(pipe_ends[0]);
        static const std::string chunk_of_zeros(1 << 16, '0'), chunk_of_nuls(1 << 16, '\0');
        const std::string& chunk = feed->fill == '\0' ? chunk_of_nuls : chunk_of_zeros;
        bool open = started && write_all(pipe_ends[1], feed->head.data(), feed->head.size());
        for (std::uint64_t left = feed->count; open && left > 0;) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
            open = write_all(pipe_ends[1], chunk.data(), n);
            left -= n;
        }
        // Rows in pieces of about 64 KiB.
        std::string rows;
        for (std::uint64_t left = feed->rows; open && left > 0; --left) {
            rows += feed->row;
            if (rows.size() >= chunk.size() || left == 1) {
                open = write_all(pipe_ends[1], rows.data(), rows.size());
                rows.clear();
            }
        }
        if (open) write_all(pipe_ends[1], feed->tail.data(), feed->tail.size());
        ::close(pipe_ends[1]);
    }
    int status = 0;
    if (started) ::waitpid(child, &status, 0);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char text[32] = {};
    const ssize_t n = started ? ::read(report[0], text, sizeof text - 1) : 0;
    ::close(report[0]);
    if (!started || n <= 0) return r;
    r.peak_bytes = std::strtod(text, nullptr) * 1024.0;  // kilobytes on this system
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

}  // namespace
