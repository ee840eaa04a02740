// The row a desktop's locale asks for, the language list's entries and the access keys that the
// language files mark.
#include "viewer/locale/desktopLanguage.h"
#include "viewer/locale/interfaceTexts.h"
#include "viewer/locale/languageList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lumera::locale {
namespace {

// A territory with a row of its own wins over the plain language: fr_CA gives "quebec", while
// fr_BE falls back to "fre".
TEST(DesktopLanguage, LocaleNamesFindTheirRows)
{
    // The cases also cover what must not matter: the encoding after '.', the modifier after '@',
    // letter case, and '-' in place of '_'. Names without a known language, "C" and the empty name
    // among them, give no code.
    const std::pair<const char*, std::optional<std::string_view>> cases[] = {
        {"fr_FR.UTF-8", "fre"},  {"fr", "fre"},          {"fr_CA.UTF-8", "quebec"},
        {"fr_BE@euro", "fre"},   {"pt_BR", "bra"},       {"pt_PT.UTF-8", "por"},
        {"de_CH.UTF-8", "deu"},  {"nds_DE", "basall"},   {"zh_HK.UTF-8", "ccd"},
        {"zh_CN", "cpy"},        {"nb_NO.UTF-8", "nor"}, {"sr_RS@latin", "srb"},
        {"ar_MA", "mar"},        {"ar_EG", "arab"},      {"en_US.UTF-8", "eng"},
        {"DE_de", "deu"},        {"pt-BR", "bra"},       {"xx", std::nullopt},
        {"C", std::nullopt},     {"", std::nullopt},     {".UTF-8", std::nullopt},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(languageCodeForLocale(name), code) << name;
    }
}

// Checks both directions, since an entry is of use only if its row can be found again.
TEST(LanguageList, EntriesShowTheOwnNameAndGiveBackTheTableName)
{
    // The last three cases have no separator: the own name equals the table's name or is empty.
    const struct {
        const char* displayName;
        const char* ownName;
        const char* entry;
    } cases[] = {
        {"German", "Deutsch", "Deutsch \u2014 German"},
        {"Russian", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439 \u2014 Russian"},
        {"English", "English", "English"},
        {"Gothic", "", "Gothic"},
        {"Patois d\u00b4Ille et Villaine", "", "Patois d\u00b4Ille et Villaine"},
    };
    for (const auto& c : cases) {
        const std::string entry = languageListEntry(c.displayName, c.ownName);
        EXPECT_EQ(entry, c.entry);
        EXPECT_EQ(displayNameOfListEntry(entry), c.displayName);
    }
}

// Covers the marking rule first, then how interfaceTextFault applies it to a button or menu item
// and to a label.
TEST(AccessKeys, OneMarkedLetterOrDigitIsTheKey)
{
    // The expected keys are lower-cased. Text without a mark, with two marks, or with '&' before a
    // blank or at the end gives no key.
    const std::pair<const char*, std::optional<std::u16string>> cases[] = {
        {"&Help", u"h"},
        {"E&xit", u"x"},
        {"\u00c0 &propos", u"p"},
        {"&\u00c9tat", u"\u00e9"},                           // lower-cased beyond ASCII
        {"&\u0421\u043f\u0440\u0430\u0432\u043a\u0430", u"\u0441"},
        {"\u30d8\u30eb\u30d7(&H)", u"h"},
        {"Save && &quit", u"q"},                            // "&&" is an ampersand
        {"Help", std::nullopt},
        {"&Help &me", std::nullopt},                        // two keys
        {"Help&", std::nullopt},
        {"& Help", std::nullopt},                           // a blank is no key
        {"Rock && roll", std::nullopt},
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(accessKeyOf(text), key) << text;
    }
    // The entry is picked by position, so the key is asserted first: after a reordering of the
    // table the checks below would otherwise judge a different entry.
    const InterfaceText& hide = kInterfaceTexts[4];
    ASSERT_EQ(hide.key, "menu.hide");
    EXPECT_EQ(interfaceTextFault(hide, "H&ide"), std::nullopt);
    // The same word without its mark must be refused, because this entry belongs to the Help
    // menu's access keys.
    EXPECT_NE(interfaceTextFault(hide, "Hide"), std::nullopt);
    const InterfaceText& label = kInterfaceTexts[6];
    ASSERT_EQ(label.key, "dialog.selectLanguage");
    EXPECT_EQ(interfaceTextFault(label, "Select Language:"), std::nullopt);  // labels have no key
}

}  // namespace
}  // namespace lumera::locale
