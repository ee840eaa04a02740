#pragma once
// Translation files: one line per text, "name=KIND;name=NUMBER;name="TEXT"" and a line feed,
// in the device's ANSI code page. Reading applies each line to the menu bar, the controls of
// the program's windows and the message strings.

#include <optional>
#include <string>
#include <string_view>

namespace lumera::platform {
class TextFile;
}

namespace lumera::locale {

// A line holds at most this many bytes with its line feed; a menu or control text at most this
// many UTF-16 units.
inline constexpr std::size_t kTranslationLineBytes = 259;
inline constexpr std::size_t kTranslatedTextUnits = 259;

inline constexpr std::string_view kMenuItemKind = "MENUITEM";
inline constexpr std::string_view kStringTableKind = "STRINGTABLE";
inline constexpr std::string_view kControlKind = "DIALOG";

// One line, cut into fields.
struct TranslationLine {
    enum class Effect { Stop, Skip, MenuTitle, Control };
    Effect effect = Effect::Skip;
    int number = 0;                   // the control number (Control)
    std::optional<int> stringNumber;  // a translatable string that the line also replaces
    std::string text;                 // unquoted, still in the ANSI code page
};

TranslationLine parseTranslationLine(std::string_view line);

// The line that gives `text` to a control, a string or the menu bar.
std::string translationLineOf(std::string_view kind, int number, std::string_view text);

// Where the texts of a translation file go.
class TranslationTarget {
public:
    virtual ~TranslationTarget() = default;
    virtual void setMenuTitle(const std::u16string& text) = 0;
    virtual void setControlText(int number, const std::u16string& text) = 0;
    virtual void replaceString(int number, const std::u16string& text) = 0;
};

// Applies the file's lines up to its end or its stop line. Lines longer than the limit are
// refused whole.
void applyTranslationLines(platform::TextFile& file, TranslationTarget& target);

}  // namespace lumera::locale
