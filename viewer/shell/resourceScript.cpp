/*
 * Turns the text of a resource script into menus, dialogs, strings and lists of icon files. Parser
 * takes a line, has tokenize split it into words and quoted texts, and chooses by the first word
 * what to read; block statements then take further lines up to their END. The small helpers check
 * each word as it is used and throw ScriptError when it doesn't fit. parseResourceScript catches
 * that and returns a message with the line number, so callers get either complete resources or an
 * error, never a partial result.
 */
#include "viewer/shell/resourceScript.h"

#include "platform/TextConversion.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace lumera::shell {

namespace {

// The quoted flag keeps data apart from syntax: a quoted "END" doesn't close a block, and a quoted
// "5" isn't accepted as a number.
struct Token {
    std::string text;
    bool quoted = false;
};

// A type of its own, so that parseResourceScript catches faults in the script while other
// exceptions, such as running out of memory, pass through.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Splits one line at blanks outside quotes. The line ITEM 5 "a ""b""" gives three tokens: ITEM, 5
// and the quoted text a "b". A carriage return counts as a blank, so lines ending in CR LF work
// too.
std::vector<Token> tokenize(std::string_view line)
{
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
            ++at;
        } else if (line[at] == '"') {
            Token token{"", true};
            ++at;
            for (;;) {
                // Lines are split one by one, so a quoted text can't run on into the next line.
                if (at >= line.size()) {
                    throw ScriptError("text without its closing quote");
                }
                if (line[at] == '"') {
                    // Two quotes in a row stand for one quote inside the text; a single one ends
                    // it. The length test comes first because the quote may be the last character
                    // of the line.
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        token.text += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                token.text += line[at++];
            }
            tokens.push_back(std::move(token));
        } else {
            // A bare word also ends at a quote, so a text may follow it without a space. The
            // current character is none of the four searched for, so the word has at least one
            // character and the loop moves on.
            const std::size_t end = line.find_first_of(" \t\r\"", at);
            const std::size_t stop = end == std::string_view::npos ? line.size() : end;
            tokens.push_back({std::string(line.substr(at, stop - at)), false});
            at = stop;
        }
    }
    return tokens;
}

// Reads decimal, or hexadecimal after 0x: "0x1F" gives 31 and "-5" gives -5. The 64-bit result has
// room for unsigned 32-bit values such as 0x80000000, which don't fit in an int.
std::int64_t numberOf(const Token& token)
{
    std::string_view text = token.text;
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars stops at the first character it can't use, so the end is compared as well: "12ab"
    // would otherwise pass as 12. A lone "0x" is empty after its prefix and is refused.
    if (token.quoted || text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw ScriptError("expected a number, found \"" + token.text + "\"");
    }
    return value;
}

int intOf(const Token& token)
{
    return static_cast<int>(numberOf(token));
}

// Insisting on quotes means that a forgotten text is reported, instead of the number after it
// being taken as the text.
std::u16string textOf(const Token& token)
{
    if (!token.quoted) {
        throw ScriptError("expected a quoted text, found " + token.text);
    }
    return platform::utf8ToWide(token.text);
}

// Statements are read by position through this check, so one with too few words becomes a script
// error and not a read past the end.
const Token& at(const std::vector<Token>& tokens, std::size_t index)
{
    if (index >= tokens.size()) {
        throw ScriptError("the statement ends too early");
    }
    return tokens[index];
}

void expectKeyword(const std::vector<Token>& tokens, std::size_t index, std::string_view word)
{
    if (at(tokens, index).quoted || at(tokens, index).text != word) {
        throw ScriptError("expected " + std::string(word) + ", found " + at(tokens, index).text);
    }
}

platform::qt::ControlKind controlKindOf(const std::string& word)
{
    if (word == "STATIC") return platform::qt::ControlKind::StaticText;
    if (word == "BUTTON") return platform::qt::ControlKind::PushButton;
    if (word == "LISTBOX") return platform::qt::ControlKind::ListBox;
    if (word == "EDIT") return platform::qt::ControlKind::EditBox;
    if (word == "ICON") return platform::qt::ControlKind::Icon;
    throw ScriptError("unknown control kind " + word);
}

