// The console's screen effects, read back from an in-memory screen.
#include "console/console.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

using namespace riego;

namespace {

// A file that lives only while it is open. Windows has no memory files: a
// scratch file of the test directory, named by process and count (tests run
// in parallel processes), removed when closed.
int memory_file(const char* name) {
#ifdef _WIN32
    static int count = 0;
    const std::string path = testing::TempDir() + name + "_" + std::to_string(GetCurrentProcessId()) + "_" +
                             std::to_string(++count);
    return _open(path.c_str(), _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
#else
    return memfd_create(name, 0);
#endif
}

// A pipe, and a pipe end that does not wait: a read finds nothing yet, a
// write finds no room yet.
void make_pipe(int p[2]) {
#ifdef _WIN32
    if (_pipe(p, 4096, _O_BINARY | _O_NOINHERIT) != 0) std::abort();
#else
    if (::pipe(p) != 0) std::abort();
#endif
}
void never_wait(int fd) {
#ifdef _WIN32
    DWORD mode = PIPE_NOWAIT;
    if (!SetNamedPipeHandleState(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode, nullptr, nullptr)) std::abort();
#else
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
#endif
}

// Everything written to the file, read back from its start.
std::string contents(int fd) {
    const auto size = ::lseek(fd, 0, SEEK_END);
    std::string s(static_cast<std::size_t>(size), '\0');
    ::lseek(fd, 0, SEEK_SET);
    std::size_t got = 0;
    while (got < s.size()) {
        const auto n = ::read(fd, s.data() + got, static_cast<unsigned>(s.size() - got));
        if (n <= 0) std::abort();
        got += static_cast<std::size_t>(n);
    }
    return s;
}

// A console whose keyboard is a string and whose screen is a memory file.
struct TestConsole {
    std::string typed;
    Console c;

    explicit TestConsole(std::string keys = "") : typed(std::move(keys)) {
        c.program = "prueba";
        c.input_fd = memory_file("keyboard");
        if (::write(c.input_fd, typed.data(), static_cast<unsigned>(typed.size())) != static_cast<int>(typed.size())) {
            std::abort();
        }
        ::lseek(c.input_fd, 0, SEEK_SET);
        c.output_fd = memory_file("screen");
    }
    ~TestConsole() {
        ::close(c.input_fd);
        ::close(c.output_fd);
        if (c.error_fd != 2) ::close(c.error_fd);
    }
    void capture_errors() { c.error_fd = memory_file("errors"); }
    std::string screen() {
        flush(c);
        return contents(c.output_fd);
    }
    std::string errors() const { return contents(c.error_fd); }
};

#ifndef _WIN32

// A console whose keyboard is a pseudo-terminal.
struct TerminalConsole {
    int master = -1;
    Console c;

    TerminalConsole() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::abort();
        c.program = "prueba";
        c.input_fd = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        c.output_fd = memory_file("screen");
        c.error_fd = memory_file("errors");
        c.keyboard_is_terminal = true;
        termios modes{};
        ::tcgetattr(c.input_fd, &modes);
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // nobody reads the echo
        ::tcsetattr(c.input_fd, TCSANOW, &modes);
    }
    ~TerminalConsole() {
        ::close(c.input_fd);
        ::close(master);
        ::close(c.output_fd);
        ::close(c.error_fd);
    }
    void type(const std::string& keys) const {
        if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
    }
    std::string errors() const { return contents(c.error_fd); }
};
#endif

TEST(WriteRecord, CarriageControlByLineState) {
    struct Case {
        const char* first;
        const char* second;
        const char* shown;
    };
    const Case cases[] = {
        {" a", " b", "a\nb"},          {" a", "-b", "a\nb"},          {" a", "0b", "a\n\nb"},
        {" a", "+b", "a\rb"},          {" a", "1b", "a\n\f\b \rb"},   {"0a", " b", "\na\nb"},
        {"1a", " b", "\n\f\b \ra\nb"}, {"+a", " b", "\ra\nb"},
    };
    for (const auto& k : cases) {
        TestConsole t;
        write_record(t.c, k.first);
        write_record(t.c, k.second);
        EXPECT_EQ(t.screen(), k.shown) << k.first << " then " << k.second;
    }
}

TEST(WriteRecord, LayoutPiecesAndSlash) {
    TestConsole t;
    write_record(t.c, " Tipo:", slash, blanks(4), "1. Sobre linea", slash, " n=", integer(5, 100), " F=",
                 fixed(5, 3, 0.3686508f), slash, " ", text(7, "caso3.1 "), ")", slash);
    EXPECT_EQ(t.screen(), "Tipo:\n   1. Sobre linea\nn=  100 F= .369\ncaso3.1)\n");
    EXPECT_TRUE(t.c.line_open);  // the final empty record is open
}

TEST(WriteRecord, SeventyFiveDashesShowSeventyFour) {
    TestConsole t;
    write_record(t.c, std::string(75, '-'));
    EXPECT_EQ(t.screen(), std::string(74, '-'));
}

TEST(WriteFree, TextsJoinAndRealsTakeFifteenColumns) {
    TestConsole t;
    write_free(t.c, "(x1,x2)=(", 1.0f, 125.0f, ")");
    write_free(t.c, "+-----", "-----+");
    write_free(t.c, " ");
    EXPECT_EQ(t.screen(), "(x1,x2)=(       1.000000      125.000000)\n+----------+\n ");
}

TEST(ReadFree, EndsTheOpenLineAndLeavesTheNextRecordOnTheLineBelow) {
    TestConsole t("100 1 4\n");
    float L = 0, Se = 0, q = 0;
    write_record(t.c, " Longitud?");
    read_free(t.c, L, Se, q);
    EXPECT_FALSE(t.c.line_open);
    write_free(t.c, " ");
    EXPECT_EQ(t.screen(), "Longitud?\n ");
    EXPECT_EQ(q, 4.0f);
}

TEST(ReadFree, WithNoOpenLineWritesNothingFirst) {
    TestConsole t("1\n2\n");
    std::int32_t a = 0, b = 0;
    read_free(t.c, a);
    read_free(t.c, b);
    EXPECT_EQ(t.screen(), "");
    EXPECT_EQ(a + b, 3);
}

TEST(WaitForLine, DiscardsOneLine) {
    TestConsole t("anything 1 2\n5\n");
    write_free(t.c, " <--- Apriete retorno --->");
    wait_for_line(t.c);
    std::int32_t v = 0;
    read_free(t.c, v);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(t.screen(), " <--- Apriete retorno --->\n");
}

TEST(Pause, ShowsTheTextOnItsOwnLineAndKeepsTheLineState) {
    TestConsole t("\nx\n");
    write_record(t.c, " ultimo");
    pause_with_message(t.c, "Fuera de intervalo");
    EXPECT_TRUE(t.c.line_open);
    pause_with_message(t.c, "Otra");
    write_record(t.c, " siguiente");
    EXPECT_EQ(t.screen(), "ultimo\nFuera de intervalo\n\nOtra\n\nsiguiente");
}

// A command line that makes `file`, for the system's command interpreter.
std::string making(const std::string& file) {
#ifdef _WIN32
    return "echo made> " + file;
#else
    return "touch " + file;
#endif
}

TEST(Pause, ALineFromAFileIsTakenAsEnterAndNeverRun) {
    const std::string file = testing::TempDir() + "pause_command_from_file";
    std::remove(file.c_str());
    TestConsole t(making(file) + " \t\n7\n");
    t.capture_errors();
    pause_with_message(t.c, "pausa");
    std::int32_t v = 0;
    read_free(t.c, v);
    EXPECT_EQ(v, 7) << "the pause did not take exactly one line";
    EXPECT_FALSE(std::ifstream(file).good()) << "a line of an answer file ran as a command";
    EXPECT_EQ(t.errors(), "");
}

#ifndef _WIN32
// A line typed at a pause at a terminal, and what comes of it.
struct TerminalCase {
    const char* name;
    std::string typed;  // the line typed at the pause, then "7"
    bool runs;          // the marker file is made
    std::string error;  // standard error
};

TEST(Pause, AtATerminalALineUpTo128CharactersIsRunWhole) {
    const std::string dir = testing::TempDir() + "riego_pause_" + std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0700);
    const std::string marker = dir + "/marca";
    // A command whose name begins with "-": the line is the command, not options of sh.
    const std::string dash_command = dir + "/-marca";
    std::ofstream(dash_command) << "#!/bin/sh\ntouch \"" << marker << "\"\n";
    ::chmod(dash_command.c_str(), 0700);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (dir + ":" + path).c_str(), 1);

    const std::string touch = "touch " + marker;
    // Cut at 128 characters, this line would make another file: ".../mar".
    const std::string cut = marker.substr(0, marker.size() - 2);
    const std::string padded = ": " + std::string(126 - touch.size(), ' ') + "; " + touch;
    ASSERT_EQ(padded.substr(0, 128), ": " + std::string(126 - touch.size(), ' ') + "; touch " + cut);
    const TerminalCase cases[] = {
        {"a command", touch, true, ""},
        {"a command with trailing blanks beyond 128", touch + std::string(200, ' ') + "\t", true, ""},
        {"a line that begins with -", "-marca", true, ""},
        {"a line over 128 characters", padded, false, "prueba: orden de mas de 128 caracteres: no se ejecuta\n"},
        {"a single character", "x", false, ""},
        {"a line with a null character", std::string("touch ") + '\0' + marker, false,
         "prueba: orden con un caracter nulo: no se ejecuta\n"},
    };
    for (const TerminalCase& k : cases) {
        std::remove(marker.c_str());
        TerminalConsole t;
        t.type(k.typed + "\n7\n");
        pause_with_message(t.c, "pausa");
        std::int32_t v = 0;
        read_free(t.c, v);
        EXPECT_EQ(v, 7) << k.name << ": the pause did not take exactly one line";
        EXPECT_EQ(std::ifstream(marker).good(), k.runs) << k.name;
        EXPECT_EQ(t.errors(), k.error) << k.name;
    }
    EXPECT_FALSE(std::ifstream(cut).good()) << "a cut line was run";
    ::setenv("PATH", path.c_str(), 1);
    std::remove(dash_command.c_str());
    std::remove(marker.c_str());
    ::rmdir(dir.c_str());
}
#endif

