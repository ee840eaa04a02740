#pragma once
// The interface texts of one language, as the language text files give them: which key becomes
// which menu item, dialog control or message string.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lumera::locale {

enum class TextDestination {
    MenuItem,  // an item of the language's menu (the Help item also titles the popup)
    Control,   // a control of the language dialog, the Files-to-View window or the About box
    String,    // a translatable message string
};

// The windows whose menu items and buttons have access keys (Alt and the underlined letter).
// No two texts of one window or menu share a key.
enum AccessKeyGroup : unsigned {
    kNoAccessKey = 0,
    kHelpMenu = 1u << 0,
    kLanguageDialogKeys = 1u << 1,
    kFilesToViewKeys = 1u << 2,
    kAboutBoxKeys = 1u << 3,
};
inline constexpr std::array<std::pair<AccessKeyGroup, std::string_view>, 4> kAccessKeyGroups{{
    {kHelpMenu, "the Help menu"},
    {kLanguageDialogKeys, "the Language dialog"},
    {kFilesToViewKeys, "the Files-to-View window"},
    {kAboutBoxKeys, "the About box"},
}};

struct InterfaceText {
    std::string_view key;
    TextDestination destination;
    int number;  // command, control or string number
    unsigned accessKeys = kNoAccessKey;  // the groups in which the text is a menu item or button
};

inline constexpr std::string_view kPopupTitleKey = "menu.help";
// The Done button of every window's title area: it sends command 1, the number its line uses.
inline constexpr int kDoneButtonControl = 1;
// The About box's description line, which a build setting may give instead.
inline constexpr std::string_view kDescriptionKey = "about.description";

inline constexpr std::array<InterfaceText, 34> kInterfaceTexts{{
    // The popup's title shares the main window with the Files-to-View window's buttons.
    {"menu.help", TextDestination::MenuItem, 40004, kHelpMenu | kFilesToViewKeys},
    {"menu.onlineHelp", TextDestination::MenuItem, 40034, kHelpMenu},
    {"menu.language", TextDestination::MenuItem, 40005, kHelpMenu},
    {"menu.about", TextDestination::MenuItem, 40006, kHelpMenu},
    {"menu.hide", TextDestination::MenuItem, 40007, kHelpMenu},
    {"menu.exit", TextDestination::MenuItem, 40008, kHelpMenu},
    {"dialog.selectLanguage", TextDestination::Control, 20011},
    {"dialog.select", TextDestination::Control, 40009, kLanguageDialogKeys},
    {"dialog.ok", TextDestination::Control, 20015, kLanguageDialogKeys},
    {"dialog.done", TextDestination::Control, kDoneButtonControl,
     kLanguageDialogKeys | kFilesToViewKeys | kAboutBoxKeys},
    {"dialog.filesToView", TextDestination::Control, 1079},
    {"dialog.clear", TextDestination::Control, 1087, kFilesToViewKeys},
    {"dialog.delete", TextDestination::Control, 1033, kFilesToViewKeys},
    {"about.description", TextDestination::Control, 20008},
    {"about.version", TextDestination::Control, 40013},
    {"about.copyright", TextDestination::Control, 20002},
    {"about.produced", TextDestination::Control, 20010},
    {"string.115", TextDestination::String, 115},
    {"string.116", TextDestination::String, 116},
    {"string.117", TextDestination::String, 117},
    {"string.118", TextDestination::String, 118},
    {"string.119", TextDestination::String, 119},
    {"string.120", TextDestination::String, 120},
    {"string.121", TextDestination::String, 121},
    {"string.122", TextDestination::String, 122},
    {"string.123", TextDestination::String, 123},
    {"string.124", TextDestination::String, 124},
    {"string.125", TextDestination::String, 125},
    {"string.126", TextDestination::String, 126},
    {"string.127", TextDestination::String, 127},
    {"string.128", TextDestination::String, 128},
    {"string.129", TextDestination::String, 129},
    {"string.130", TextDestination::String, 130},
    {"string.131", TextDestination::String, 131},
}};

// Texts by key. A language's own texts lie over the English ones, so a missing key keeps the
// English text.
using LanguageTexts = std::map<std::string, std::string, std::less<>>;

struct LanguageTextsResult {
    LanguageTexts texts;
    std::string error;  // "FILE:LINE: ..." when the file cannot be used
};

// Reads a language text file: UTF-8, one "key = text" a line, '#' comment lines, blank lines.
// A missing file gives no texts and no error.
LanguageTextsResult readLanguageTexts(const std::string& path);

// UTF-8 without stray, overlong or surrogate sequences.
bool isWellFormedUtf8(std::string_view text);

// Why an interface text cannot go into a translation file, or nothing when it can. A menu item
// or button marks exactly one access key with '&' ("&&" stands for an ampersand).
std::optional<std::string> interfaceTextFault(const InterfaceText& entry, std::string_view text);

// The access key that a text marks with '&', lower-cased, or nothing when it marks none or
// more than one. "&&" is a plain ampersand.
std::optional<std::u16string> accessKeyOf(std::string_view text);

}  // namespace lumera::locale
