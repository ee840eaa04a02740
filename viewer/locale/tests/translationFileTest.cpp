/*
 * Fixes how the lines of a translation file are cut and applied. A line is cut at ';' and '=', and
 * its second, fourth and sixth fields are the kind, the number and the text. The cases write a
 * small file to a temporary device, apply it to a recording target and compare the calls in order.
 * The last test checks that the writer of such lines and their parser agree.
 */
#include "viewer/locale/translationFile.h"

#include "platform/Files.h"
#include "platform/fake/TemporaryDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumera::locale {
namespace {

// Records what a file sets, one entry per call: "menu:TEXT", "control N:TEXT", "string N:TEXT".
class RecordingTarget final : public TranslationTarget {
public:
    // A list rather than a map, so the order of the calls and repeated ones count in the
    // comparison.
    std::vector<std::u16string> calls;
    void setMenuTitle(const std::u16string& text) override { calls.push_back(u"menu:" + text); }
    void setControlText(int number, const std::u16string& text) override
    {
        calls.push_back(u"control " + number16(number) + u":" + text);
    }
    void replaceString(int number, const std::u16string& text) override
    {
        calls.push_back(u"string " + number16(number) + u":" + text);
    }

private:
    static std::u16string number16(int number)
    {
        const std::string digits = std::to_string(number);
        // Copying char by char is enough here, as to_string gives plain ASCII digits.
        return std::u16string(digits.begin(), digits.end());
    }
};

std::vector<std::u16string> applied(const std::string& content)
{
    platform::TemporaryDevice device;
    device.writeFile("Lumera.emn.test", content);
    auto files = platform::createHostFiles(device.root());
    auto file = files->openTextFile("\\Lumera.emn.test", platform::TextFileMode::read);
    // EXPECT does not leave the function, so the null check below is still needed. A file that
    // can't be opened gives a failure and no calls.
    EXPECT_NE(file, nullptr);
    RecordingTarget target;
    if (file != nullptr) {
        applyTranslationLines(*file, target);
    }
    return target.calls;
}

// The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores but no blanks.
struct GrammarCase {
    const char* name;
    std::string content;
    std::vector<std::u16string> calls;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GrammarCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const GrammarCase& row, std::ostream* out)
{
    *out << row.name;
}

class TranslationGrammar : public testing::TestWithParam<GrammarCase> {};

TEST_P(TranslationGrammar, AppliesTheLinesAsCut)
{
    EXPECT_EQ(applied(GetParam().content), GetParam().calls);
}

// Long enough to take its line over the reader's limit. That line is dropped whole, and the rest
// of it is not taken for a new line.
const std::string kLong(300, 'x');

// A text that begins with a quote loses that quote and its last two characters, whatever they are.
// "Fichiers" followed by the line feed gives Fichiers, while "x" followed by ;d=e has no line feed
// in its field, so x and the quote go and nothing is left. A missing second field, as on an empty
// line, ends the reading; a missing fourth or sixth skips just that line. A string line sets the
// control first and then the string, but only if the number is written exactly: 0117 and a blank
// before 117 reach the control alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, TranslationGrammar,
    testing::Values(
        GrammarCase{"ControlLine", "Type=DIALOG;Property=1079;Text=\"Fichiers\"\n",
                    {u"control 1079:Fichiers"}},
        GrammarCase{"StringLineSetsTheControlAndTheString",
                    "Type=STRINGTABLE;Property=117;Text=\"Aide introuvable\"\n",
                    {u"control 117:Aide introuvable", u"string 117:Aide introuvable"}},
        GrammarCase{"StringKindIgnoresCase", "a=stringtable;b=118;c=\"Erreur\"\n",
                    {u"control 118:Erreur", u"string 118:Erreur"}},
        GrammarCase{"StringNumberMustBeExact",
                    "a=STRINGTABLE;b=0117;c=\"x\"\na=STRINGTABLE;b= 117;c=\"y\"\n"
                    "a=STRINGTABLE;b=113;c=\"z\"\n",
                    {u"control 117:x", u"control 117:y", u"control 113:z"}},
        GrammarCase{"MenuItemIsCaseSensitive", "a=menuitem;b=40004;c=\"Aide\"\n",
                    {u"control 40004:Aide"}},
        GrammarCase{"MenuItemNumberIsNotInterpreted",
                    "a=MENUITEM;b=1;c=\"Aide\"\na=MENUITEM;b=2;c=\"Hilfe\"\n",
                    {u"menu:Aide", u"menu:Hilfe"}},
        GrammarCase{"RunsOfCutsAreOneCutAndLeadingCutsGiveNoField",
                    ";;=Type==;DIALOG;;Property=;=1087;;Text==\"Effacer\"\n",
                    {u"control 1087:Effacer"}},
        GrammarCase{"EmptyLineStopsReading",
                    "a=DIALOG;b=1079;c=\"one\"\na=DIALOG;b=1087;c=\"two\"\n\n"
                    "a=DIALOG;b=1033;c=\"three\"\n",
                    {u"control 1079:one", u"control 1087:two"}},
        GrammarCase{"LineWithoutFieldTwoStops", "onlyone\na=DIALOG;b=1079;c=\"x\"\n", {}},
        GrammarCase{"LineWithoutFieldSixIsSkipped",
                    "a=STRINGTABLE;b=117\na=DIALOG;b=1079;c=\"x\"\n", {u"control 1079:x"}},
        GrammarCase{"LineWithoutFieldFourIsSkipped", "a=DIALOG;b\na=DIALOG;b=1;c=\"x\"\n",
                    {u"control 1:x"}},
        GrammarCase{"UnquotedTextKeepsItsLineFeed", "a=DIALOG;b=1079;c=plain\n",
                    {u"control 1079:plain\n"}},
        GrammarCase{"QuotedTextLosesItsLastTwoCharacters", "a=DIALOG;b=1079;c=\"abc\"x\n",
                    {u"control 1079:abc\""}},
        GrammarCase{"ShortQuotedTextIsEmpty", "a=DIALOG;b=1079;c=\"\n", {u"control 1079:"}},
        GrammarCase{"FieldsAfterSixAreIgnoredAndSixStillLosesTwo", "a=DIALOG;b=1079;c=\"x\";d=e\n",
                    {u"control 1079:"}},
        GrammarCase{"NumberReadsLeadingDigitsAfterBlanks",
                    "a=DIALOG;b=  1033abc;c=\"x\"\na=DIALOG;b=abc;c=\"y\"\n",
                    {u"control 1033:x", u"control 0:y"}},
        GrammarCase{"CarriageReturnsAreDroppedByTheReader",
                    "a=DIALOG;b=1079;c=\"x\"\r\na=DIALOG;b=1087;c=\"y\"\r\n",
                    {u"control 1079:x", u"control 1087:y"}},
        GrammarCase{"TooLongLineIsRefusedWhole",
                    "a=DIALOG;b=1079;c=\"" + kLong + "\"\na=DIALOG;b=1087;c=\"y\"\n",
                    {u"control 1087:y"}}),
    [](const testing::TestParamInfo<GrammarCase>& info) { return info.param.name; });

TEST(TranslationLineOf, ReadsBackAsWritten)
{
    const std::string line = translationLineOf(kStringTableKind, 116, "Le fichier manque.");
    // The line feed belongs to the written line, since the parser counts on it when it takes two
    // characters off the end.
    EXPECT_EQ(line, "Type=STRINGTABLE;Property=116;Text=\"Le fichier manque.\"\n");
    const TranslationLine parsed = parseTranslationLine(line);
    // A string line is parsed as a control line that also carries a string number, which is why
    // applying it makes two calls.
    EXPECT_EQ(parsed.effect, TranslationLine::Effect::Control);
    EXPECT_EQ(parsed.number, 116);
    EXPECT_EQ(parsed.stringNumber, 116);
    EXPECT_EQ(parsed.text, "Le fichier manque.");
}

}  // namespace
}  // namespace lumera::locale
