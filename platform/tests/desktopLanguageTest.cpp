/*
 * Runs a table of environments through desktopLanguagesFrom and compares the ordered list of
 * languages that comes back. The variables of a case sit in a map behind a small lookup function,
 * so the real process environment is neither read nor changed. The cases fix which locale variable
 * wins and when LANGUAGE counts.
 */
#include "platform/DesktopLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace lumera::platform {
namespace {

TEST(DesktopLanguages, ReadAsGettextReadsThem)
{
    using Environment = std::map<std::string, std::string>;
    const struct {
        const char* name;
        Environment environment;
        std::vector<std::string> languages;
    } cases[] = {
        {"LANG alone", {{"LANG", "fr_FR.UTF-8"}}, {"fr_FR.UTF-8"}},
        {"LC_ALL over LC_MESSAGES over LANG",
         {{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "fr_FR"}}, {"de_DE.UTF-8"}},
        {"LC_MESSAGES over LANG", {{"LC_MESSAGES", "es_ES"}, {"LANG", "fr_FR"}}, {"es_ES"}},
        {"an empty value counts as unset", {{"LC_ALL", ""}, {"LANG", "fr_FR"}}, {"fr_FR"}},
        {"LANGUAGE first, its list in order, empty entries dropped",
         {{"LANGUAGE", "pt_BR::de"}, {"LANG", "fr_FR.UTF-8"}}, {"pt_BR", "de", "fr_FR.UTF-8"}},
        {"LANGUAGE counts for nothing in the C locale", {{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, {}},
        {"nor without any locale", {{"LANGUAGE", "de"}}, {}},
        {"POSIX", {{"LC_ALL", "POSIX"}}, {}},
        {"nothing set", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An unset variable gives null, as getenv does, while an empty one gives an empty string;
        // the LC_ALL case relies on that difference. The returned pointers stay valid because the
        // map outlives the call.
        const auto variable = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(desktopLanguagesFrom(variable), c.languages);
    }
}

}  // namespace
}  // namespace lumera::platform
