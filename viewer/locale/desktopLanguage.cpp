/*
 * Turns a locale name into the code of a table row by at most two exact lookups in kLocaleRows.
 * The name is cut before its encoding or modifier, split at the first underscore or hyphen, and
 * brought to the letter case of the tags. Language with territory is tried before the language
 * alone, which lets pt_BR and pt lead to different rows. The codes returned are views of string
 * literals, so they outlast the argument.
 */
#include "viewer/locale/desktopLanguage.h"

#include <string>
#include <utility>

namespace lumera::locale {

namespace {
// Language tags (ISO 639, with a territory where a row speaks for it alone) and their rows.
// Where two rows speak the same language, the tag names the row with the fuller texts.
constexpr std::pair<std::string_view, std::string_view> kLocaleRows[] = {
    {"aaq", "abenpeno"}, {"af", "afr"}, {"sq", "alb"}, {"gsw_FR", "als"}, {"ar", "arab"},
    {"ar_TD", "arabtja"}, {"ar_MA", "mar"}, {"ar_SD", "sudan"}, {"hy", "arm"}, {"frp", "arpsavoy"},
    {"eu", "bas"}, {"be", "belrus"}, {"bla", "blackfoot"}, {"quh", "BolivianQuechua"},
    {"pt_BR", "bra"}, {"br", "breton"}, {"bg", "bul"}, {"ca", "catalan"}, {"chy", "cheyenne"},
    {"pcd", "chti"}, {"yue", "ccd"}, {"zh_HK", "ccd"}, {"zh_MO", "ccd"}, {"zh", "cpy"},
    {"cho", "choctaw"}, {"gcf", "creanti"}, {"kw", "cornish"}, {"co", "corse"}, {"hr", "croate"},
    {"cs", "chz"}, {"da", "dan"}, {"nl", "dut"}, {"en", "eng"}, {"et", "est"}, {"eo", "epo"},
    {"fo", "fae"}, {"fi", "fin"}, {"fr_CA", "quebec"}, {"fr", "fre"}, {"fro", "anfre"},
    {"fy", "fri"}, {"gl", "galicien"}, {"gby", "gbari"}, {"de", "deu"}, {"nds", "basall"},
    {"got", "gothic"}, {"el", "grk"}, {"gu", "gujarati"}, {"hi", "hindiorg"}, {"te", "telugu"},
    {"ht", "haitian"}, {"hu", "hun"}, {"is", "ice"}, {"id", "ind"}, {"iu", "inuit"},
    {"fa", "persian"}, {"ga", "galire"}, {"he", "heb"}, {"iw", "heb"}, {"it", "ita"},
    {"ja", "jap"}, {"rn", "kir"}, {"sgc", "kipsigis"}, {"rw", "Kinyarwanda"}, {"kok", "konkani"},
    {"ko", "kor"}, {"ku", "kurdish"}, {"ckb", "kurdish"}, {"kmr", "kurdish"}, {"lo", "lao"},
    {"la", "lat"}, {"lv", "latvian"}, {"lij", "ligure"}, {"ln", "lingala"}, {"lt", "lithuanian"},
    {"lb", "lux"}, {"mk", "mac"}, {"ms", "malay"}, {"mg", "malgache"}, {"pqm", "maliseet"},
    {"mt", "malta"}, {"gv", "manx"}, {"mi", "maori"}, {"arn", "mapuche"}, {"moh", "mohawk"},
    {"mn", "mongol"}, {"nah", "nahuatl"}, {"nhn", "nahuatl"}, {"nap", "nap"}, {"nsk", "naskapi"},
    {"nb", "nor"}, {"nn", "nor"}, {"no", "nor"}, {"oc", "occitan"}, {"os", "ossete"},
    {"oj", "ojibwe"}, {"ur", "urdu"}, {"pap", "pap"}, {"pl", "pol"}, {"pt", "por"},
    {"pa", "punjabi"}, {"qus", "arg"}, {"quz", "cuzco"}, {"qu", "cuzco"}, {"rm", "romanche"},
    {"ro", "rom"}, {"ru", "rus"}, {"sm", "samoan"}, {"gd", "galeco"}, {"sr", "srb"},
    {"sl", "slovene"}, {"so", "somalia"}, {"es", "spa"}, {"sk", "slovak"}, {"sw", "swahili"},
    {"sv", "swedish"}, {"shi", "tachelhite"}, {"tg", "tadjik"}, {"tl", "tagalog"},
    {"fil", "tagalog"}, {"ty", "tahitien"}, {"ta", "tamil"}, {"ce", "tchech"}, {"tpi", "tokpisin"},
    {"tr", "tur"}, {"uk", "ukr"}, {"vi", "vie"}, {"wa", "wallonlie"}, {"cy", "welsh"},
    {"wo", "wolof"}, {"zu", "zulu"},
};

// Compares exactly, letter case included, and takes the first hit, so a tag entered twice would
// answer with its earlier row.
std::optional<std::string_view> rowForTag(std::string_view tag)
{
    for (const auto& [localeTag, code] : kLocaleRows) {
        if (localeTag == tag) {
            return code;
        }
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string_view> languageCodeForLocale(std::string_view localeName)
{
    // Without a dot or an at sign the search gives npos and the whole name is kept; de_CH@euro
    // becomes de_CH.
    const std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
    const std::size_t separator = name.find_first_of("_-");
    std::string language(name.substr(0, separator));
    for (char& c : language) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // Names such as .UTF-8 or _FR leave no language to look up.
    if (language.empty()) {
        return std::nullopt;
    }
    if (separator != std::string_view::npos) {
        // Everything after the first separator counts as territory: zh_Hant_TW gives HANT_TW,
        // which matches no row, so the result comes from zh alone.
        std::string territory(name.substr(separator + 1));
        for (char& c : territory) {
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        // pt-br becomes pt_BR and finds bra; de_CH has no row of its own and goes on to de, which
        // finds deu.
        if (auto row = rowForTag(language + "_" + territory)) {
            return row;
        }
    }
    // gsw_CH ends with nothing here, because the table has gsw with the territory FR alone.
    return rowForTag(language);
}

}  // namespace lumera::locale
