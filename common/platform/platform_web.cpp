// The suite's system calls in a WebAssembly build (emscripten). The program
// runs inside a JavaScript host that owns its standard streams: a terminal
// of the page in a browser, the process's own streams under node. The host
// is reached through the few functions of platform_web.js; a read may wait
// for the person at the page, which the build's Asyncify allows. There is
// no command interpreter, and the WebAssembly machine never traps on
// floating point: faults are detected (cmake/linking.cmake).

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "platform/charset.hpp"
#include "platform/platform.hpp"

// platform_web.js. Each returns 0 (or the bytes read) or a negative error
// number.
extern "C" {
int riego_host_write(int fd, const char* data, std::size_t size);
int riego_host_read(int fd, char* room, std::size_t size);  // may suspend the program
int riego_host_close(int fd);
int riego_host_is_terminal(int fd);
int riego_host_open(const char* path, int for_writing);  // the stream, or a negative error number
int riego_host_rename(const char* from, const char* to);
}

namespace riego {

void prepare_standard_streams() {}  // the host passes bytes as they are

int write_all(int fd, const char* data, std::size_t size) {
    if (size == 0) return 0;
    const int result = riego_host_write(fd, data, size);  // the host writes all or fails
    return result < 0 ? -result : 0;
}

ReadOutcome read_some(int fd, char* room, std::size_t size) {
    const int result = riego_host_read(fd, room, size);
    if (result < 0) return {0, -result};
    return {static_cast<std::size_t>(result), 0};
}

OpenOutcome open_file(const std::string& utf8_path, bool for_writing) {
    const int result = riego_host_open(utf8_path.c_str(), for_writing ? 1 : 0);
    return result < 0 ? OpenOutcome{-1, -result} : OpenOutcome{result, 0};
}

int rename_file(const std::string& utf8_from, const std::string& utf8_to) {
    return -riego_host_rename(utf8_from.c_str(), utf8_to.c_str());
}

int close_stream(int fd) {
    const int result = riego_host_close(fd);
    return result < 0 ? -result : 0;
}

bool is_terminal(int fd) { return riego_host_is_terminal(fd) != 0; }

// The page's terminal takes UTF-8, like a POSIX one; its locale (UTF-8) is
// set by the page, and under node the process's own environment counts.
bool screen_needs_utf8(int fd) { return is_terminal(fd) && names_utf8(character_set_locale()); }

bool keyboard_types_utf8(int fd) { return screen_needs_utf8(fd); }

bool help_in_utf8() { return names_utf8(character_set_locale()); }

std::string manual_reference(const std::string& program) { return "man " + program; }

bool has_threads() { return false; }

bool reads_may_wait(int) { return true; }

std::string error_text(int error) { return std::strerror(error); }

std::vector<std::string> program_arguments(int argc, const char* const* argv) {
    return std::vector<std::string>(argv, argv + argc);
}

// No shell exists in the host: a line typed at a pause cannot run, and the
// program says so and goes on, as for a command that could not be started.
int run_command(const std::string&, const CommandStreams&) { return ENOSYS; }

// WebAssembly's floating point has no traps: nothing ever calls `report`.
void handle_fault_traps(FaultReport) {}

// A calculation ended alone: with no signals, a fault is only ever detected
// in software, and the report lands it with a plain longjmp.
namespace {

std::jmp_buf* volatile landing = nullptr;

}  // namespace

bool run_landable(void (*calculation)(void*), void* context) {
    std::jmp_buf frame;
    if (setjmp(frame) != 0) {
        landing = nullptr;
        return false;
    }
    landing = &frame;
    calculation(context);
    landing = nullptr;
    return true;
}

bool calculation_landable() noexcept { return landing != nullptr; }

void land_calculation() noexcept { std::longjmp(*landing, 1); }

}  // namespace riego
