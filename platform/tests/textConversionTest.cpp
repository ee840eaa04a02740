#include <gtest/gtest.h>

#include "TextConversion.h"

namespace lumera::platform {
namespace {

struct AnsiCase {
    std::string ansi;
    std::u16string wide;
};

// Windows-1252 bytes and their characters, written from the code page's published table.
const AnsiCase kRoundTrips[] = {
    {"plain ASCII", u"plain ASCII"},
    {"\x80", u"\u20AC"},
    {"\x8A\x9A", u"\u0160\u0161"},
    {"\x93quoted\x94", u"\u201Cquoted\u201D"},
    {"\x9F", u"\u0178"},
    {"\xE9\xE8\xFC", u"\u00E9\u00E8\u00FC"},
    {"\\My Documents\\caf\xE9.doc", u"\\My Documents\\caf\u00E9.doc"},
    {"", u""},
};

TEST(TextConversion, AnsiRoundTrips)
{
    for (const AnsiCase& row : kRoundTrips) {
        SCOPED_TRACE(row.ansi);
        EXPECT_EQ(ansiToWide(row.ansi), row.wide);
        EXPECT_EQ(wideToAnsi(row.wide), row.ansi);
    }
}

TEST(TextConversion, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(wideToAnsi(u"a\u4E2Db\u0416"), "a?b?");
}

TEST(TextConversion, NarrowLowBytesCopiesLowBytesUpToZero)
{
    EXPECT_EQ(narrowLowBytes(u"\\Program Files"), "\\Program Files");
    EXPECT_EQ(narrowLowBytes(u"\u20AC\u00E9"), "\xAC\xE9");
    EXPECT_EQ(narrowLowBytes(std::u16string(u"ab\0cd", 5)), "ab");
}

TEST(TextConversion, Utf8RoundTrip)
{
    EXPECT_EQ(utf8ToWide("Caf\xC3\xA9 \xF0\x9F\x98\x80"), u"Caf\u00E9 \U0001F600");
    EXPECT_EQ(wideToUtf8(u"Caf\u00E9 \U0001F600"), "Caf\xC3\xA9 \xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace lumera::platform
