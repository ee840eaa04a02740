/*
 * Checks the access keys that menu titles receive, one table row per test. The titles of an
 * earlier menu bar and then the titles under test go through withAccessKeys with the same list of
 * letters, so what the first call leaves in that list steers the second. Only the second result is
 * compared.
 */
#include "platform/qt/accessKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumera::platform::qt {
namespace {

struct AccessKeyCase {
    const char* name;
    std::vector<QString> earlier;  // titles of an earlier menu bar of the same window
    std::vector<QString> titles;
    std::vector<QString> shown;
};

class AccessKeys : public testing::TestWithParam<AccessKeyCase> {};

TEST_P(AccessKeys, EachTitleGetsOneKeyThatCanBeTyped)
{
    const AccessKeyCase& c = GetParam();
    // Carries the keys from one menu bar to the next: after "Help" a Japanese title gets (&H),
    // while a Chinese title with an empty list gets (&A).
    std::vector<QChar> latin;
    withAccessKeys(c.earlier, latin);
    EXPECT_EQ(withAccessKeys(c.titles, latin), c.shown);
}

// "File" takes F, and case does not matter, so "format" moves on to its o. "&&" is a literal
// ampersand and not a mark, so "&&Plus" still gets a key, before its P.
INSTANTIATE_TEST_SUITE_P(
    Titles, AccessKeys,
    testing::Values(
        AccessKeyCase{"English", {}, {"Help"}, {"&Help"}},
        AccessKeyCase{"SecondTitleSkipsATakenLetter", {}, {"File", "format"}, {"&File", "f&ormat"}},
        AccessKeyCase{"OwnMarkKept", {}, {"Ai&de", "&&Plus"}, {"Ai&de", "&&&Plus"}},
        AccessKeyCase{"LeadingPunctuationSkipped", {}, {"(Help)"}, {"(&Help)"}},
        AccessKeyCase{"Cyrillic", {}, {QString::fromUtf8("Справка")}, {QString::fromUtf8("&Справка")}},
        // A marker inside an Arabic word would break the joining of its letters.
        AccessKeyCase{"ArabicAfterEnglishKeepsItsWordWhole", {"Help"}, {QString::fromUtf8("تعليمات")},
                      {QString::fromUtf8("تعليمات(&H)")}},
        AccessKeyCase{"HebrewLettersStandApart", {}, {QString::fromUtf8("עזרה")}, {QString::fromUtf8("&עזרה")}},
        AccessKeyCase{"JapaneseAfterEnglishKeepsTheEnglishKey", {"Help"}, {QString::fromUtf8("ヘルプ")},
                      {QString::fromUtf8("ヘルプ(&H)")}},
        AccessKeyCase{"ChineseFirstTakesAFreeLatinLetter", {}, {QString::fromUtf8("帮助"), QString::fromUtf8("文件")},
                      {QString::fromUtf8("帮助(&A)"), QString::fromUtf8("文件(&B)")}},
        AccessKeyCase{"KoreanBesideALatinTitle", {}, {"Alpha", QString::fromUtf8("도움말")},
                      {"&Alpha", QString::fromUtf8("도움말(&B)")}}),
    [](const testing::TestParamInfo<AccessKeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumera::platform::qt
