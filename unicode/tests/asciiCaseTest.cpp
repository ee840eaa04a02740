#include <gtest/gtest.h>

#include <string_view>

#include "unicode/asciiCase.h"

namespace {

struct CaseCompare {
    std::string_view left;
    std::string_view right;
    bool equal;
};

class AsciiCaseCompare : public testing::TestWithParam<CaseCompare> {};

TEST_P(AsciiCaseCompare, FoldsAsciiLettersOnly)
{
    EXPECT_EQ(unicode::equalAsciiIgnoringCase(GetParam().left, GetParam().right), GetParam().equal);
    EXPECT_EQ(unicode::equalAsciiIgnoringCase(GetParam().right, GetParam().left), GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AsciiCaseCompare,
    testing::Values(CaseCompare{".HTML", ".html", true}, CaseCompare{"En", "en", true},
                    CaseCompare{"", "", true}, CaseCompare{".htm", ".html", false},
                    // '@' and '`', '[' and '{' differ by the case bit but are not letters.
                    CaseCompare{"@[", "`{", false},
                    // Bytes past ASCII match only themselves (no Latin-1 folding).
                    CaseCompare{"\xC9", "\xE9", false}, CaseCompare{"\xC3\xA9", "\xC3\xA9", true}));

}  // namespace
