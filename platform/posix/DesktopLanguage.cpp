/*
 * Builds a list of the user's preferred languages from locale variables, most wanted first. The
 * message locale is settled first, since it decides whether the LANGUAGE list counts at all. The
 * lookup is passed in as a function, and desktopLanguages supplies the process environment.
 */
#include "platform/DesktopLanguage.h"

#include <cstdlib>
#include <string_view>

namespace lumera::platform {

namespace {
bool isPlainLocale(std::string_view name)
{
    // Encoding and modifier are cut off first, so "C.UTF-8" counts as "C".
    const std::string_view language = name.substr(0, name.find_first_of(".@"));
    return language == "C" || language == "POSIX";
}
}  // namespace

std::vector<std::string> desktopLanguagesFrom(const std::function<const char*(const char*)>& variable)
{
    std::string messages;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = variable(name);
        // An empty variable counts as unset, and the next one is tried.
        if (value != nullptr && *value != '\0') {
            messages = value;
            break;
        }
    }
    std::vector<std::string> languages;
    if (messages.empty() || isPlainLocale(messages)) {
        return languages;
    }
    if (const char* list = variable("LANGUAGE")) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            // Empty entries are dropped: "de::fr" gives "de" and "fr".
            if (!entry.empty()) {
                languages.emplace_back(entry);
            }
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    // The message locale comes last, as the fallback after the LANGUAGE entries.
    languages.push_back(messages);
    return languages;
}

std::vector<std::string> desktopLanguages()
{
    return desktopLanguagesFrom([](const char* name) { return std::getenv(name); });
}

}  // namespace lumera::platform
