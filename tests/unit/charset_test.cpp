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

TEST(Charset, Latin1BytesBecomeTwoByteUtf8AndAsciiStaysAsItIs) {
    struct Case {
        std::string bytes, utf8;
    };
    for (const Case& c : {Case{"dise\xE7o", "dise\xC3\xA7o"}, Case{"abc\n", "abc\n"}, Case{"\x80\xFF", "\xC2\x80\xC3\xBF"},
                          Case{"", ""}}) {
        std::string out = "> ";
        append_latin1_as_utf8(out, c.bytes);
        EXPECT_EQ(out, "> " + c.utf8);
        char buffer[16];
        EXPECT_EQ(std::string(buffer, latin1_as_utf8(c.bytes, buffer)), c.utf8);
    }
}

}  // namespace
