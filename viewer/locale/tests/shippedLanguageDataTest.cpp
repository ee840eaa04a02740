// Checks over what the build ships for every language: the menus compiled into the program, the
// translation files and the help pages of the install folder, against the language text files.
#include "platform/Files.h"
#include "platform/fake/TemporaryDevice.h"
#include "viewer/locale/interfaceTexts.h"
#include "viewer/locale/languageTable.h"
#include "viewer/shell/resourceScript.h"
#include "viewer/locale/translationFile.h"

#include "platform/TextConversion.h"
#include "converter/program/tests/flatdocProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

// The two scripts are parsed together as one below. The own names run parallel to kLanguages: the
// entry at a row's index belongs to that row.
extern const char kLumeraResourceScript[];
extern const char kLumeraLanguageMenuScript[];
extern const char* const kLumeraLanguageOwnNames[];

namespace lumera::locale {
namespace {

namespace fs = std::filesystem;

const fs::path kLanguageFiles = LUMERA_LANGUAGE_FILES_DIR;
const fs::path kLanguageSources = LUMERA_LANGUAGE_SOURCES_DIR;

std::string readWhole(const fs::path& path)
{
    // Binary mode keeps carriage returns as they are, which the check for '\r' in the translation
    // files depends on. A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A language's texts as its file gives them, English where it gives none.
LanguageTexts expectedTexts(std::string_view code)
{
    // English is read first and then overlaid with the language's own texts, so a key that English
    // has is found in the result for any language. For "eng" the file is laid over itself. The
    // errors are checked with EXPECT because ASSERT can't be used in a function that returns a
    // value.
    LanguageTextsResult english = readLanguageTexts((kLanguageSources / "eng.txt").string());
    LanguageTextsResult own = readLanguageTexts((kLanguageSources / (std::string(code) + ".txt")).string());
    EXPECT_EQ(english.error, "");
    EXPECT_EQ(own.error, "");
    for (auto& [key, text] : own.texts) {
        english.texts[key] = text;
    }
    return english.texts;
}

std::u16string wide(const LanguageTexts& texts, std::string_view key)
{
    // The key must be present, as the result of find is used unchecked. Texts from expectedTexts
    // meet this for the keys that English gives.
    return platform::utf8ToWide(texts.find(key)->second);
}

const shell::Resources& resources()
{
    // The scripts are parsed once, at the first call, and the result lives until the program ends,
    // so callers may keep references into it. The line feed between them keeps the last line of
    // one from running into the first of the other.
    static const shell::ResourceScriptResult result = shell::parseResourceScript(
        std::string(kLumeraResourceScript) + "\n" + kLumeraLanguageMenuScript);
    // This runs at every call, so each test that asks for the resources fails when the script
    // doesn't parse. They then get the empty set instead of a null dereference.
    EXPECT_TRUE(result.resources.has_value()) << result.error;
    static const shell::Resources empty;
    return result.resources ? *result.resources : empty;
}

// Keeps the last text set for each number, so the order of the lines and repeated settings don't
// show here.
class CollectingTarget final : public TranslationTarget {
public:
    std::u16string menuTitle;
    std::map<int, std::u16string> controls;
    std::map<int, std::u16string> strings;
    void setMenuTitle(const std::u16string& text) override { menuTitle = text; }
    void setControlText(int number, const std::u16string& text) override { controls[number] = text; }
    void replaceString(int number, const std::u16string& text) override { strings[number] = text; }
};

TEST(ShippedLanguageData, EveryLanguageButEnglishHasAMenuShapedLikeTheEnglishOne)
{
    const auto& menus = resources().menus;
    // One menu for each of the 143 rows: 107 for English and one numbered from its row for each of
    // the others.
    EXPECT_EQ(menus.size(), 143u);
    ASSERT_TRUE(menus.contains(kEnglishMenuResource));
    const platform::qt::MenuItem& english = menus.at(kEnglishMenuResource).popups.at(0);
    for (std::size_t row = 0; row < kLanguages.size(); ++row) {
        const int number = menuResourceOfRow(row);
        if (number == kEnglishMenuResource) {
            // 53000 is the number English would have by its row; a menu under it would be a second
            // English one.
            EXPECT_FALSE(menus.contains(53000));
            continue;
        }
        SCOPED_TRACE(std::string(kLanguages[row].code));
        ASSERT_TRUE(menus.contains(number));
        const auto& popups = menus.at(number).popups;
        // The sizes are asserted first because the loops below index both item lists in step.
        ASSERT_EQ(popups.size(), 1u);
        ASSERT_EQ(popups[0].items.size(), english.items.size());
        const LanguageTexts texts = expectedTexts(kLanguages[row].code);
        EXPECT_EQ(popups[0].text, wide(texts, kPopupTitleKey));
        // The first item of the popup repeats the popup's own title, so both come from the same
        // text.
        EXPECT_EQ(popups[0].text, popups[0].items[0].text);
        for (std::size_t i = 0; i < english.items.size(); ++i) {
            const platform::qt::MenuItem& item = popups[0].items[i];
            EXPECT_EQ(item.command, english.items[i].command);
            EXPECT_EQ(item.isSeparator, english.items[i].isSeparator);
        }
        // Texts are matched to items by command number, not by position. The assertion that the
        // item was found must stay ahead of the use of the iterator.
        for (const InterfaceText& entry : kInterfaceTexts) {
            if (entry.destination != TextDestination::MenuItem) {
                continue;
            }
            const auto item = std::find_if(popups[0].items.begin(), popups[0].items.end(),
                                           [&](const platform::qt::MenuItem& i) { return i.command == entry.number; });
            ASSERT_NE(item, popups[0].items.end());
            EXPECT_EQ(item->text, wide(texts, entry.key));
        }
    }
}

// French, German and Spanish in the words their speakers use; a row whose menu is not
// translated whole shows the English one rather than a mix.
TEST(ShippedLanguageData, TellingMenus)
{
    struct Row {
        const char* code;
        std::vector<std::u16string> texts;  // Help, Online Help, Language, About, Hide, Exit
    };
    // Expected in full for "abenpeno", which stands for the rows whose menu is not translated.
    const std::vector<std::u16string> english = {u"&Help", u"&Online Help", u"&Language",
                                                 u"&About", u"H&ide", u"E&xit"};
    const Row rows[] = {
        {"fre", {u"&Aide", u"Aide &en ligne", u"&Langue", u"\u00c0 &propos", u"&Masquer", u"&Quitter"}},
        {"deu", {u"&Hilfe", u"&Online-Hilfe", u"&Sprache", u"&Info", u"&Ausblenden", u"&Beenden"}},
        {"spa", {u"&Ayuda", u"Ayuda en &l\u00ednea", u"&Idioma", u"A&cerca de", u"&Ocultar", u"&Salir"}},
        {"abenpeno", english},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const auto& popup = resources().menus.at(menuIdForCode(row.code)).popups.at(0);
        std::vector<std::u16string> texts;
        for (const platform::qt::MenuItem& item : popup.items) {
            // Separators carry no text and would shift the comparison with the six expected ones.
            if (!item.isSeparator) {
                texts.push_back(item.text);
            }
        }
        EXPECT_EQ(popup.text, row.texts[0]);
        EXPECT_EQ(texts, row.texts);
    }
}

// No menu mixes two languages: a row gives all of its menu's texts or none of them.
TEST(ShippedLanguageData, EveryMenuIsInOneLanguage)
{
    for (const LanguageRow& row : kLanguages) {
        SCOPED_TRACE(std::string(row.code));
        // The language's own file is read here, not expectedTexts, which would fill the gaps with
        // English and so hide a mixed menu.
        const LanguageTextsResult own =
            readLanguageTexts((kLanguageSources / (std::string(row.code) + ".txt")).string());
        int given = 0;
        int menuTexts = 0;
        for (const InterfaceText& entry : kInterfaceTexts) {
            if (entry.destination == TextDestination::MenuItem) {
                ++menuTexts;
                given += own.texts.contains(entry.key) ? 1 : 0;
            }
        }
        EXPECT_TRUE(given == 0 || given == menuTexts) << given;
    }
}

// In every language, each menu item and button marks one access key, and no two of one menu or
// window share it.
TEST(ShippedLanguageData, AccessKeysAreUniqueInEachMenuAndWindow)
{
    for (const LanguageRow& row : kLanguages) {
        SCOPED_TRACE(std::string(row.code));
        // The texts are taken with the English ones filled in, as a user sees them. A translated
        // button can therefore clash with one left in English, and that is caught too.
        const LanguageTexts texts = expectedTexts(row.code);
        for (const auto& [group, where] : kAccessKeyGroups) {
            // A new set for each group: the same key may be used in two different places, but not
            // twice in one.
            std::set<std::u16string> keys;
            for (const InterfaceText& entry : kInterfaceTexts) {
                // accessKeys is a set of bits, so one text can belong to several groups and is
                // then checked in each of them.
                if ((entry.accessKeys & group) != 0) {
                    const auto key = accessKeyOf(texts.at(std::string(entry.key)));
                    ASSERT_TRUE(key.has_value()) << entry.key;
                    EXPECT_TRUE(keys.insert(*key).second) << entry.key << " in " << where;
                }
            }
        }
    }
}

// The languages' own names that the list shows beside the table's names.
TEST(ShippedLanguageData, OwnNamesOfTheList)
{
    const std::map<std::string_view, std::string_view> expected = {
        {"deu", "Deutsch"}, {"fre", "Fran\u00e7ais"}, {"rus", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
        {"jap", "\u65e5\u672c\u8a9e"}, {"eng", "English"}, {"gothic", ""}};
    // Walks the table by index because the own names are found by row. Rows without an expected
    // name are passed over, and "gothic" is expected to have none.
    for (std::size_t row = 0; row < kLanguages.size(); ++row) {
        const auto found = expected.find(kLanguages[row].code);
        if (found != expected.end()) {
            EXPECT_EQ(std::string_view(kLumeraLanguageOwnNames[row]), found->second) << found->first;
        }
    }
}

TEST(ShippedLanguageData, EveryTranslationFileParsesToItsEndAndSetsEveryText)
{
    // The device is declared before the files made on its root, so it is destroyed after them.
    platform::TemporaryDevice device;
    auto files = platform::createHostFiles(device.root());
    for (const LanguageRow& row : kLanguages) {
        const std::string name = "Lumera.emn." + std::string(row.code);
        SCOPED_TRACE(name);
        const fs::path path = kLanguageFiles / "emn" / name;
        ASSERT_TRUE(fs::exists(path));
        const std::string content = readWhole(path);
        EXPECT_TRUE(isWellFormedUtf8(content));
        ASSERT_FALSE(content.empty());
        // The last line needs its line feed too: the reader drops the last two characters of a
        // quoted text, taking them for the closing quote and the line feed. Without the line feed,
        // the last letter would go with the quote.
        EXPECT_EQ(content.back(), '\n');
        std::istringstream lines(content);
        for (std::string line; std::getline(lines, line);) {
            // The 1 stands for the line feed that getline took off. A line over the limit is
            // refused whole by the reader, and its text would stay untranslated.
            EXPECT_LE(line.size() + 1, kTranslationLineBytes) << line;
            EXPECT_EQ(line.find('\r'), std::string::npos);
            // No line stops the reading early: every one of them is applied.
            EXPECT_EQ(parseTranslationLine(line + "\n").effect == TranslationLine::Effect::Stop ||
                          parseTranslationLine(line + "\n").effect == TranslationLine::Effect::Skip,
                      false) << line;
        }

        // The content is also read through the platform's files, so that opening, line reading and
        // applying are checked together and not just the parsing of single lines.
        device.writeFile(name, content);
        auto file = files->openTextFile("\\" + name, platform::TextFileMode::read);
        ASSERT_NE(file, nullptr);
        CollectingTarget target;
        applyTranslationLines(*file, target);
        const LanguageTexts texts = expectedTexts(row.code);
        // Texts from a translation file are widened through the ANSI code page, unlike those of
        // the compiled menus, which are compared as widened from UTF-8.
        EXPECT_EQ(target.menuTitle, platform::ansiToWide(texts.at(std::string(kPopupTitleKey))));
        for (const InterfaceText& entry : kInterfaceTexts) {
            const std::u16string expected = platform::ansiToWide(texts.at(std::string(entry.key)));
            // A number that the file never set reads as an empty text from the map and so fails
            // against the expected one. Texts with other destinations are not compared in this
            // loop.
            if (entry.destination == TextDestination::Control) {
                EXPECT_EQ(target.controls[entry.number], expected) << entry.key;
            } else if (entry.destination == TextDestination::String) {
                EXPECT_EQ(target.strings[entry.number], expected) << entry.key;
            }
        }
    }
}

TEST(ShippedLanguageData, EveryLanguageHasAHelpPageThatFlatdocReadsWithItsHeading)
{
    // Named by process id, like the folder of the build checks, so that test programs running side
    // by side don't mix their converted pages.
    const fs::path scratch = fs::temp_directory_path() / ("lumera-help-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    for (const LanguageRow& row : kLanguages) {
        const std::string code(row.code);
        SCOPED_TRACE(code);
        const fs::path page = kLanguageFiles / "Help" / code / ("index." + code + ".htm");
        ASSERT_TRUE(fs::exists(page));
        EXPECT_TRUE(isWellFormedUtf8(readWhole(page)));
        const fs::path text = scratch / (code + ".txt");
        // The page goes through the real converter, and its text output is searched below; a
        // failed conversion ends the test before an absent output file is read.
        ASSERT_EQ(flatdoc::testing::runFlatdocProcess({page.string(), text.string()}, scratch).exitCode, 0);
        const LanguageTexts texts = expectedTexts(code);
        const std::string converted = readWhole(text);
        // The line feeds on both sides require the title to stand on a line of its own, not just
        // somewhere in the text.
        EXPECT_NE(converted.find("\n" + texts.at("help.title") + "\n"), std::string::npos) << converted;
        // Just the first 20 bytes are looked for, so a line broken further on does not matter. The
        // cut may fall inside a UTF-8 character, which does no harm in a search by bytes.
        EXPECT_NE(converted.find(texts.at("help.language").substr(0, 20)), std::string::npos);
    }
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace lumera::locale
