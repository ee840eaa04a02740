/*
 * Feeds bytes one at a time to decoders opened by code page number or by name, and compares the
 * characters they give. A decoder holds a lead byte from one call to the next, so the order of
 * calls matters: a count of zero means that the trail byte is still to come, and a reset drops the
 * lead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/document/codePageDecoder.h"

namespace {

using namespace flatdoc;

// Does not reset the decoder first, so a lead byte left from an earlier call would join the first
// byte here.
std::u32string decodeAll(CodePageDecoder& decoder, const std::string& bytes)
{
    std::u32string text;
    for (char byte : bytes) {
        char32_t characters[2];
        std::size_t count = decoder.decode(static_cast<unsigned char>(byte), characters);
        text.append(characters, count);
    }
    return text;
}

TEST(CodePageDecoder, SingleByteCodePages)
{
    auto cyrillic = CodePageDecoder::open(1251);
    ASSERT_NE(cyrillic, nullptr);
    EXPECT_TRUE(cyrillic->isSingleByte());
    EXPECT_EQ(decodeAll(*cyrillic, "\xCF\xF0\xE8\xE2\xE5\xF2"), U"\u041F\u0440\u0438\u0432\u0435\u0442");
    auto macintosh = CodePageDecoder::open(10000);
    ASSERT_NE(macintosh, nullptr);
    EXPECT_EQ(decodeAll(*macintosh, "caf\x8E"), U"caf\u00E9");
    // The table is indexed by byte value.
    EXPECT_EQ(windows1252Table()[0x80], U'\u20AC');
    EXPECT_EQ(windows1252Table()[0xE9], U'\u00E9');
}

TEST(CodePageDecoder, DoubleBytePairsWaitForTheTrailByte)
{
    auto japanese = CodePageDecoder::open(932);
    ASSERT_NE(japanese, nullptr);
    EXPECT_FALSE(japanese->isSingleByte());
    char32_t characters[2];
    EXPECT_EQ(japanese->decode(0x82, characters), 0u);
    EXPECT_TRUE(japanese->waitsForTrailByte());
    ASSERT_EQ(japanese->decode(0xA0, characters), 1u);
    EXPECT_EQ(characters[0], U'\u3042');
    // A trail byte in the ASCII range still belongs to its lead.
    EXPECT_EQ(decodeAll(*japanese, "\x83\x41" "A"), U"\u30A2A");
    // A lead that is reset gives nothing; the next byte stands on its own.
    japanese->decode(0x82, characters);
    // Without this, the 0x41 of "A" would be taken as the trail byte of 0x82.
    japanese->reset();
    EXPECT_EQ(decodeAll(*japanese, "A"), U"A");
}

TEST(CodePageDecoder, UnknownCodePageGivesNoDecoder)
{
    EXPECT_EQ(CodePageDecoder::open(99999), nullptr);
    EXPECT_EQ(CodePageDecoder::openNamed("no-such-charset"), nullptr);
    // A known name must open, or a lookup that refuses every name would pass the line above.
    EXPECT_NE(CodePageDecoder::openNamed("windows-1251"), nullptr);
}

}  // namespace
