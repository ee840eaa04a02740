// Build tool: makes, for every language of the table, its menu resource, its translation file
// and its help start page, from the language text files and the help page template. A language
// without a text file, or a key missing from its file, keeps the English text.
//
//   makeLanguageFiles TEXTS_FOLDER HELP_TEMPLATE PRODUCT_NAME OUTPUT_FOLDER MENU_SOURCE
//
// OUTPUT_FOLDER receives emn/PRODUCT.emn.CODE and Help/CODE/index.CODE.htm; MENU_SOURCE is a C++
// source that holds the menus as a resource script. Exit status 1, with one line on standard
// error, when a text file or the template cannot be used.

#include "interfaceTexts.h"
#include "languageTable.h"
#include "translationFile.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace lumera::locale;

namespace {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr std::string_view kMenuScriptEnd = ")lumeraMenus\"";
constexpr std::string_view kPlaceholderMark = "@";

std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Failure("cannot read " + path.string());
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Writes only when the content changes, so that what depends on the file is not rebuilt.
void writeIfChanged(const fs::path& path, const std::string& content)
{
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
    if (!out.flush()) {
        throw Failure("cannot write " + path.string());
    }
}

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
    for (std::size_t at = page.find(kPlaceholderMark); at != std::string::npos;) {
        const std::size_t end = page.find(kPlaceholderMark, at + 1);
        if (end == std::string::npos) {
            throw Failure("help template: '@' without its closing '@'");
        }
        keys.insert(page.substr(at + 1, end - at - 1));
        at = page.find(kPlaceholderMark, end + 1);
    }
    return keys;
}

std::string filledTemplate(const std::string& page, const LanguageTexts& texts)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = page.find(kPlaceholderMark); at != std::string::npos;) {
        const std::size_t end = page.find(kPlaceholderMark, at + 1);
        out += page.substr(from, at - from);
        out += htmlEscaped(texts.find(page.substr(at + 1, end - at - 1))->second);
        from = end + 1;
        at = page.find(kPlaceholderMark, from);
    }
    return out + page.substr(from);
}

struct Sources {
    fs::path folder;
    LanguageTexts english;
    std::string helpTemplate;
    std::set<std::string, std::less<>> helpKeys;
};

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
        const bool tag = found->second.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") == std::string::npos;
        const bool valid = key == "help.dir" ? found->second == "ltr" || found->second == "rtl"
                                             : !found->second.empty() && tag;
        if (!valid) {
            throw Failure(file + ": " + std::string(key) + " has the value \"" + found->second + "\"");
        }
    }
}

LanguageTexts textsOf(const LanguageRow& row, const Sources& sources)
{
    const std::string file = (sources.folder / (std::string(row.code) + ".txt")).string();
    LanguageTextsResult own = readLanguageTexts(file);
    if (!own.error.empty()) {
        throw Failure(own.error);
    }
    checkLanguageTexts(file, own.texts, sources);
    LanguageTexts texts = sources.english;
    for (auto& [key, text] : own.texts) {
        texts[key] = std::move(text);
    }
    return texts;
}

const std::string& textOf(const LanguageTexts& texts, std::string_view key)
{
    return texts.find(key)->second;
}

// The popup title's line first, then the controls, then the strings.
std::string translationFileOf(const std::string& code, const LanguageTexts& texts)
{
    struct Line {
        std::string_view kind;
        int number;
        std::string_view key;
    };
    std::vector<Line> lines{{kMenuItemKind, 40004, kPopupTitleKey}};
    for (const TextDestination destination : {TextDestination::Control, TextDestination::String}) {
        for (const InterfaceText& entry : kInterfaceTexts) {
            if (entry.destination == destination) {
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
        const TranslationLine parsed = parseTranslationLine(written);
        const bool menuLine = line.kind == kMenuItemKind;
        if (parsed.text != text ||
            parsed.effect != (menuLine ? TranslationLine::Effect::MenuTitle
                                       : TranslationLine::Effect::Control) ||
            (!menuLine && parsed.number != line.number)) {
            throw Failure(code + ": " + std::string(line.key) + " does not read back: " + written);
        }
        file += written;
    }
    return file;
}

std::string menuScriptOf(const LanguageRow& row, int number, const LanguageTexts& texts)
{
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

int run(const fs::path& textsFolder, const fs::path& helpTemplate, const std::string& product,
        const fs::path& output, const fs::path& menuSource)
{
    Sources sources;
    sources.folder = textsFolder;
    LanguageTextsResult english = readLanguageTexts((textsFolder / "eng.txt").string());
    if (!english.error.empty() || english.texts.empty()) {
        throw Failure(english.error.empty() ? "cannot read " + (textsFolder / "eng.txt").string()
                                            : english.error);
    }
    sources.english = std::move(english.texts);
    sources.helpTemplate = readWhole(helpTemplate);
    sources.helpKeys = placeholdersOf(sources.helpTemplate);
    for (const InterfaceText& entry : kInterfaceTexts) {
        if (!sources.english.contains(entry.key)) {
            throw Failure("eng.txt lacks the key " + std::string(entry.key));
        }
    }
    for (const std::string& key : sources.helpKeys) {
        if (!sources.english.contains(key)) {
            throw Failure("the help template names " + key + ", which eng.txt lacks");
        }
    }

    std::set<std::string, std::less<>> codes;
    for (const LanguageRow& row : kLanguages) {
        codes.emplace(row.code);
    }
    for (const auto& entry : fs::directory_iterator(textsFolder)) {
        if (entry.path().extension() == ".txt" && !codes.contains(entry.path().stem().string())) {
            throw Failure(entry.path().string() + ": no language has the code " +
                          entry.path().stem().string() + " (names follow the table's codes)");
        }
    }

    std::string menus;
    for (std::size_t index = 0; index < kLanguages.size(); ++index) {
        const LanguageRow& row = kLanguages[index];
        const std::string code(row.code);
        const LanguageTexts texts = textsOf(row, sources);
        const std::string translations = translationFileOf(code, texts);
        writeIfChanged(output / "emn" / (product + ".emn." + code), translations);
        writeIfChanged(output / "Help" / code / ("index." + code + ".htm"),
                       filledTemplate(sources.helpTemplate, texts));
        if (menuResourceOfRow(index) != kEnglishMenuResource) {
            menus += menuScriptOf(row, menuResourceOfRow(index), texts);
        }
    }
    if (menus.find(kMenuScriptEnd) != std::string::npos) {
        throw Failure("a menu text holds " + std::string(kMenuScriptEnd));
    }
    writeIfChanged(menuSource,
                   "// Made by the build from viewer/resources/languages: the menus of the "
                   "languages other than English.\n"
                   "extern const char kLumeraLanguageMenuScript[];\n"
                   "const char kLumeraLanguageMenuScript[] = R\"lumeraMenus(" + menus +
                   std::string(kMenuScriptEnd) + ";\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::cerr << "usage: makeLanguageFiles TEXTS_FOLDER HELP_TEMPLATE PRODUCT_NAME "
                     "OUTPUT_FOLDER MENU_SOURCE\n";
        return 2;
    }
    try {
        return run(argv[1], argv[2], argv[3], argv[4], argv[5]);
    } catch (const std::exception& failure) {
        std::cerr << "makeLanguageFiles: " << failure.what() << "\n";
        return 1;
    }
}