// Each word gives the style bits that parseControls combines. An unknown word throws, so a
// misspelt style can't go unnoticed.
std::uint32_t styleOf(const std::string& word)
{
    if (word == "BORDER") return platform::qt::kStyleBorder;
    if (word == "VSCROLL") return platform::qt::kStyleVerticalScroll;
    if (word == "HSCROLL") return platform::qt::kStyleHorizontalScroll;
    if (word == "TABSTOP") return platform::qt::kStyleTabStop;
    if (word == "MULTILINE") return platform::qt::kStyleMultiLine;
    if (word == "READONLY") return platform::qt::kStyleReadOnly;
    if (word == "NOTIFY") return platform::qt::kStyleNotify;
    if (word == "ALWAYSSCROLL") return platform::qt::kStyleAlwaysShowScrollBar;
    if (word == "SORTED") return platform::qt::kStyleSorted;
    if (word == "EXTENDEDSEL") return platform::qt::kStyleExtendedSelection;
    throw ScriptError("unknown control style " + word);
}

// Reads the script's statements one line at a time; blocks nest until END.
class Parser {
public:
    // Keeps just a view of the script, so the text must outlive the parser.
    explicit Parser(std::string_view script) : script_(script) {}

    // Runs until the script ends. A later menu or dialog with a number already used replaces the
    // earlier one, while repeated ICON statements with the same number add to one list of files.
    Resources parse()
    {
        Resources resources;
        std::vector<Token> tokens;
        while (nextStatement(tokens)) {
            const std::string& word = tokens[0].text;
            if (word == "MENU") {
                platform::qt::MenuResource menu{intOf(at(tokens, 1)), {}};
                menu.popups = parseMenuItems();
                // menu.id may be read in the same statement because std::move is just a cast; the
                // menu's contents move when the assignment runs, after the index was looked up.
                resources.menus[menu.id] = std::move(menu);
            } else if (word == "DIALOG") {
                platform::qt::DialogTemplate dialog = parseDialogHeader(tokens);
                parseControls(dialog);
                resources.dialogs[dialog.id] = std::move(dialog);
            } else if (word == "STRINGTABLE") {
                parseStrings(resources.strings);
            } else if (word == "ICON") {
                auto& files = resources.iconFiles[intOf(at(tokens, 1))];
                for (std::size_t i = 2; i < tokens.size(); ++i) {
                    if (!tokens[i].quoted) {
                        throw ScriptError("expected a quoted file name, found " + tokens[i].text);
                    }
                    files.push_back(tokens[i].text);
                }
            } else {
                throw ScriptError("unknown statement " + word);
            }
        }
        return resources;
    }

    // Counts from 1 and stays at the last line read, which after an exception is the line where
    // reading stopped.
    int lineNumber() const { return lineNumber_; }

private:
    // Fetches the next line that has words, passing over blank lines and those starting with an
    // unquoted #. Passed lines are counted too, and the count goes up before the line is split, so
    // an error in the quotes reports its own line.
    bool nextStatement(std::vector<Token>& tokens)
    {
        while (position_ < script_.size()) {
            const std::size_t end = script_.find('\n', position_);
            const std::size_t stop = end == std::string_view::npos ? script_.size() : end;
            const std::string_view line = script_.substr(position_, stop - position_);
            // Steps over the newline. After a last line without one, the position lies one past
            // the end, which the loop test accepts as finished.
            position_ = stop + 1;
            ++lineNumber_;
            tokens = tokenize(line);
            if (!tokens.empty() && !(tokens[0].text.starts_with('#') && !tokens[0].quoted)) {
                return true;
            }
        }
        return false;
    }

    // Inside a block the end of the script is an error, while at the top level it is the normal
    // finish. The returned list has at least one token, which lets callers use tokens[0]
    // unchecked.
    std::vector<Token> nextInBlock()
    {
        std::vector<Token> tokens;
        if (!nextStatement(tokens)) {
            throw ScriptError("block without END");
        }
        return tokens;
    }