TEST(Pause, EndOfInputGoesOnAndTheNextReadReportsIt) {
    TestConsole t("\x1A\n3\n");
    pause_with_message(t.c, "pausa");
    EXPECT_TRUE(t.c.input_ended);
    EXPECT_EXIT(
        {
            std::int32_t v = 0;
            read_free(t.c, v);
        },
        testing::ExitedWithCode(1), "prueba: fin de la entrada de datos");
}

TEST(ReadFree, BadInputEndsWithStatusOneAndOneLine) {
    TestConsole t("x\n");
    write_record(t.c, " Valor?");
    EXPECT_EXIT(
        {
            float v = 0;
            read_free(t.c, v);
        },
        testing::ExitedWithCode(1), "^prueba: entrada no valida: \"x\" no es un numero real valido\n$");
}

// Lines of any length go by as they are read, whatever reads them.
TEST(LongLines, AreTakenAsTheyComeByEveryRead) {
    const std::string junk(1 << 20, 'z');
    TestConsole t("1 " + junk + "\n" + junk + "\n" + junk + "\n2\n" + junk + " 3\n");
    std::int32_t a = 0, b = 0;
    read_free(t.c, a);                 // the rest of the line skipped
    wait_for_line(t.c);                // a whole line
    pause_with_message(t.c, "pausa");  // the same, from a file
    read_free(t.c, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(t.c.input_ended);
    EXPECT_EXIT(read_free(t.c, a), testing::ExitedWithCode(1),
                "^prueba: entrada no valida: \"" + std::string(40, 'z') + "\\.\\.\\.\" no es un numero entero valido\n$");
}

TEST(LongLines, ALongLineEndingInCtrlZEndsTheInput) {
    const std::string junk(1 << 20, 'z');
    TestConsole waits(junk + "\x1A\r\n5\n");
    EXPECT_EXIT(wait_for_line(waits.c), testing::ExitedWithCode(1), "^prueba: fin de la entrada de datos\n$");
    TestConsole reads("1 " + junk + "\x1A\n5\n");
    EXPECT_EXIT(
        {
            std::int32_t v = 0;
            read_free(reads.c, v);
        },
        testing::ExitedWithCode(1), "^prueba: fin de la entrada de datos\n$");
    TestConsole pauses(junk + "\x1A\n5\n");
    pause_with_message(pauses.c, "pausa");
    EXPECT_TRUE(pauses.c.input_ended);
}

// The typo at a terminal: what a long mistyped line leaves is discarded with
// it, however long it is, and the question is answered on the next line.
// (A real terminal passes lines of at most a few kilobytes; the console is
// only told that its keyboard is one.)
TEST(LongLines, AMistypedLongLineAtATerminalGoesWithItsRest) {
    TestConsole t("x" + std::string(1 << 20, 'y') + " 5\n7\n");
    t.capture_errors();
    t.c.keyboard_is_terminal = true;
    float v = 3;
    read_free(t.c, v);
    EXPECT_EQ(v, 7.0f) << "the rest of the mistyped line was read as the answer";
    EXPECT_EQ(t.errors(), "prueba: entrada no valida: \"x" + std::string(39, 'y') + "...\" no es un numero real valido\n");
}

TEST(LongLines, ALongPauseLineAtATerminalIsNotRun) {
    TestConsole t(": " + std::string(1 << 20, 'x') + "\n7\n");
    t.capture_errors();
    t.c.keyboard_is_terminal = true;
    pause_with_message(t.c, "pausa");
    std::int32_t v = 0;
    read_free(t.c, v);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(t.errors(), "prueba: orden de mas de 128 caracteres: no se ejecuta\n");
}

#ifndef _WIN32
// A line with no end: NUL bytes are refused as soon as they are read, in the
// words that the whole value would get.
TEST(LongLines, ALineOfNulBytesWithNoEndIsRefusedAtOnce) {
    TestConsole t;
    ::close(t.c.input_fd);
    t.c.input_fd = ::open("/dev/zero", O_RDONLY);
    EXPECT_EXIT(
        {
            std::int32_t v = 0;
            read_free(t.c, v);
        },
        testing::ExitedWithCode(1), "^prueba: entrada no valida: \"(\\\\x00){40}\\.\\.\\.\" no es un numero entero valido\n$");
}
#endif

}  // namespace

