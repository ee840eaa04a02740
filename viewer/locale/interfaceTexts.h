#pragma once
// The interface texts of one language, as the language text files give them: which key becomes
// which menu item, dialog control or message string.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lumera::locale {

enum class TextDestination {
    MenuItem,  // an item of the language's menu (the Help item also titles the popup)
    Control,   // a control of the language dialog, the Files-to-View window or the About box
    String,    // a translatable message string
};

struct InterfaceText {
    std::string_view key;
    TextDestination destination;
    int number;  // command, control or string number
};

inline constexpr std::string_view kPopupTitleKey = "menu.help";

inline constexpr std::array<InterfaceText, 31> kInterfaceTexts{{
    {"menu.help", TextDestination::MenuItem, 40004},
    {"menu.onlineHelp", TextDestination::MenuItem, 40034},
    {"menu.language", TextDestination::MenuItem, 40005},
    {"menu.about", TextDestination::MenuItem, 40006},
    {"menu.hide", TextDestination::MenuItem, 40007},
    {"menu.exit", TextDestination::MenuItem, 40008},
    {"dialog.selectLanguage", TextDestination::Control, 20011},
    {"dialog.select", TextDestination::Control, 40009},
    {"dialog.ok", TextDestination::Control, 20015},
    {"dialog.filesToView", TextDestination::Control, 1079},
    {"dialog.clear", TextDestination::Control, 1087},
    {"dialog.delete", TextDestination::Control, 1033},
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

// Why an interface text cannot go into a translation file, or nothing when it can.
std::optional<std::string> interfaceTextFault(const InterfaceText& entry, std::string_view text);

}  // namespace lumera::locale
