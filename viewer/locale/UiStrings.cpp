/*
 * Keeps the program's numbered texts in fixed slots and finds a slot by searching kNumbers for its
 * number. Loading takes two steps in a fixed order: loadProductNameSlot fills the first slot, then
 * loadUiStrings copies the name out of it and reads the other slots. A later replace assigns to
 * the same string object, so references handed out by text show the new words.
 */
#include "viewer/locale/UiStrings.h"

#include "platform/TextConversion.h"

namespace lumera::locale {

int UiStrings::slotOf(int number)
{
    for (std::size_t i = 0; i < kNumbers.size(); ++i) {
        if (kNumbers[i] == number) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void UiStrings::loadSlot(const StringTable& table, int number)
{
    std::u16string text = table.loadString(number).value_or(std::u16string());
    if (text.size() > kUiStringCharacters) {
        text.resize(kUiStringCharacters);
    }
    // The number must be one of kNumbers, because the index is used here without a check.
    slots_[slotOf(number)] = std::move(text);
}

void UiStrings::loadProductNameSlot(const StringTable& table)
{
    loadSlot(table, kProductNameString);
}

void UiStrings::loadUiStrings(const StringTable& table)
{
    productName_ = text(kProductNameString);
    narrowProductName_ = platform::narrowLowBytes(productName_);
    for (int number : kNumbers) {
        if (number != kProductNameString) {
            loadSlot(table, number);
        }
    }
}

const std::u16string& UiStrings::text(int number) const
{
    static const std::u16string none;
    const int slot = slotOf(number);
    return slot < 0 ? none : slots_[slot];
}

bool UiStrings::replace(int number, std::u16string_view text)
{
    const int slot = slotOf(number);
    if (slot < 0 || number == kProductNameString) {
        return false;
    }
    slots_[slot] = std::u16string(text.substr(0, kUiStringCharacters));
    return true;
}

UiStrings& uiStrings()
{
    static UiStrings strings;
    return strings;
}

}  // namespace lumera::locale