namespace {

// Streams that fail end the program with status 3 and one line that names
// the failure; what was shown before stays shown.
struct StreamFailure {
    const char* name;
    int (*open_stream)();  // the failing stream
    const char* report;
};

int closed_stream() {
    const int fd = ::dup(1);
    ::close(fd);
    return fd;
}
int reader_gone() {  // with SIGPIPE ignored, as a program may be started; Windows has none
    int p[2];
    make_pipe(p);
    ::close(p[0]);
#ifndef _WIN32
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return p[1];
}
#ifndef _WIN32
int full_disk() { return ::open("/dev/full", O_WRONLY); }
int a_directory() { return ::open("/", O_RDONLY | O_DIRECTORY); }
#endif

TEST(Streams, AScreenThatCannotBeWrittenEndsWithStatusThreeNotZero) {
    const StreamFailure cases[] = {
#ifndef _WIN32
        {"full disk", full_disk, "^prueba: no se pudo escribir la salida: No space left on device\n$"},
#endif
        {"closed", closed_stream, "^prueba: no se pudo escribir la salida: Bad file descriptor\n$"},
        {"reader gone", reader_gone, "^prueba: no se pudo escribir la salida: Broken pipe\n$"},
    };
    for (const StreamFailure& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EXIT(
            {
                TestConsole t;
                t.c.output_fd = k.open_stream();
                write_record(t.c, " Resultados");
                stop_run(t.c);
            },
            testing::ExitedWithCode(3), k.report);
    }
}

TEST(Streams, AKeyboardThatCannotBeReadEndsWithStatusThreeAfterTheScreen) {
    const StreamFailure cases[] = {
#ifndef _WIN32
        {"a directory", a_directory, "^prueba: no se pudo leer la entrada: Is a directory\n$"},
#endif
        {"closed", closed_stream, "^prueba: no se pudo leer la entrada: Bad file descriptor\n$"},
    };
    for (const StreamFailure& k : cases) {
        SCOPED_TRACE(k.name);
        TestConsole t;
#ifdef _WIN32
        // Here a death test runs in a new process, with a screen file of its
        // own that this one cannot read: its screen is standard error, where
        // the screen must come before the report.
        EXPECT_EXIT(
            {
                t.c.output_fd = 2;
                t.c.input_fd = k.open_stream();
                write_record(t.c, " Valor?");
                float v = 0;
                read_free(t.c, v);
            },
            testing::ExitedWithCode(3), std::string("^Valor\\?\n") + (k.report + 1));
#else
        EXPECT_EXIT(
            {
                t.c.input_fd = k.open_stream();
                write_record(t.c, " Valor?");
                float v = 0;
                read_free(t.c, v);
            },
            testing::ExitedWithCode(3), k.report);
        EXPECT_EQ(t.screen(), "Valor?\n");
#endif
    }
}

// A pipe whose writer has gone is the end of the input, not a read error.
TEST(Streams, AKeyboardPipeWhoseWriterHasGoneEndsTheInput) {
    int p[2];
    make_pipe(p);
    if (::write(p[1], "4\n", 2) != 2) std::abort();
    ::close(p[1]);
    TestConsole t;
    ::close(t.c.input_fd);
    t.c.input_fd = p[0];
    std::int32_t v = 0;
    read_free(t.c, v);
    EXPECT_EQ(v, 4);
    EXPECT_EXIT(read_free(t.c, v), testing::ExitedWithCode(1), "^prueba: fin de la entrada de datos\n$");
}

TEST(Streams, ANonBlockingKeyboardWithNothingYetIsWaitedFor) {
    int p[2];
    make_pipe(p);
    never_wait(p[0]);
    Console c;
    c.input_fd = p[0];
    c.output_fd = memory_file("screen");
    std::thread typist([&p] {
        for (const char* keys : {"1", "2 3\n"}) {  // the first value arrives in two pieces
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (::write(p[1], keys, static_cast<unsigned>(std::strlen(keys))) < 0) std::abort();
        }
        ::close(p[1]);
    });
    std::int32_t a = 0, b = 0;
    read_free(c, a, b);
    typist.join();
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 3);
    ::close(p[0]);
    ::close(c.output_fd);
}

TEST(Streams, ANonBlockingScreenThatIsFullForAMomentIsWaitedFor) {
    int p[2];
    make_pipe(p);
    never_wait(p[1]);
    Console c;
    c.output_fd = p[1];
    const std::string line(99, 'x');
    constexpr int lines = 5000;  // half a megabyte, several times what a pipe holds
    std::string shown;
    std::thread screen([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        char chunk[4096];
        for (ssize_t n; (n = ::read(p[0], chunk, sizeof chunk)) > 0;) shown.append(chunk, static_cast<std::size_t>(n));
    });
    for (int k = 0; k < lines; ++k) write_record(c, " " + line);
    flush(c);
    ::close(p[1]);
    screen.join();
    ::close(p[0]);
    EXPECT_EQ(shown.size(), lines * (line.size() + 1) - 1);
}

}  // namespace
