/*
 * Parses the compiled-in resource script once and answers lookups by number from the resulting
 * maps. The lookups share programResources(), so the first of them pays for the parsing. If the
 * script can't be parsed, the reason goes to the debug output and the maps stay empty, so that
 * lookups find nothing.
 */
#include "viewer/shell/programResources.h"

#include "platform/DebugOutput.h"

#include <string>

#include <QFile>
#include <QString>

extern const char kLumeraResourceScript[];
extern const char kLumeraLanguageMenuScript[];

namespace lumera::shell {

namespace {
constexpr char kIconFolder[] = ":/lumera/icons/";
}  // namespace

const Resources& programResources()
{
    // A local static is initialised once, even when several threads arrive together. The newline
    // between the two scripts keeps the last line of one from running into the first line of the
    // other.
    static const Resources resources = [] {
        // The menus of the other languages follow the script that the build compiles in.
        const std::string script = std::string(kLumeraResourceScript) + "\n" + kLumeraLanguageMenuScript;
        ResourceScriptResult result = parseResourceScript(script);
        if (!result.resources) {
            platform::writeDebugLine("resource script: " + result.error);
            return Resources();
        }
        return std::move(*result.resources);
    }();
    return resources;
}

const platform::qt::DialogTemplate* findDialogResource(int number)
{
    const auto& dialogs = programResources().dialogs;
    const auto found = dialogs.find(number);
    // The result points into the static map, which isn't changed after parsing, so it stays valid
    // while the program runs and must not be deleted.
    return found == dialogs.end() ? nullptr : &found->second;
}

const platform::qt::MenuResource* findMenuResource(int number)
{
    const auto& menus = programResources().menus;
    const auto found = menus.find(number);
    return found == menus.end() ? nullptr : &found->second;
}

QIcon loadIconResource(int number)
{
    QIcon icon;
    const auto found = programResources().iconFiles.find(number);
    if (found == programResources().iconFiles.end()) {
        return icon;
    }
    for (const std::string& file : found->second) {
        const QString path = QString(kIconFolder) + QString::fromStdString(file);
        // Files missing from the Qt resources and SVG files are left out: a list of "a.png" and
        // "b.svg" adds just the first. If none is left, the icon is empty, as for an unknown
        // number.
        if (QFile::exists(path) && !path.endsWith(QStringLiteral(".svg"))) {
            icon.addFile(path);
        }
    }
    return icon;
}

std::optional<std::u16string> ResourceStringTable::loadString(int number) const
{
    const auto& strings = programResources().strings;
    const auto found = strings.find(number);
    // nullopt marks a missing number, which keeps it apart from a string whose text is empty.
    if (found == strings.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace lumera::shell
