// Build tool: makes, for every language of the table, its menu resource, its translation file
// and its help start page, from the language text files and the help page template. A language
// without a text file, or a key missing from its file, keeps the English text.
//
//   makeLanguageFiles TEXTS_FOLDER HELP_TEMPLATE PRODUCT_NAME OUTPUT_FOLDER MENU_SOURCE [DESCRIPTION]
//
// OUTPUT_FOLDER receives emn/PRODUCT.emn.CODE and Help/CODE/index.CODE.htm; MENU_SOURCE is a C++
// source that holds the menus as a resource script and the languages' own names. DESCRIPTION is
// the About box's description as the build sets it: when it is not the English text of the
// files, no translation replaces it. Standard output receives a table of how much of each
// language is translated. Exit status 1, with one line on standard error, when a text file or
// the template cannot be used.

#include "viewer/locale/interfaceTexts.h"
#include "viewer/locale/languageTable.h"
#include "viewer/locale/translationFile.h"

#include "platform/TextConversion.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace lumera::locale;

namespace {

// Carries the complete message for standard error. Nothing catches it before main, so the first
// failure ends the run, and files written up to then stay in place.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ends the raw string literal that run opens for the menu script. The same characters inside a
// menu text would close the literal early, so run searches the script for them.
constexpr std::string_view kMenuScriptEnd = ")lumeraMenus\"";
constexpr std::string_view kPlaceholderMark = "@";

std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Failure("cannot read " + path.string());
    }
    // Together with the binary mode this keeps the bytes as they are, line endings included.
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Writes only when the content changes, so that what depends on the file is not rebuilt.
void writeIfChanged(const fs::path& path, const std::string& content)
{
    // An error while looking for the file counts as absent; the write below then reports what is
    // wrong.
    std::error_code ignored;
    if (fs::exists(path, ignored)) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (old.str() == content) {
            return;
        }
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // The flush brings a full disk or a similar error to light here; left to the destructor, the
    // failed write would go unnoticed.
    if (!out.flush()) {
        throw Failure("cannot write " + path.string());
    }
}

// Looks at each source character once, so the ampersand of an entity just written is not escaped
// again. Apostrophes pass unchanged, so an attribute in the template that holds a placeholder has
// to stand in double quotes. The bytes of UTF-8 characters outside ASCII pass unchanged too.
std::string htmlEscaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A quotation mark inside the text is doubled and a backslash stays as it is: the text a"b becomes
// "a""b".
std::string scriptQuoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

// The keys that the template names, each as @key@.
std::set<std::string, std::less<>> placeholdersOf(const std::string& page)
{
    std::set<std::string, std::less<>> keys;
    // Marks are paired in reading order, the first with the second, the third with the fourth. The
    // template therefore cannot hold an at sign as plain text, and an odd number of them fails.
    for (std::size_t at = page.find(kPlaceholderMark); at != std::string::npos;) {
        const std::size_t end = page.find(kPlaceholderMark, at + 1);
        if (end == std::string::npos) {
            throw Failure("help template: '@' without its closing '@'");
        }
        // For a page that starts with @help.lang@, at is 0 and end is 10, so the key is the 9
        // characters from position 1.
        keys.insert(page.substr(at + 1, end - at - 1));
        at = page.find(kPlaceholderMark, end + 1);
    }
    return keys;
}

// Copies the page piece by piece, with from at the first character not yet copied. The marks must
// be paired and texts must hold each key named, since neither is checked here; run puts the page
// through placeholdersOf first.
std::string filledTemplate(const std::string& page, const LanguageTexts& texts)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = page.find(kPlaceholderMark); at != std::string::npos;) {
        const std::size_t end = page.find(kPlaceholderMark, at + 1);
        out += page.substr(from, at - from);
        out += htmlEscaped(texts.find(page.substr(at + 1, end - at - 1))->second);
        from = end + 1;
        // The search goes on in the page and not in the output, so an at sign inside an inserted
        // text is left alone.
        at = page.find(kPlaceholderMark, from);
    }
    return out + page.substr(from);
}

// Filled by run before the first language is read and passed on as const from then on. The English
// texts here still hold their language. keys; languageOf drops those from its copy.
struct Sources {
    fs::path folder;
    LanguageTexts english;
    std::string helpTemplate;
    std::set<std::string, std::less<>> helpKeys;
    bool translateDescription = true;
    std::set<std::string, std::less<>> groups;  // the parts of the keys before their dots
};

