/*
 * Holds the language table and the lookups that turn a code, a name or a row number into one
 * another. A row's index is also the base of its menu number, so inserting, removing or moving a
 * row would shift the menus of the rows after it. Searches run from the top and stop at the first
 * match, as the table is sorted by neither name nor code. The views and pointers handed out refer
 * to the constant table and stay valid for the whole run.
 */
#include "viewer/locale/languageTable.h"

#include "unicode/asciiCase.h"

namespace lumera::locale {

// Display names are UTF-8, the device's ANSI code page.
const std::array<LanguageRow, kLanguageCount> kLanguages = {{
    {"AbenakiPenobscot", "abenpeno"},
    {"Africaan", "afr"},
    {"Albanian", "alb"},
    {"Alsacien", "als"},
    {"Arabic", "arab"},
    {"Arabic (Chad)", "arabtja"},
    {"Armenian", "arm"},
    {"Arpitan Savoyard", "arpsavoy"},
    {"Basque", "bas"},
    {"Baya", "baya"},
    {"Belarussian", "belrus"},
    {"Blackfoot", "blackfoot"},
    {"BolivianQuechua", "BolivianQuechua"},
    {"Brazilian (Portugese)", "bra"},
    {"Breton", "breton"},
    {"Bulgarian", "bul"},
    {"Catalan", "catalan"},
    {"Cheyenne", "cheyenne"},
    {"Ch'ti", "chti"},
    {"Chinese (Cantonese PinYin)", "ccd"},
    {"Chinese (Mandarin PinYin)", "cpy"},
    {"Choctaw", "choctaw"},
    {"Creole (Antilles)", "creanti"},
    {"Cornish", "cornish"},
    {"Corse", "corse"},
    {"Croatian", "croate"},
    {"Czech", "chz"},
    {"Danish", "dan"},
    {"Doljensko", "doljensko"},
    {"Dutch", "dut"},
    {"English", "eng"},
    {"Estonian", "est"},
    {"Esperanto", "epo"},
    {"Faeroese", "fae"},
    {"Finnish", "fin"},
    {"French", "fre"},
    {"French (Ancient)", "anfre"},
    {"Frisian", "fri"},
    {"Galicien", "galicien"},
    {"Gallo", "gallo"},
    {"Gallois", "gallois"},
    {"Gbari", "gbari"},
    {"German", "deu"},
    {"German (Platt)", "basall"},
    {"Gothic", "gothic"},
    {"Greek", "grk"},
    {"Gujarati", "gujarati"},
    {"Indian (Hindi)", "hindiorg"},
    {"Indian (Shabdanjali)", "shabdanjali"},
    {"Indian (Telugu)", "telugu"},
    {"Indian (Hindi Latin)", "hindi"},
    {"Haitian", "haitian"},
    {"Hungarian", "hun"},
    {"Icelandic", "ice"},
    {"Indonesian", "ind"},
    {"Inuit", "inuit"},
    {"Iranian", "ira"},
    {"Irish (Gaelic)", "galire"},
    {"Israel (Hebrew)", "heb"},
    {"Italian", "ita"},
    {"Japanese", "jap"},
    {"Kirundi", "kir"},
    {"Kipsigis", "kipsigis"},
    {"Kinyarwanda", "Kinyarwanda"},
    {"Congo (Konkani)", "konkani"},
    {"Krsko", "krsko"},
    {"Korean (Latin)", "kor"},
    {"Kurdish", "kurdish"},
    {"Laos (Romanic)", "laorom"},
    {"Laos", "lao"},
    {"Latin", "lat"},
    {"Latvian", "latvian"},
    {"Ligure", "ligure"},
    {"Lingala", "lingala"},
    {"Lithuanian", "lithuanian"},
    {"Luxembourg", "lux"},
    {"Macedonian", "mac"},
    {"Malaysian", "malay"},
    {"Malayalam (Malgache)", "malgache"},
    {"Maliseet", "maliseet"},
    {"Maltese", "malta"},
    {"Manx", "manx"},
    {"Maori", "maori"},
    {"Mapuche", "mapuche"},
    {"Mohawk", "mohawk"},
    {"Mongolian", "mongol"},
    {"Moroccon", "mar"},
    {"Nahuatl", "nahuatl"},
    {"Napolitan", "nap"},
    {"Naskapi", "naskapi"},
    {"Nicois", "nicois"},
    {"Norwegian", "nor"},
    {"Occitan", "occitan"},
    {"Old Gutnish", "oldgutnish"},
    {"Ossetian", "ossete"},
    {"Ojibwe", "ojibwe"},
    {"Onge", "onge"},
    {"Ourdou", "ourdou"},
    {"Papiamen", "pap"},
    {"Patois d\u00b4Ille et Villaine", "piv"},
    {"Persian", "persian"},
    {"Poitevin", "poitevin"},
    {"Polish", "pol"},
    {"Portugese", "por"},
    {"Provencal", "provencal"},
    {"Punjabi", "punjabi"},
    {"Quebec", "quebec"},
    {"Quechua Argentina", "arg"},
    {"Quechua de Cuzco", "cuzco"},
    {"Romanche", "romanche"},
    {"Romanian", "rom"},
    {"Russian", "rus"},
    {"Russian (Romanic)", "rusrom"},
    {"Samoan", "samoan"},
    {"Scottish (Gaelic)", "galeco"},
    {"Serbian", "srb"},
    {"Slovenian", "slovene"},
    {"Sobota", "sobota"},
    {"Somali", "somalia"},
    {"Spanish", "spa"},
    {"Slovak", "slovak"},
    {"Sudanese", "sudan"},
    {"Sumeria", "sumeria"},
    {"Swahili", "swahili"},
    {"Swedish", "swedish"},
    {"Tachelhite", "tachelhite"},
    {"Tadzhik", "tadjik"},
    {"Philipine (Tagalog)", "tagalog"},
    {"Tahitian", "tahitien"},
    {"Tamil (Spoken)", "tamillp"},
    {"Tamil (Romanic)", "tamilrom"},
    {"Tamil", "tamil"},
    {"Chechen", "tchech"},
    {"Tok Pisin", "tokpisin"},
    {"Turkish", "tur"},
    {"Ukrainian", "ukr"},
    {"Urdu", "urdu"},
    {"Vietnamese", "vie"},
    {"Wallon de Forrieres", "wallonfor"},
    {"Wallon de Liegeois", "wallonlie"},
    {"Welsh", "welsh"},
    {"Wolof", "wolof"},
    {"Zulu", "zulu"},
}};

// `row` must be below kLanguageCount; it is not checked here. Row 42 (German) gives 50000 + 100 *
// 42 = 54200, and the last row, 142, gives 64200.
int menuResourceOfRow(std::size_t row)
{
    // English is row 30 and would come out as 53000 by the formula, but its menu is the main
    // window's own.
    if (kLanguages[row].code == kEnglishCodeText) {
        return kEnglishMenuResource;
    }
    return kFirstLanguageMenu + kLanguageMenuStep * static_cast<int>(row);
}

// The pointer leads into the table, so a caller can also work out the row's index from it, as
// menuIdForCode does.
const LanguageRow* findLanguage(std::string_view code)
{
    for (const LanguageRow& row : kLanguages) {
        // Whole codes are compared, so "lao" does not stop at the earlier row "laorom", while
        // "FRE" does find "fre".
        if (unicode::equalAsciiIgnoringCase(row.code, code)) {
            return &row;
        }
    }
    return nullptr;
}

// Unlike menuResourceOfRow, this applies the formula to every row, so callers that want English's
// own menu must test for it first, as switchMenuBar does.
int menuIdForCode(std::string_view code)
{
    const LanguageRow* row = findLanguage(code);
    // The rows lie side by side in the array, so the pointer difference is the index: "fre" is row
    // 35 and gives 53500. The numbers start at 50000, which leaves 0 free to mean no row.
    return row == nullptr ? 0 : kFirstLanguageMenu + kLanguageMenuStep * static_cast<int>(row - kLanguages.data());
}

// Takes the bare table name. A list entry such as "Deutsch — German" matches nothing until
// displayNameOfListEntry has cut it down to "German".
std::optional<std::string_view> codeForDisplayName(std::string_view name)
{
    for (const LanguageRow& row : kLanguages) {
        // Letter case counts here, unlike in the search by code: "german" finds no row.
        if (row.displayName == name) {
            return row.code;
        }
    }
    return std::nullopt;
}

// Position i of the result is row i, so an index into it can go straight to menuResourceOfRow. The
// sorted order for the list comes from rowsInListOrder instead.
std::vector<std::string_view> displayNames()
{
    std::vector<std::string_view> names;
    names.reserve(kLanguages.size());
    for (const LanguageRow& row : kLanguages) {
        names.push_back(row.displayName);
    }
    return names;
}

}  // namespace lumera::locale
