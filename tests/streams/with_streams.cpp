// Runs a program with its standard streams set up as a case needs them, and
// exits with the program's exit status (128 + the signal that ended it).
//
// usage: with_streams HOW INPUT OUTPUT PROGRAM [ARGUMENT...]
//   (the program's path and arguments: an emulator and its program, for one)
//   file                 input from INPUT, output to OUTPUT
//   full_disk            output to /dev/full
//   small_disk           output to a file on a disk with room for 4096 bytes
//                        (a tmpfs of one page, in a mount namespace of the
//                        harness's own); OUTPUT gets what the disk took.
//                        Exit status 77 where no such disk can be made.
//   output_closed        no standard output at all
//   reader_gone          output into a pipe nobody reads any more, SIGPIPE ignored
//   reader_gone_sigpipe  the same with SIGPIPE at its default action
//   input_directory      input from a directory
//   input_closed         no standard input at all
//   input_nonblocking    input from an empty non-blocking pipe; INPUT is
//                        written into it later, in two pieces split inside a line
//   input_pipe           input from a pipe that INPUT is written into, then closed
//   input_zero           input from /dev/zero: one line of NUL bytes with no end
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::exit(125);
}

void put_on(int fd, int target) {
    if (fd < 0) fail("open");
    if (::dup2(fd, target) < 0) fail("dup2");
    ::close(fd);
}

void write_all(int fd, std::string_view s) {
    while (!s.empty()) {
        const ssize_t n = ::write(fd, s.data(), s.size());
        if (n <= 0) fail("write");
        s.remove_prefix(static_cast<std::size_t>(n));
    }
}

void pause_a_moment() {
    const timespec moment{0, 200'000'000};
    nanosleep(&moment, nullptr);
}

// A disk that fills after 4096 bytes: a tmpfs of one page mounted on a new
// directory, seen by the harness and its program only. Without root, in a
// user namespace that maps the user to itself (wine then finds its server
// under the same user). The program's output file on it, or "" where the
// system allows no such mount.
std::string small_disk() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return "";
    if (uid != 0) {
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << uid << ' ' << uid << " 1";
        std::ofstream("/proc/self/gid_map") << gid << ' ' << gid << " 1";
    }
    // Mounts made here stay here.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "";
    char dir[] = "/tmp/riego_small_disk.XXXXXX";
    if (::mkdtemp(dir) == nullptr) return "";
    if (::mount("tmpfs", dir, "tmpfs", 0, "size=4k") != 0) {
        ::rmdir(dir);
        return "";
    }
    return std::string(dir) + "/salida";
}

void copy_file(const std::string& from, const char* to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    if (!out) fail("copy");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: with_streams HOW INPUT OUTPUT PROGRAM [ARGUMENT...]\n");
        return 125;
    }
    const std::string_view how = argv[1];
    const char* input = argv[2];
    const char* output = argv[3];
    char* const* program = argv + 4;  // ends with argv's null
    const bool nonblocking = how == "input_nonblocking";
    const bool piped = nonblocking || how == "input_pipe";

    std::string disk_file;
    if (how == "small_disk") {
        disk_file = small_disk();
        if (disk_file.empty()) {
            std::perror("with_streams: no disk of 4096 bytes can be made here");
            return 77;
        }
    }

    int feed[2] = {-1, -1};
    if (piped && ::pipe(feed) != 0) fail("pipe");
    const pid_t child = ::fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        put_on(::open(input, O_RDONLY), 0);
        put_on(::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        if (piped) {
            ::close(feed[1]);
            put_on(feed[0], 0);
            if (nonblocking) ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
        } else if (how == "full_disk") {
            put_on(::open("/dev/full", O_WRONLY), 1);
        } else if (how == "small_disk") {
            put_on(::open(disk_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        } else if (how == "output_closed") {
            ::close(1);
        } else if (how == "reader_gone" || how == "reader_gone_sigpipe") {
            int p[2];
            if (::pipe(p) != 0) fail("pipe");
            ::close(p[0]);
            put_on(p[1], 1);
            std::signal(SIGPIPE, how == "reader_gone" ? SIG_IGN : SIG_DFL);
        } else if (how == "input_directory") {
            put_on(::open("/", O_RDONLY | O_DIRECTORY), 0);
        } else if (how == "input_closed") {
            ::close(0);
        } else if (how == "input_zero") {
            put_on(::open("/dev/zero", O_RDONLY), 0);
        } else if (how != "file") {
            std::fprintf(stderr, "with_streams: no such way: %s\n", argv[1]);
            _exit(125);
        }
        ::execv(program[0], program);
        fail("execv");
    }
    if (piped) {
        ::close(feed[0]);
        std::ifstream in(input, std::ios::binary);
        const std::string keys{std::istreambuf_iterator<char>(in), {}};
        if (nonblocking) {
            const std::size_t first_line = keys.find('\n');
            const std::size_t cut = first_line == std::string::npos ? keys.size() / 2 : first_line + 2;
            pause_a_moment();  // the program finds nothing to read at first
            write_all(feed[1], std::string_view(keys).substr(0, std::min(cut, keys.size())));
            pause_a_moment();
            if (cut < keys.size()) write_all(feed[1], std::string_view(keys).substr(cut));
        } else {
            write_all(feed[1], keys);
        }
        ::close(feed[1]);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) fail("waitpid");
    }
    if (!disk_file.empty()) {
        copy_file(disk_file, output);
        const std::string dir = disk_file.substr(0, disk_file.rfind('/'));
        ::umount(dir.c_str());
        ::rmdir(dir.c_str());
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
