/*
 * Checks the slots that hold the program's own texts. They are filled from a string table in two
 * steps, the product name first and the rest after it, and a translation may then replace them one
 * by one. The product name is closed to replacement, and both loading and replacing cut a text to
 * 99 characters.
 */
#include "viewer/locale/UiStrings.h"

#include <gtest/gtest.h>

#include <map>

namespace lumera::locale {
namespace {

class MapTable final : public StringTable {
public:
    std::map<int, std::u16string> strings;
    std::optional<std::u16string> loadString(int number) const override
    {
        const auto found = strings.find(number);
        if (found == strings.end()) {
            // No value means that the table lacks the number, which differs from a string that is
            // there but empty.
            return std::nullopt;
        }
        return found->second;
    }
};

MapTable englishTable()
{
    MapTable table;
    // 114 is left out on purpose of the lookup below, which expects an empty text for it.
    table.strings = {{113, u"Lumera"},
                     {115, u"Information"},
                     {116, u"The required file is not available."},
                     {117, u"Unable to locate help file."},
                     {118, u"Error"},
                     {119, u"Failed to start help."}};
    return table;
}

TEST(UiStrings, SlotsHoldTheTableTextsAfterLoading)
{
    const MapTable table = englishTable();
    UiStrings strings;
    strings.loadProductNameSlot(table);
    EXPECT_EQ(strings.text(113), u"Lumera");
    // The first step fills the product name alone; 115 stays empty until loadUiStrings has run.
    EXPECT_EQ(strings.text(115), u"");
    strings.loadUiStrings(table);
    EXPECT_EQ(strings.productName(), u"Lumera");
    EXPECT_EQ(strings.narrowProductName(), "Lumera");
    EXPECT_EQ(strings.text(115), u"Information");
    EXPECT_EQ(strings.text(119), u"Failed to start help.");
    EXPECT_EQ(strings.text(114), u"");
}

TEST(UiStrings, TranslatableSlotsAreReplacedAndNeverReset)
{
    const MapTable table = englishTable();
    UiStrings strings;
    strings.loadProductNameSlot(table);
    strings.loadUiStrings(table);
    EXPECT_TRUE(strings.replace(117, u"Hilfedatei nicht gefunden."));
    EXPECT_EQ(strings.text(117), u"Hilfedatei nicht gefunden.");
    EXPECT_EQ(strings.text(118), u"Error");
    EXPECT_TRUE(strings.replace(118, u"Fehler"));
    EXPECT_TRUE(strings.replace(118, u"Erreur"));
    EXPECT_EQ(strings.text(118), u"Erreur");
    // Replacing 118 twice leaves 117 as it was. A slot keeps its last replacement, so a language
    // file that omitted a text would leave the previous language's wording in place.
    EXPECT_EQ(strings.text(117), u"Hilfedatei nicht gefunden.");
}

TEST(UiStrings, ProductNameAndUnknownNumbersCannotBeReplaced)
{
    const MapTable table = englishTable();
    UiStrings strings;
    strings.loadProductNameSlot(table);
    strings.loadUiStrings(table);
    // The refusal is told by the return value and the old text stays, both for the product name
    // and for a number without a slot.
    EXPECT_FALSE(strings.replace(113, u"Andere"));
    EXPECT_FALSE(strings.replace(999, u"x"));
    EXPECT_EQ(strings.text(113), u"Lumera");
    EXPECT_EQ(strings.productName(), u"Lumera");
}

TEST(UiStrings, TextsAreCutTo99Characters)
{
    MapTable table = englishTable();
    // 120 characters are cut to 99 on loading. The 101 given to replace below, 100 times b and a
    // c, are cut to 99 as well, so the c is lost.
    table.strings[116] = std::u16string(120, u'a');
    UiStrings strings;
    strings.loadProductNameSlot(table);
    strings.loadUiStrings(table);
    EXPECT_EQ(strings.text(116), std::u16string(99, u'a'));
    strings.replace(115, std::u16string(100, u'b') + u"c");
    EXPECT_EQ(strings.text(115), std::u16string(99, u'b'));
}

TEST(UiStrings, MissingTableStringLeavesItsSlotEmpty)
{
    MapTable table = englishTable();
    table.strings.erase(119);
    UiStrings strings;
    strings.loadProductNameSlot(table);
    strings.loadUiStrings(table);
    // The missing string doesn't stop the loading: 118 is still filled.
    EXPECT_EQ(strings.text(119), u"");
    EXPECT_EQ(strings.text(118), u"Error");
}

}  // namespace
}  // namespace lumera::locale
