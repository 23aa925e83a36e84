// The console's screen effects, read back from an in-memory screen.
#include "console.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace riego;

namespace {

// A scratch file, opened for reading and writing and removed at the end.
// Named by the process and a count: tests run in parallel processes.
struct ScratchFile {
    std::string name;
    std::FILE* file;

    ScratchFile() : name(unique_name()), file(std::fopen(name.c_str(), "w+b")) {
        if (file == nullptr) std::abort();
    }
    ~ScratchFile() {
        std::fclose(file);
        std::remove(name.c_str());
    }
    int fd() const { return fileno(file); }

    static std::string unique_name() {
        static int count = 0;
        return testing::TempDir() + "console_test_" + std::to_string(getpid()) + "_" + std::to_string(++count);
    }
};

// A console whose keyboard and screen are scratch files, reached by
// descriptor as the standard streams are.
struct TestConsole {
    std::string typed;
    ScratchFile keyboard, display;
    Console c;

    explicit TestConsole(std::string keys = "") : typed(std::move(keys)) {
        c.program = "prueba";
        c.input_fd = keyboard.fd();
        if (::write(c.input_fd, typed.data(), static_cast<unsigned>(typed.size())) !=
            static_cast<int>(typed.size())) {
            std::abort();
        }
        ::lseek(c.input_fd, 0, SEEK_SET);
        c.output_fd = display.fd();
    }
    std::string screen() {
        flush(c);
        const auto size = ::lseek(c.output_fd, 0, SEEK_END);
        std::string s(static_cast<std::size_t>(size), '\0');
        ::lseek(c.output_fd, 0, SEEK_SET);
        std::size_t got = 0;
        while (got < s.size()) {
            const auto n = ::read(c.output_fd, s.data() + got, static_cast<unsigned>(s.size() - got));
            if (n <= 0) std::abort();
            got += static_cast<std::size_t>(n);
        }
        return s;
    }
};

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

// Shows a pause, answered with `line`, then reads the answer that follows it.
std::int32_t answer_after_pause(const std::string& line) {
    TestConsole t(line + "\n7\n");
    pause_with_message(t.c, "pausa");
    std::int32_t v = 0;
    read_free(t.c, v);
    return v;
}

#ifndef _WIN32
TEST(Pause, RunsALineOfTwoOrMoreCharactersWithoutTouchingTheAnswersThatFollow) {
    const std::string file = testing::TempDir() + "pause_command";
    std::remove(file.c_str());
    EXPECT_EQ(answer_after_pause("cat > " + file + " \t"), 7) << "the command read the program's input";
    std::ifstream made(file);
    ASSERT_TRUE(made.good()) << "the command did not run";
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(made), {}), "");
}
#else
// On Windows a pause runs a command only when the keyboard is a console.
TEST(Pause, RunsNoCommandFromAFileAndGoesOnWithTheAnswersThatFollow) {
    const std::string file = testing::TempDir() + "pause_command";
    std::remove(file.c_str());
    EXPECT_EQ(answer_after_pause("echo made> " + file + " \t"), 7);
    EXPECT_FALSE(std::ifstream(file).good()) << "a command from a file was run";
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

}  // namespace
