// Decoding characters: the page's encoding from its byte-order mark, a <meta> charset or its
// bytes, every named and numeric character reference, and titles that keep whole characters.

#include <gtest/gtest.h>

#include <string>

#include "converter/document/utf8Text.h"
#include "converter/html/htmlEncoding.h"
#include "converter/html/htmlToText.h"

namespace {

using flatdoc::ByteStream;
using flatdoc::MemorySink;
using flatdoc::TextOutput;

std::string convertAsUtf8(const std::string& page)
{
    auto input = ByteStream::overMemory(
        {reinterpret_cast<const unsigned char*>(page.data()), page.size()});
    MemorySink output;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(flatdoc::convertHtmlInput(*input, output, TextOutput::utf8));
    testing::internal::GetCapturedStderr();
    return output.text();
}

// ASCII text as UTF-16 in either byte order, with its byte-order mark.
std::string utf16(const std::u16string& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

struct PageCase {
    const char* name;
    std::string page;
    std::string expected;
};

void PrintTo(const PageCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class HtmlUtf8 : public testing::TestWithParam<PageCase> {};

TEST_P(HtmlUtf8, GivesThisText)
{
    EXPECT_EQ(convertAsUtf8(GetParam().page), GetParam().expected);
}

const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // in UTF-8
const std::string kPrivet1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";

INSTANTIATE_TEST_SUITE_P(Encodings, HtmlUtf8, testing::Values(
    PageCase{"utf16LittleEndian", utf16(u"<p>\u041F\u0440\u0438\u0432\u0435\u0442</p>", false),
             "\n\n" + kPrivet + "\n"},
    PageCase{"utf16BigEndian", utf16(u"<br>caf\u00E9", true), "\ncaf\xC3\xA9"},
    PageCase{"utf8WithoutDeclaration", "<p>caf\xC3\xA9 \xE3\x81\x82</p>",
             "\n\ncaf\xC3\xA9 \xE3\x81\x82\n"},
    PageCase{"windows1251ByMetaCharset", "<meta charset=windows-1251><p>" + kPrivet1251,
             "\n\n" + kPrivet},
    PageCase{"windows1251ByHttpEquiv",
             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">" +
                 kPrivet1251,
             kPrivet},
    PageCase{"metaPastThePrescanAsBrowsersSwitchToIt",
             std::string(2000, ' ') + "<meta charset=\"windows-1251\">" + kPrivet1251,
             std::string(2000, ' ') + kPrivet},
    PageCase{"metaPastThePrescanInTheBodyIsNotLookedAt",
             "<body>" + std::string(2000, ' ') + "<meta charset=\"windows-1251\">" + kPrivet1251,
             std::string(2000, ' ') + "\xC3\x8F\xC3\xB0\xC3\xA8\xC3\xA2\xC3\xA5\xC3\xB2"},
    PageCase{"latin1LabelMeansWindows1252", "<meta charset=iso-8859-1>\x80", "\xE2\x82\xAC"},
    PageCase{"undeclaredInvalidUtf8IsWindows1252", "caf\xE9 \x93q\x94",
             "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D"},
    PageCase{"declaredUtf8ThatIsBrokenGivesReplacements", "<meta charset=utf-8>a\xE9" "b",
             "a\xEF\xBF\xBD" "b"},
    PageCase{"byteOrderMarkWinsOverMeta", "\xEF\xBB\xBF<meta charset=windows-1251>\xC3\xA9",
             "\xC3\xA9"},
    // 1024 bytes cut the name to "windows-12" and "iso-8859-1": the head is read on for it.
    PageCase{"metaCutByThePrescanIsReadWhole",
             std::string(1000, ' ') + "<meta charset=windows-1251>" + kPrivet1251,
             std::string(1000, ' ') + kPrivet},
    PageCase{"metaCutToAnotherNameIsReadWhole",
             std::string(1000, ' ') + "<meta charset=iso-8859-15>10\xA4", std::string(1000, ' ') +
             "10\xE2\x82\xAC"},
    // A <meta> is read as ASCII, so it cannot name an encoding that does not read ASCII so.
    PageCase{"metaNamingUnicodeIsNoAnswer", "<meta charset=\"unicode\"><p>Hello world",
             "\n\nHello world"},
    PageCase{"metaNamingUcs2IsNoAnswer", "<meta charset=ucs-2>Hello world", "Hello world"},
    PageCase{"metaNamingUtf32IsNoAnswer", "<meta charset=utf-32>Hello world", "Hello world"},
    PageCase{"metaNamingEbcdicIsNoAnswer", "<meta charset=cp037>Hello world", "Hello world"},
    PageCase{"metaNamingUtf7IsNoAnswer", "<meta charset=utf-7>a+AGEAYgBj-", "a+AGEAYgBj-"},
    // The encoding is found when the first byte comes that encodings read differently; what
    // comes before it is the same in all of them.
    PageCase{"windows1252FoundAfterALongAsciiStart", std::string(3000, 'a') + " caf\xE9",
             std::string(3000, 'a') + " caf\xC3\xA9"},
    PageCase{"validUtf8StartBrokenAtTheEndIsWindows1252",
             std::string(3000, 'a') + "\xC3\xA9 x\xE9", std::string(3000, 'a') +
             "\xC3\x83\xC2\xA9 x\xC3\xA9"},
    PageCase{"statefulEncodingAfterALongAsciiStart",
             "<meta charset=iso-2022-jp>" + std::string(2000, 'a') + "\x1B$B$3\x1B(Bz",
             std::string(2000, 'a') + "\xE3\x81\x93z"},
    PageCase{"unknownCharsetFallsBackToTheBytes", "<meta charset=no-such-set>\xC3\xA9",
             "\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(References, HtmlUtf8, testing::Values(
    PageCase{"named", "&eacute;&Eacute;&amp;&lt;&gt;&quot;&hellip;&notin;&euro;",
             "\xC3\xA9\xC3\x89&<>\"\xE2\x80\xA6\xE2\x88\x89\xE2\x82\xAC"},
    PageCase{"nonBreakingSpaceIsItsCharacter", "a&nbsp;b", "a\xC2\xA0" "b"},
    PageCase{"twoCharacters", "&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"},
    PageCase{"legacyNameWithoutSemicolon", "&eacute &notx", "\xC3\xA9 \xC2\xACx"},
    PageCase{"caseMatters", "&Amp; &AMP;", "&Amp; &"},
    PageCase{"decimalAndHexadecimal", "&#233;&#xE9;&#XE9;&#x1F600;&#65",
             "\xC3\xA9\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80" "A"},
    PageCase{"windows1252RangeAsBrowsersRead", "&#150;&#128;", "\xE2\x80\x93\xE2\x82\xAC"},
    PageCase{"impossibleNumbersGiveReplacement", "&#0;&#xD800;&#x110000;",
             "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    PageCase{"notAReference", "&bogus; & &#; &#x;", "&bogus; & &#; &#x;"},
    // Leading zeros are read within the reach; digits that run on past it are text.
    PageCase{"leadingZerosWithinTheReach", "&#" + std::string(36, '0') + "65;", "A"},
    PageCase{"digitsPastTheReachAreText", "&#" + std::string(39, '0') + "65;x&#x" +
                                              std::string(38, '0') + "41;",
             "&#" + std::string(39, '0') + "65;x&#x" + std::string(38, '0') + "41;"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(RulesAsInTheDefaultMode, HtmlUtf8, testing::Values(
    PageCase{"listBulletInUtf8", "<ul><li>one", "\n\n\t\xE3\x83\xBBone"},
    PageCase{"tagsAndScripts", "<b>x</b><script>y</script>", "x"}),
    [](const auto& info) { return std::string(info.param.name); });

// Decoded text is what a person reads: the title without its label, and a row's cells apart.
INSTANTIATE_TEST_SUITE_P(AsAReaderSeesIt, HtmlUtf8, testing::Values(
    PageCase{"titleWithoutItsLabel", "<title>Caf\xC3\xA9</title>", "Caf\xC3\xA9\n"},
    PageCase{"cellsOfARowApart", "<table><tr><td>Ada</td><td>1815</td></tr></table>",
             "Ada\t1815\n"}),
    [](const auto& info) { return std::string(info.param.name); });

std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// Comments are left out, as a browser leaves them out (the default mode prints them).
INSTANTIATE_TEST_SUITE_P(Comments, HtmlUtf8, testing::Values(
    PageCase{"leftOut", "a<!--z-->b", "ab"},
    PageCase{"tagsInsideLeftOut", "a<!-- <p>x</p> &amp; -->b", "ab"},
    PageCase{"endsWhereTheDefaultModesEnds", "a<!-- x \r->b", "ab"},
    PageCase{"dashesInside", "a<!-- x -- y - -->b", "ab"},
    PageCase{"neverClosedDropsTheRest", "a<!-- open <p>b", "a"},
    PageCase{"longerThanTheWindow",
             "a<!--" + repeated("- x ", 3 * 65536) + "-->b", "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlUtf8Title, KeepsWholeCharactersWithinTheLimit)
{
    // 127 two-byte characters and one byte: 255 bytes, the most a title holds.
    std::string fits = repeated("\xC3\xA9", 127) + "a";
    EXPECT_EQ(convertAsUtf8("<title>" + fits + "</title>"), fits + "\n");
    // A 128th character would end past the limit: the title is given up before it, and the
    // text after that character goes on whole.
    std::string text = convertAsUtf8("<title>" + repeated("\xC3\xA9", 130) + "</title>");
    EXPECT_EQ(text, repeated("\xC3\xA9", 2));
    EXPECT_TRUE(flatdoc::isValidUtf8(reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size()));
}

TEST(HtmlMetaCharset, FoundInEitherFormWithinTheLimit)
{
    EXPECT_EQ(flatdoc::html::findMetaCharset("<META CHARSET='Shift_JIS'>", 1024), "shift_jis");
    EXPECT_EQ(flatdoc::html::findMetaCharset(
                  "<meta content=\"text/html;charset=koi8-r\" http-equiv=content-type>", 1024),
              "koi8-r");
    EXPECT_EQ(flatdoc::html::findMetaCharset("<p charset=x><metadata charset=y>", 1024), "");
    EXPECT_EQ(flatdoc::html::findMetaCharset(std::string(1030, ' ') + "<meta charset=x>", 1024),
              "");
    // A name that the limit cuts is no name: "windows-12" is not what the page says.
    EXPECT_EQ(flatdoc::html::findMetaCharset("<meta charset=windows-1251>", 20), "");
    EXPECT_EQ(flatdoc::html::findMetaCharset("<meta charset=" + std::string(41, 'a') + ">", 1024),
              "");
    EXPECT_EQ(flatdoc::html::findMetaCharset("<meta charset=\"\" charset=koi8-r>", 1024),
              "koi8-r");
}

}  // namespace
