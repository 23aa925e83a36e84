// The character set of the screen: which locales name UTF-8, and the
// Latin-1 bytes written as UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/charset.hpp"

using namespace riego;

namespace {

TEST(Charset, LocalesThatNameUtf8) {
    for (const char* yes : {"es_ES.UTF-8", "C.utf8", "en_US.Utf-8@euro", "UTF-8", "es_ES.UTF8"}) {
        EXPECT_TRUE(names_utf8(yes)) << yes;
    }
    for (const char* no : {"", "C", "POSIX", "es_ES", "es_ES.ISO-8859-1", "es_ES.UTF-16", "utf"}) {
        EXPECT_FALSE(names_utf8(no)) << no;
    }
}

TEST(Charset, TheTextsEnyeAndLatin1BytesBecomeTwoByteUtf8AndAsciiStaysAsItIs) {
    struct Case {
        std::string bytes, utf8;
    };
    // 0xE7 stands for n with a tilde: U+00F1, C3 B1; every other byte is Latin-1.
    for (const Case& c : {Case{"dise\xE7o", "dise\xC3\xB1o"}, Case{"peque\xE7" "a", "peque\xC3\xB1" "a"},
                          Case{"\xF1\xE6\xE8", "\xC3\xB1\xC3\xA6\xC3\xA8"}, Case{"abc\n", "abc\n"},
                          Case{"\x80\xFF", "\xC2\x80\xC3\xBF"}, Case{"", ""}}) {
        std::string out = "> ";
        append_latin1_as_utf8(out, c.bytes);
        EXPECT_EQ(out, "> " + c.utf8);
        char buffer[16];
        EXPECT_EQ(std::string(buffer, latin1_as_utf8(c.bytes, buffer)), c.utf8);
    }
}

}  // namespace
