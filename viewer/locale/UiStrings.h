#pragma once
// The message strings of the program and its product name: copied from the string table into
// slots at start-up; a translation file may replace the translatable slots afterwards.

#include "viewer/locale/StringTable.h"

#include <array>
#include <string>
#include <string_view>

namespace lumera::locale {

inline constexpr int kProductNameString = 113;
inline constexpr int kInformationCaptionString = 115;
inline constexpr int kFileNotAvailableString = 116;
inline constexpr int kHelpFileNotFoundString = 117;
inline constexpr int kErrorCaptionString = 118;
inline constexpr int kHelpStartFailedString = 119;
// The Files-to-View window, its list and the tray icon.
inline constexpr int kConvertingString = 120;
inline constexpr int kNoTextString = 121;
inline constexpr int kConversionFailedString = 122;
inline constexpr int kFilterPlaceholderString = 123;
inline constexpr int kOpenString = 124;
inline constexpr int kOpenFolderString = 125;
inline constexpr int kCopyPathString = 126;
inline constexpr int kRemoveFromListString = 127;
inline constexpr int kTrayToolTipString = 128;
inline constexpr int kWaitingString = 129;
inline constexpr int kOpenFailedString = 130;
// Followed by a space and the address of the online help page.
inline constexpr int kOnlineHelpFailedString = 131;

// A slot holds at most this many characters (100 units with the terminator).
inline constexpr std::size_t kUiStringCharacters = 99;

class UiStrings {
public:
    // Start-up step: reads string 113 into its slot before the install folder is looked for.
    void loadProductNameSlot(const StringTable& table);
    // Copies the product name from its slot and reads every other slot from the table.
    void loadUiStrings(const StringTable& table);

    // The slot's text; empty for a number without a slot.
    const std::u16string& text(int number) const;
    // Replaces a translatable slot's text, cut to the slot's size; false for the product name
    // or a number without a slot.
    bool replace(int number, std::u16string_view text);

    const std::u16string& productName() const { return productName_; }
    const std::string& narrowProductName() const { return narrowProductName_; }

private:
    static constexpr std::array<int, 18> kNumbers = {
        kProductNameString,      kInformationCaptionString, kFileNotAvailableString,
        kHelpFileNotFoundString, kErrorCaptionString,       kHelpStartFailedString,
        kConvertingString,       kNoTextString,             kConversionFailedString,
        kFilterPlaceholderString, kOpenString,              kOpenFolderString,
        kCopyPathString,         kRemoveFromListString,     kTrayToolTipString,
        kWaitingString,          kOpenFailedString,         kOnlineHelpFailedString};
    static int slotOf(int number);
    void loadSlot(const StringTable& table, int number);

    std::array<std::u16string, kNumbers.size()> slots_;
    std::u16string productName_;
    std::string narrowProductName_;
};

// The program's slots, shown by every window of the program.
UiStrings& uiStrings();

}  // namespace lumera::locale