    static bool isEnd(const std::vector<Token>& tokens)
    {
        return !tokens[0].quoted && tokens[0].text == "END";
    }

    std::vector<platform::qt::MenuItem> parseMenuItems()
    {
        std::vector<platform::qt::MenuItem> items;
        for (auto tokens = nextInBlock(); !isEnd(tokens); tokens = nextInBlock()) {
            const std::string& word = tokens[0].text;
            if (word == "POPUP") {
                platform::qt::MenuItem popup{0, textOf(at(tokens, 1)), false, {}};
                // The nested call reads up to the popup's own END and consumes it, so this loop
                // goes on with the next entry at its own level. POPUP, ITEM, END, END thus gives
                // one popup holding one item.
                popup.items = parseMenuItems();
                items.push_back(std::move(popup));
            } else if (word == "ITEM") {
                items.push_back({intOf(at(tokens, 1)), textOf(at(tokens, 2)), false, {}});
            } else if (word == "SEPARATOR") {
                // Separators carry number 0 and no text, and popups also have number 0; just ITEM
                // takes a number from the script.
                items.push_back({0, u"", true, {}});
            } else {
                throw ScriptError("unknown menu statement " + word);
            }
        }
        return items;
    }

    // The header has fixed places: the number at 1, the style at 3, the font size and name at 5
    // and 6, and the title at 8, with keywords between them that are checked to catch a missing or
    // swapped part.
    static platform::qt::DialogTemplate parseDialogHeader(const std::vector<Token>& tokens)
    {
        platform::qt::DialogTemplate dialog;
        dialog.id = intOf(at(tokens, 1));
        expectKeyword(tokens, 2, "STYLE");
        // Taken from the 64-bit number and not through intOf, since a window style can use the top
        // bit of its 32.
        dialog.windowStyle = static_cast<std::uint32_t>(numberOf(at(tokens, 3)));
        expectKeyword(tokens, 4, "FONT");
        dialog.pointSize = intOf(at(tokens, 5));
        dialog.fontName = textOf(at(tokens, 6));
        expectKeyword(tokens, 7, "CAPTION");
        dialog.title = textOf(at(tokens, 8));
        return dialog;
    }

    void parseControls(platform::qt::DialogTemplate& dialog)
    {
        for (auto tokens = nextInBlock(); !isEnd(tokens); tokens = nextInBlock()) {
            platform::qt::ControlTemplate control;
            control.kind = controlKindOf(tokens[0].text);
            control.id = intOf(at(tokens, 1));
            control.text = textOf(at(tokens, 2));
            control.x = intOf(at(tokens, 3));
            control.y = intOf(at(tokens, 4));
            control.width = intOf(at(tokens, 5));
            control.height = intOf(at(tokens, 6));
            // The first seven words have fixed places and the rest are styles, in any order and
            // possibly none. BUTTON 5 "OK" 10 20 40 14 TABSTOP is a push button at 10, 20, 40 wide
            // and 14 high, with the tab stop bit added.
            for (std::size_t i = 7; i < tokens.size(); ++i) {
                control.styles |= styleOf(tokens[i].text);
            }
            dialog.controls.push_back(std::move(control));
        }
    }

    void parseStrings(std::map<int, std::u16string>& strings)
    {
        for (auto tokens = nextInBlock(); !isEnd(tokens); tokens = nextInBlock()) {
            // Tables share one map, so a number used again, even in a later STRINGTABLE, takes the
            // newer text.
            strings[intOf(tokens[0])] = textOf(at(tokens, 1));
        }
    }

    std::string_view script_;
    std::size_t position_ = 0;
    int lineNumber_ = 0;
};

}  // namespace

ResourceScriptResult parseResourceScript(std::string_view script)
{
    // Made outside the try block so that the handler can still ask it for the line number.
    Parser parser(script);
    try {
        return {parser.parse(), {}};
    } catch (const ScriptError& error) {
        return {std::nullopt, "line " + std::to_string(parser.lineNumber()) + ": " + error.what()};
    }
}

}  // namespace lumera::shell
