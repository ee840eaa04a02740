/*
 * Checks the character-set conversion on short strings: bytes of a named set go to UTF-16, and
 * UTF-16 goes to UTF-8. The calls report through a status that the tests set to zero beforehand,
 * and conversionFailed tells whether it holds a failure. One helper opens a converter, converts
 * and closes it for the tests of high bytes and empty text, while the UTF-8 tests call their
 * function directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "converter/document/charsetConversion.h"

namespace {

using namespace flatdoc;

std::u16string widen(const char* name, const std::string& bytes)
{
    std::int32_t status = 0;
    ConverterHandle converter = openConverter(name, status);
    EXPECT_FALSE(conversionFailed(status)) << name;
    // The sets tested give one UTF-16 unit for a byte, so the extra unit leaves room for the
    // terminating zero that utf16Length looks for below.
    std::u16string text(bytes.size() + 1, u'\0');
    status = 0;
    std::int32_t length = toUtf16(converter, text.data(), static_cast<std::int32_t>(text.size()),
                                  bytes.data(), static_cast<std::int32_t>(bytes.size()), status);
    EXPECT_FALSE(conversionFailed(status));
    closeConverter(converter);
    EXPECT_EQ(length, utf16Length(text.data()));
    text.resize(length);
    return text;
}

TEST(CharsetConversion, EachReaderCharsetMapsItsHighBytes)
{
    EXPECT_EQ(widen(kWindows1252Charset, "\x80\xE9"), u"\u20AC\u00E9");
    EXPECT_EQ(widen(kMacintoshCharset, "\x8E"), u"\u00E9");
    EXPECT_EQ(widen(kPc437Charset, "\x82\x9B"), u"\u00E9\u00A2");
    EXPECT_EQ(widen(kPc850Charset, "\x82\x9B"), u"\u00E9\u00F8");
    EXPECT_EQ(widen(kAsciiCharset, "Report"), u"Report");
}

TEST(CharsetConversion, EmptyTextHasLengthZero)
{
    EXPECT_EQ(widen(kWindows1252Charset, ""), u"");
    std::int32_t status = 0;
    // Starts at -1 so that the zero expected below can only come from the call.
    std::int32_t needed = -1;
    utf16ToUtf8(nullptr, 0, needed, u"", 0, status);
    EXPECT_EQ(needed, 0);
}

TEST(CharsetConversion, UnknownNameFailsTheOpen)
{
    std::int32_t status = 0;
    openConverter("no-such-charset", status);
    EXPECT_TRUE(conversionFailed(status));
}

TEST(CharsetConversion, Utf8InTwoPasses)
{
    std::u16string text = u"caf\u00E9 \u20AC";
    std::int32_t status = 0;
    std::int32_t needed = 0;
    utf16ToUtf8(nullptr, 0, needed, text.data(), static_cast<std::int32_t>(text.size()), status);
    // Three bytes for "caf", two for U+00E9, one for the space and three for U+20AC.
    ASSERT_EQ(needed, 9);
    std::string bytes(needed + 1, '?');
    // The measuring pass had no room to write, so its status is cleared and only that of the
    // second pass is checked.
    status = 0;
    std::int32_t written = 0;
    utf16ToUtf8(bytes.data(), needed + 1, written, text.data(),
                static_cast<std::int32_t>(text.size()), status);
    EXPECT_FALSE(conversionFailed(status));
    EXPECT_EQ(std::string(bytes.c_str()), "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(CharsetConversion, OnlyPositiveStatusIsFailure)
{
    EXPECT_FALSE(conversionFailed(0));
    EXPECT_FALSE(conversionFailed(-127));
    EXPECT_TRUE(conversionFailed(1));
}

}  // namespace