// Keys that describe a file rather than give a text; never taken from English.
constexpr std::string_view kFileKeyPrefix = "language.";
constexpr std::string_view kOwnNameKey = "language.name";
// The value is whole, partial or english; checkCompleteness holds it against the texts that the
// file really gives.
constexpr std::string_view kStatusKey = "language.status";
// The values of this key and the next are words separated by white space, each a group such as
// menu, a single key such as menu.help, or none.
constexpr std::string_view kReviewedKey = "language.reviewed";
constexpr std::string_view kBestEffortKey = "language.bestEffort";

bool isFileKey(std::string_view key)
{
    return key.starts_with(kFileKeyPrefix);
}

// A key without a dot is its own group, as find then gives npos and substr keeps it all. The
// result is a view into the argument and lives no longer than that.
std::string_view groupOf(std::string_view key)
{
    return key.substr(0, key.find('.'));
}

// The help texts that are words of the language (not the page's lang and dir attributes).
bool isHelpText(std::string_view key)
{
    return key.starts_with("help.") && key != "help.lang" && key != "help.dir";
}

// Runs of spaces, tabs and line ends count as one separator, so no empty word comes out, and an
// empty text gives no words.
std::vector<std::string> wordsOf(std::string_view text)
{
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// How much of a language its own file gives.
struct Completeness {
    std::string status;
    int interfaceGiven = 0;
    int helpGiven = 0;
    int missing = 0;  // texts that a file marked whole lacks
};

// Has to count the same keys as the interface branch in checkCompleteness, because the number of
// missing texts is the difference of the two. The same holds for helpTextCount and the help
// branch.
int interfaceTextCount(const Sources& sources)
{
    int count = 0;
    for (const auto& [key, text] : sources.english) {
        count += !isFileKey(key) && !key.starts_with("help.") ? 1 : 0;
    }
    return count;
}

int helpTextCount(const Sources& sources)
{
    int count = 0;
    for (const auto& [key, text] : sources.english) {
        count += isHelpText(key) ? 1 : 0;
    }
    return count;
}

// A file says how whole it is. None gives part of the Help menu, so that no menu mixes two
// languages; an English one gives no text, a partial one some. A whole one that lacks texts
// (keys added since it was written) is marked in the table.
Completeness checkCompleteness(const std::string& file, const LanguageTexts& own,
                               const Sources& sources)
{
    Completeness completeness;
    // Its use is to tell whether the file gives any text at all; the file's own keys and the
    // page's lang and dir do not count as texts.
    std::set<std::string, std::less<>> givenGroups;
    for (const auto& [key, text] : sources.english) {
        if (isFileKey(key) || key == "help.lang" || key == "help.dir") {
            continue;
        }
        const bool given = own.contains(key);
        if (given) {
            givenGroups.emplace(groupOf(key));
        }
        if (isHelpText(key)) {
            completeness.helpGiven += given ? 1 : 0;
        } else {
            completeness.interfaceGiven += given ? 1 : 0;
        }
    }
    int menuGiven = 0;
    int menuTexts = 0;
    for (const InterfaceText& entry : kInterfaceTexts) {
        if (entry.destination == TextDestination::MenuItem) {
            ++menuTexts;
            menuGiven += own.contains(entry.key) ? 1 : 0;
        }
    }
    // A file with no menu text passes as well, since languageOf then leaves the whole menu in
    // English.
    if (menuGiven != 0 && menuGiven != menuTexts) {
        throw Failure(file + ": gives " + std::to_string(menuGiven) + " of the " +
                      std::to_string(menuTexts) + " menu texts; a menu is translated whole or not at all");
    }
    const auto status = own.find(kStatusKey);
    completeness.status = status == own.end() ? "" : status->second;
    const bool none = givenGroups.empty();
    if (completeness.status == "whole") {
        // With 40 interface and 20 help texts in English, a file that gives 38 and 20 lacks 40 -
        // 38 + 20 - 20 = 2. This is no failure; it puts a star in the printed table.
        completeness.missing = interfaceTextCount(sources) - completeness.interfaceGiven +
                               helpTextCount(sources) - completeness.helpGiven;
    }
    // Reads as two cases. A whole or partial file fails when it gives no text. With another status
    // the file fails unless that status is english and it gives no text, so an absent status fails
    // too.
    if (completeness.status == "whole" || completeness.status == "partial" ? none
        : completeness.status != "english" || !none) {
        throw Failure(file + ": " + std::string(kStatusKey) + " is \"" + completeness.status +
                      "\", but the file gives " + std::to_string(completeness.interfaceGiven) +
                      " interface texts and " + std::to_string(completeness.helpGiven) +
                      " help texts (whole, partial or english)");
    }
    // Every text the file gives is said to be reviewed or best effort, by its key or its group.
    std::set<std::string, std::less<>> described;
    // Both lists fill the one set described, so a word may stand once across the two of them.
    for (const std::string_view key : {kReviewedKey, kBestEffortKey}) {
        const auto found = own.find(key);
        for (const std::string& word : found == own.end() ? std::vector<std::string>{}
                                                          : wordsOf(found->second)) {
            // Skipped before it reaches the set, so both lists may say none.
            if (word == "none") {
                continue;
            }
            // A language. key is refused although English has it, because it describes the file
            // and gives no text to review.
            if (!sources.groups.contains(word) && (isFileKey(word) || !sources.english.contains(word))) {
                throw Failure(file + ": " + std::string(key) + " names " + word +
                              ", which is no group of keys (the part of a key before its dot), no key "
                              "nor none");
            }
            // Words are compared as written, so menu in one list and menu.help in the other do not
            // clash. A single key can be set apart from its group in this way.
            if (!described.emplace(word).second) {
                throw Failure(file + ": " + word + " is said to be both reviewed and best effort");
            }
        }
    }
    // Works from the file's own keys, so a text kept from English needs no mention in either list.
    for (const auto& [key, text] : own) {
        if (!isFileKey(key) && key != "help.lang" && key != "help.dir" && !described.contains(key) &&
            !described.contains(groupOf(key))) {
            throw Failure(file + ": gives " + std::string(groupOf(key)) + " texts, but neither " +
                          std::string(kReviewedKey) + " nor " + std::string(kBestEffortKey) +
                          " names " + std::string(groupOf(key)) + " or " + key);
        }
    }
    return completeness;
}

// No two menu items or buttons of one window or menu share an access key.
void checkAccessKeys(const std::string& file, const LanguageTexts& texts)
{
    for (const auto& [group, where] : kAccessKeyGroups) {
        // Starts empty for each group, so two different windows may use the same letter. An entry
        // whose accessKeys has the bits of several groups is checked in each of them.
        std::map<std::u16string, std::string_view> taken;
        for (const InterfaceText& entry : kInterfaceTexts) {
            if ((entry.accessKeys & group) == 0) {
                continue;
            }
            // The texts are the merged ones, so a letter kept from an English text can clash with
            // a translated one. Each key of kInterfaceTexts must be present, because the result of
            // find is used unchecked.
            const std::optional<std::u16string> key = accessKeyOf(texts.find(entry.key)->second);
            if (!key) {
                throw Failure(file + ": " + std::string(entry.key) + " marks no access key");
            }
            // When the letter is taken, emplace leaves the map alone and returns the entry already
            // there, which lets the message name both keys.
            const auto [earlier, fresh] = taken.emplace(*key, entry.key);
            if (!fresh) {
                throw Failure(file + ": " + std::string(entry.key) + " and " + std::string(earlier->second) +
                              " have the same access key " + lumera::platform::wideToUtf8(*key) +
                              " in " + std::string(where));
            }
        }
    }
}

// Looks at the file's own texts before English fills the gaps. A key that the file lacks is no
// fault here; a key that English lacks is, as it would otherwise go uncounted by
// checkCompleteness, which walks the English keys.
void checkLanguageTexts(const std::string& file, const LanguageTexts& own, const Sources& sources)
{
    for (const auto& [key, text] : own) {
        if (!sources.english.contains(key)) {
            throw Failure(file + ": unknown key " + key + " (eng.txt names every key)");
        }
    }
    for (const InterfaceText& entry : kInterfaceTexts) {
        const auto found = own.find(entry.key);
        if (found == own.end()) {
            continue;
        }
        if (auto fault = interfaceTextFault(entry, found->second)) {
            throw Failure(file + ": " + std::string(entry.key) + " " + *fault);
        }
    }
    for (const std::string_view key : {"help.lang", "help.dir"}) {
        const auto found = own.find(key);
        if (found == own.end()) {
            continue;
        }
        // True when no character falls outside the ASCII letters, digits and hyphen: pt-BR passes,
        // pt_BR does not. An empty value also gives npos, which is why the next statement tests
        // for it separately.
        const bool tag = found->second.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") == std::string::npos;
        const bool valid = key == "help.dir" ? found->second == "ltr" || found->second == "rtl"
                                             : !found->second.empty() && tag;
        if (!valid) {
            throw Failure(file + ": " + std::string(key) + " has the value \"" + found->second + "\"");
        }
    }
}

struct Language {
    LanguageTexts texts;  // the file's own texts over the English ones
    std::string ownName;
    Completeness completeness;
};

// The order matters: the file's own texts are checked while they are still apart from the English
// ones, then laid over them, and the access keys are checked on the result, which is what the user
// will see.
Language languageOf(const LanguageRow& row, const Sources& sources)
{
    const std::string file = (sources.folder / (std::string(row.code) + ".txt")).string();
    LanguageTextsResult own = readLanguageTexts(file);
    if (!own.error.empty()) {
        throw Failure(own.error);
    }
    checkLanguageTexts(file, own.texts, sources);
    Language language;
    // A file that yields no keys counts as english without the status line that checkCompleteness
    // asks for.
    language.completeness = own.texts.empty() ? Completeness{"english"}
                                              : checkCompleteness(file, own.texts, sources);
    language.texts = sources.english;
    // The file keys go before the merge, so they cannot pass as texts of this language; a language
    // that gives no name keeps an empty ownName. Going on from what erase returns keeps the
    // iterator valid.
    for (auto it = language.texts.begin(); it != language.texts.end();) {
        it = isFileKey(it->first) ? language.texts.erase(it) : std::next(it);
    }
    for (auto& [key, text] : own.texts) {
        if (key == kOwnNameKey) {
            language.ownName = text;
        } else if (!isFileKey(key)) {
            // Moves the text out of own, which is not read again after this loop.
            language.texts[key] = std::move(text);
        }
    }
    if (row.code == kEnglishCodeText) {
        language.ownName = sources.english.at(std::string(kOwnNameKey));
    }
    checkAccessKeys(file, language.texts);
    return language;
}

// The key must be present, as the result of find is used unchecked. The reference points into
// texts and lives as long as that entry.
const std::string& textOf(const LanguageTexts& texts, std::string_view key)
{
    return texts.find(key)->second;
}

// The popup title's line first, then the controls, then the strings.
std::string translationFileOf(const std::string& code, const LanguageTexts& texts,
                              const Sources& sources)
{
    struct Line {
        std::string_view kind;
        int number;
        std::string_view key;
    };
    std::vector<Line> lines{{kMenuItemKind, 40004, kPopupTitleKey}};
    // Two passes over the table put the controls before the strings, whatever their order in the
    // table. Entries for menu items match neither pass: their texts go into the script that
    // menuScriptOf makes.
    for (const TextDestination destination : {TextDestination::Control, TextDestination::String}) {
        for (const InterfaceText& entry : kInterfaceTexts) {
            if (entry.destination == destination &&
                (entry.key != kDescriptionKey || sources.translateDescription)) {
                lines.push_back({destination == TextDestination::String ? kStringTableKind
                                                                        : kControlKind,
                                 entry.number, entry.key});
            }
        }
    }
    std::string file;
    for (const Line& line : lines) {
        const std::string& text = textOf(texts, line.key);
        const std::string written = translationLineOf(line.kind, line.number, text);
        // Every line must fit the reader's limit and read back as written.
        if (written.size() > kTranslationLineBytes) {
            throw Failure(code + ": " + std::string(line.key) + " makes a line longer than " +
                          std::to_string(kTranslationLineBytes) + " bytes");
        }
        // The text must come back unchanged and with the expected effect, which is Control for
        // lines of the string table as well. The number is compared for control and string lines
        // but not for the popup title.
        const TranslationLine parsed = parseTranslationLine(written);
        const bool menuLine = line.kind == kMenuItemKind;
        if (parsed.text != text ||
            parsed.effect != (menuLine ? TranslationLine::Effect::MenuTitle
                                       : TranslationLine::Effect::Control) ||
            (!menuLine && parsed.number != line.number)) {
            throw Failure(code + ": " + std::string(line.key) + " does not read back: " + written);
        }
        // Nothing is put between the lines, so a line end has to come from translationLineOf
        // itself.
        file += written;
    }
    return file;
}

// Items, command numbers and separators are the same for each language; the texts, the menu number
// and the heading differ. A new menu item therefore needs a line here as well as its text.
std::string menuScriptOf(const LanguageRow& row, int number, const LanguageTexts& texts)
{
    // Command 40008 with the text Exit gives an indented line that reads ITEM 40008 "Exit".
    auto item = [&](int command, std::string_view key) {
        return "    ITEM " + std::to_string(command) + " " + scriptQuoted(textOf(texts, key)) + "\n";
    };
    return "# " + std::string(row.displayName) + " (" + std::string(row.code) + ")\n" +
           "MENU " + std::to_string(number) + "\n" +
           "  POPUP " + scriptQuoted(textOf(texts, kPopupTitleKey)) + "\n" +
           item(40004, "menu.help") + item(40034, "menu.onlineHelp") +
           item(40005, "menu.language") + "    SEPARATOR\n" + item(40006, "menu.about") +
           "    SEPARATOR\n" + item(40007, "menu.hide") + item(40008, "menu.exit") +
           "  END\nEND\n\n";
}

// Escapes quotation marks and backslashes for an ordinary C++ literal: a\b becomes "a\\b". A line
// break would pass unchanged and break the literal, so the text must not hold one.
std::string cQuoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

void printCompleteness(const std::vector<std::pair<const LanguageRow*, Language>>& languages,
                       const Sources& sources)
{
    const int helpTexts = helpTextCount(sources);
    std::map<std::string, int> rows;
    std::printf("Languages: interface texts and help texts that each language's own file gives\n");
    // The widths count bytes and not characters. The own name, which may hold letters outside
    // ASCII, stands last without a width, so it cannot push another column out of line.
    std::printf("  %-16s %-8s %9s %5s  %s\n", "code", "status", "interface", "help", "own name");
    for (const auto& [row, language] : languages) {
        const Completeness& c = language.completeness;
        const std::string interfaceShare =
            std::to_string(c.interfaceGiven) + "/" + std::to_string(interfaceTextCount(sources));
        const std::string helpShare = std::to_string(c.helpGiven) + "/" + std::to_string(helpTexts);
        const std::string status = c.missing > 0 ? c.status + "*" : c.status;
        std::printf("  %-16s %-8s %9s %5s  %s\n", std::string(row->code).c_str(), status.c_str(),
                    interfaceShare.c_str(), helpShare.c_str(), language.ownName.c_str());
        // Counts by the status without the star, so a language marked whole that lacks texts still
        // adds to the whole ones.
        ++rows[c.status];
    }
    // A status that no language has is created here with the count 0.
    std::printf("  %d whole, %d partial, %d in English (* marked whole, but texts are missing)\n",
                rows["whole"], rows["partial"], rows["english"]);
}

// Tests the English texts, the template and the file names before it writes anything, because the
// work on each language relies on them. Then each language is read, checked and written in table
// order, and the menu source follows when all have passed.
int run(const fs::path& textsFolder, const fs::path& helpTemplate, const std::string& product,
        const fs::path& output, const fs::path& menuSource, const std::optional<std::string>& description)
{
    Sources sources;
    sources.folder = textsFolder;
    LanguageTextsResult english = readLanguageTexts((textsFolder / "eng.txt").string());
    // English has to be there, unlike the other languages, because it fills their gaps. When the
    // reader reports no error but gives no texts, the message is made here.
    if (!english.error.empty() || english.texts.empty()) {
        throw Failure(english.error.empty() ? "cannot read " + (textsFolder / "eng.txt").string()
                                            : english.error);
    }
    sources.english = std::move(english.texts);
    sources.helpTemplate = readWhole(helpTemplate);
    sources.helpKeys = placeholdersOf(sources.helpTemplate);
    // Once this has passed, each merged set of texts holds every key of the table, which the
    // unchecked lookups in checkAccessKeys and translationFileOf need.
    for (const InterfaceText& entry : kInterfaceTexts) {
        if (!sources.english.contains(entry.key)) {
            throw Failure("eng.txt lacks the key " + std::string(entry.key));
        }
    }
    for (const std::string_view key : {kOwnNameKey, kStatusKey, kReviewedKey, kBestEffortKey}) {
        if (!sources.english.contains(key)) {
            throw Failure("eng.txt lacks the key " + std::string(key));
        }
    }
    // Leaves out the language. keys, so a reviewed or best effort list cannot name language as a
    // group.
    for (const auto& [key, text] : sources.english) {
        if (!isFileKey(key)) {
            sources.groups.emplace(groupOf(key));
        }
    }
    sources.translateDescription =
        !description || *description == sources.english.at(std::string(kDescriptionKey));
    for (const std::string& key : sources.helpKeys) {
        if (!sources.english.contains(key)) {
            throw Failure("the help template names " + key + ", which eng.txt lacks");
        }
    }

    std::set<std::string, std::less<>> codes;
    for (const LanguageRow& row : kLanguages) {
        codes.emplace(row.code);
    }
    // A text file whose name matches no code would never be read, so a misspelt name is reported
    // instead of quietly leaving that language in English.
    for (const auto& entry : fs::directory_iterator(textsFolder)) {
        if (entry.path().extension() == ".txt" && !codes.contains(entry.path().stem().string())) {
            throw Failure(entry.path().string() + ": no language has the code " +
                          entry.path().stem().string() + " (names follow the table's codes)");
        }
    }

    std::string menus;
    std::string ownNames;
    std::vector<std::pair<const LanguageRow*, Language>> languages;
    for (std::size_t index = 0; index < kLanguages.size(); ++index) {
        const LanguageRow& row = kLanguages[index];
        const std::string code(row.code);
        Language language = languageOf(row, sources);
        const LanguageTexts& texts = language.texts;
        const std::string translations = translationFileOf(code, texts, sources);
        // Written language by language, so a failure in a later language leaves the files of the
        // earlier ones already updated.
        writeIfChanged(output / "emn" / (product + ".emn." + code), translations);
        writeIfChanged(output / "Help" / code / ("index." + code + ".htm"),
                       filledTemplate(sources.helpTemplate, texts));
        // Rows that use the English menu resource get no menu in the script.
        if (menuResourceOfRow(index) != kEnglishMenuResource) {
            menus += menuScriptOf(row, menuResourceOfRow(index), texts);
        }
        // Each row adds one entry, even with an empty name, so that the position in the array
        // stays the row's index in the table.
        ownNames += "    " + cQuoted(language.ownName) + ",\n";
        // Has to come last in the loop, because texts is a reference into the language that is
        // moved from here.
        languages.emplace_back(&row, std::move(language));
    }
    if (menus.find(kMenuScriptEnd) != std::string::npos) {
        throw Failure("a menu text holds " + std::string(kMenuScriptEnd));
    }
    // The raw literal takes the script without escapes, so its doubled quotation marks stay as
    // written; the own names stand in ordinary literals and go through cQuoted.
    writeIfChanged(menuSource,
                   "// Made by the build from viewer/resources/languages: the menus of the "
                   "languages other than English.\n"
                   "extern const char kLumeraLanguageMenuScript[];\n"
                   "const char kLumeraLanguageMenuScript[] = R\"lumeraMenus(" + menus +
                   std::string(kMenuScriptEnd) + ";\n\n"
                   "// Each language's name in the language itself, in table order.\n"
                   "extern const char* const kLumeraLanguageOwnNames[];\n"
                   "const char* const kLumeraLanguageOwnNames[] = {\n" + ownNames + "};\n");
    printCompleteness(languages, sources);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // argc counts the program's name too: five arguments make 6, and the optional description
    // makes 7.
    if (argc != 6 && argc != 7) {
        std::cerr << "usage: makeLanguageFiles TEXTS_FOLDER HELP_TEMPLATE PRODUCT_NAME "
                     "OUTPUT_FOLDER MENU_SOURCE [DESCRIPTION]\n";
        return 2;
    }
    try {
        // An argument that is given but empty still counts as a description, and differs from an
        // English text that is not empty.
        const std::optional<std::string> description =
            argc == 7 ? std::optional<std::string>(argv[6]) : std::nullopt;
        // The handler below takes std::exception, which covers Failure as well as the errors that
        // std::filesystem throws.
        return run(argv[1], argv[2], argv[3], argv[4], argv[5], description);
    } catch (const std::exception& failure) {
        std::cerr << "makeLanguageFiles: " << failure.what() << "\n";
        return 1;
    }
}
