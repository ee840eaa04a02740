// Cache-file names: MD4 as RFC 1320 gives it, lower-case hex, in the data folder.
#include "viewer/pipeline/cacheNames.h"

#include "platform/DeviceRoot.h"
#include "platform/TextConversion.h"

#include <gtest/gtest.h>

namespace lumera::pipeline {
namespace {

struct DigestCase {
    const char* name;
    std::string message;
    std::string digest;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's short name in place of
// the whole structure.
void PrintTo(const DigestCase& row, std::ostream* out)
{
    *out << row.name;
}

class Md4Vector : public testing::TestWithParam<DigestCase> {};

TEST_P(Md4Vector, MatchesTheTestSuiteOfRfc1320)
{
    EXPECT_EQ(pathDigestHex(GetParam().message), GetParam().digest);
}

// The last two messages need a second 64-byte block. MD4 adds at least 9 bytes of padding and
// length, so 62 characters become 71 bytes and 80 become 89, while the 26-letter alphabet stays in
// one block.
INSTANTIATE_TEST_SUITE_P(
    Rfc1320, Md4Vector,
    testing::Values(
        DigestCase{"empty", "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        DigestCase{"a", "a", "bde52cb31de33e46245e05fbdbd6fb24"},
        DigestCase{"abc", "abc", "a448017aaf21d8525fc10ae87aa6729d"},
        DigestCase{"messageDigest", "message digest", "d9130a8164549fe818874806e1c7014b"},
        DigestCase{"alphabet", "abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        DigestCase{"alphanumeric",
                   "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                   "043f8582f241db351ce627e153e7f0e4"},
        DigestCase{"eightyDigits",
                   "1234567890123456789012345678901234567890123456789012345678901234567890"
                   "1234567890",
                   "e33b4ddc9c38f2199c3e7b164fcc0536"}),
    [](const testing::TestParamInfo<DigestCase>& info) { return std::string(info.param.name); });

TEST(CacheFilePath, IsTheDataFolderTheDigestOfTheAnsiPathAndDat)
{
    const std::u16string path = u"\\My Documents\\report.doc";
    EXPECT_EQ(cacheFilePath(u"\\Program Files\\Lumera", path),
              u"\\Program Files\\Lumera\\" +
                  platform::ansiToWide(pathDigestHex("\\My Documents\\report.doc")) + u".dat");
}

TEST(CacheFilePath, LetterCaseOfThePathGivesAnotherFile)
{
    // The conversion queue takes paths that differ only in case as one, but the digest is over the
    // bytes as spelled. The spelling handed over therefore decides which cache file is looked for.
    EXPECT_NE(cacheFilePath(u"\\Data", u"\\My Documents\\A.doc"),
              cacheFilePath(u"\\Data", u"\\My Documents\\a.doc"));
}

TEST(CacheFilePath, PathsInAnyScriptGetNamesOfTheirOwn)
{
    const std::u16string cyrillic = u"\\My Documents\\\u043e\u0442\u0447\u0451\u0442.doc";
    const std::u16string greek = u"\\My Documents\\\u03b1\u03b2\u03b3.doc";
    const std::u16string name = cacheFilePath(u"\\Data", cyrillic);
    EXPECT_NE(name, cacheFilePath(u"\\Data", greek));
    EXPECT_EQ(name, cacheFilePath(u"\\Data", cyrillic));
    // Ties the digest to the bytes wideToAnsi gives, not to the UTF-16 units. The repeated call
    // above matters as well: a name that varied would leave an earlier cache file unfound.
    EXPECT_EQ(name, u"\\Data\\" + platform::ansiToWide(pathDigestHex(platform::wideToAnsi(cyrillic))) +
                        u".dat");
}

// A name with a quote and one with the private character that stands for a quote are two
// files; they have two cache files.
TEST(CacheFilePath, EachHostNameHasACacheFileOfItsOwn)
{
    // Both names go through deviceNameOf first, so this fails if either that mapping or the digest
    // step lets the two run together.
    const std::u16string quote = u"\\" + platform::deviceNameOf("a\".doc");
    const std::u16string privateCharacter = u"\\" + platform::deviceNameOf("a\xEF\x80\xA2.doc");
    EXPECT_NE(cacheFilePath(u"\\Data", quote), cacheFilePath(u"\\Data", privateCharacter));
}

TEST(CacheFilePath, DigitsAreLowerCaseHex)
{
    const std::u16string name = cacheFilePath(u"\\D", u"\\x");
    // Three characters for "\\D\\", 32 hex digits for the 16 digest bytes and four for ".dat" make
    // 39. It is an ASSERT because the substr below relies on the length.
    ASSERT_EQ(name.size(), 3u + 32u + 4u);
    for (char16_t digit : name.substr(3, 32)) {
        EXPECT_TRUE((digit >= u'0' && digit <= u'9') || (digit >= u'a' && digit <= u'f'));
    }
}

}  // namespace
}  // namespace lumera::pipeline
