// The checks that the build makes over the language files: a file that breaks a rule stops the
// build with a line naming the file and the fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path kSources = LUMERA_LANGUAGE_SOURCES_DIR;
const fs::path kHelpTemplate = LUMERA_HELP_TEMPLATE;

// The status stays -1 unless the generator ended by itself, so a run killed by a signal matches
// neither the 0 nor the 1 that the tests expect.
struct Outcome {
    int status = -1;
    std::string output;  // standard output and standard error
};

// Runs the generator on eng.txt and one French file of the given lines; `frenchFile` receives
// the French translation file it made.
Outcome makeFilesWithFrench(const std::string& french, const std::string& description = {},
                            std::string* frenchFile = nullptr)
{
    // The process id keeps two test programs running at once out of each other's folder. Calls
    // within one process share the name, so the folder is emptied before use as well as removed at
    // the end.
    const fs::path scratch = fs::temp_directory_path() / ("lumera-languages-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "texts");
    fs::copy_file(kSources / "eng.txt", scratch / "texts" / "eng.txt");
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // fre.txt before the generator reads it.
    std::ofstream(scratch / "texts" / "fre.txt") << french;
    const fs::path log = scratch / "log";
    // The paths are quoted against blanks. The description is added as a last argument only when
    // there is one, so an empty setting reaches the generator as no argument at all. "2>&1" has to
    // follow the redirection to the log, or standard error would not land there.
    const std::string command = std::string("\"") + MAKE_LANGUAGE_FILES + "\" \"" + (scratch / "texts").string() +
                                "\" \"" + kHelpTemplate.string() + "\" Lumera \"" + (scratch / "out").string() +
                                "\" \"" + (scratch / "menus.cpp").string() + "\"" +
                                (description.empty() ? "" : " \"" + description + "\"") + " > \"" + log.string() +
                                "\" 2>&1";
    Outcome outcome;
    const int result = std::system(command.c_str());
    outcome.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    outcome.output = text.str();
    // This has to come before the scratch folder is removed. If the generator made no French file,
    // the caller receives an empty string.
    if (frenchFile != nullptr) {
        std::ifstream made(scratch / "out" / "emn" / "Lumera.emn.fre");
        std::ostringstream content;
        content << made.rdbuf();
        *frenchFile = content.str();
    }
    fs::remove_all(scratch);
    return outcome;
}

// The literal is split after \xA7 because a hex escape takes every hex digit that follows, and the
// "a" of "ais" is one. The header puts the menu and dialog groups under a heading but not the
// string group, which one of the failing cases below relies on.
const std::string kHeader = "language.name = Fran\xC3\xA7" "ais\nlanguage.status = partial\n"
                            "language.reviewed = menu\nlanguage.bestEffort = dialog\n";
// A whole menu of six texts with the distinct keys a, e, l, p, m and q, so that a case built on it
// fails for its own fault and not for a missing or doubled menu text.
const std::string kMenu = "menu.help = &Aide\nmenu.onlineHelp = Aide &en ligne\nmenu.language = &Langue\n"
                          "menu.about = \xC3\x80 &propos\nmenu.hide = &Masquer\nmenu.exit = &Quitter\n";

TEST(LanguageFilesCheck, AFileThatBreaksARuleStopsTheBuild)
{
    // Each file holds one fault, and the message is a part of the line expected for it. The
    // dialog.clear case shows that the popup title counts in two places: its key a must differ
    // from the other menu items and also from the buttons of the window.
    const struct {
        const char* name;
        std::string file;
        const char* message;
    } cases[] = {
        {"part of a menu", kHeader + "menu.help = &Aide\n", "gives 1 of the 6 menu texts"},
        {"two items of the menu with one key",
         kHeader + "menu.help = &Aide\nmenu.onlineHelp = &Aide en ligne\nmenu.language = &Langue\n"
                   "menu.about = \xC3\x80 &propos\nmenu.hide = &Masquer\nmenu.exit = &Quitter\n",
         "menu.onlineHelp and menu.help have the same access key a in the Help menu"},
        {"a button with the popup title's key",
         kHeader + kMenu + "dialog.clear = &Annuler\n",
         "dialog.clear and menu.help have the same access key a in the Files-to-View window"},
        {"an item without a key", kHeader + "menu.help = Aide\nmenu.onlineHelp = Aide &en ligne\n"
                                            "menu.language = &Langue\nmenu.about = \xC3\x80 &propos\n"
                                            "menu.hide = &Masquer\nmenu.exit = &Quitter\n",
         "menu.help marks no access key"},
        {"texts in a file said to be English", "language.status = english\ndialog.ok = &OK\n",
         "language.status is \"english\""},
        {"a status that is none of the three", "language.status = done\ndialog.ok = &OK\n",
         "language.status is \"done\""},
        {"a group neither reviewed nor best effort", kHeader + kMenu + "string.118 = Erreur\n",
         "gives string texts, but neither"},
        {"a key English does not have", kHeader + "dialog.cancel = Annuler\n", "unknown key dialog.cancel"},
        {"a ';' in an interface text", kHeader + "dialog.selectLanguage = Langue;\n", "holds ';' or '='"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = makeFilesWithFrench(c.file);
        // Exactly 1 is asked for, so a crash (-1) or a generator that the shell can't find does
        // not pass for a refused file.
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.output.find("fre.txt"), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
}

TEST(LanguageFilesCheck, TheBuildPrintsHowMuchOfEachLanguageIsTranslated)
{
    // Six menu texts and dialog.ok make the 7 that the pattern below looks for.
    const Outcome outcome = makeFilesWithFrench(kHeader + kMenu + "dialog.ok = &OK\n");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // The interface texts counted against English's, whatever their number.
    EXPECT_TRUE(std::regex_search(outcome.output,
                                  std::regex("\n  fre +partial +7/[0-9]+ +0/[0-9]+  Fran\xC3\xA7" "ais\n")))
        << outcome.output;
    // There is no German file in the scratch folder, so the row is reported as English with
    // nothing translated and no own name after the last two blanks.
    EXPECT_TRUE(std::regex_search(outcome.output, std::regex("\n  deu +english +0/[0-9]+ +0/[0-9]+  \n")));
    // English is the whole one and French the partial one; with the other 141 they make up the 143
    // rows of the language table.
    EXPECT_NE(outcome.output.find("1 whole, 1 partial, 141 in English"), std::string::npos);
}

// The maker's own description is never replaced by a translation of the default one.
TEST(LanguageFilesCheck, TheDescriptionIsTranslatedOnlyWhileTheBuildKeepsTheEnglishOne)
{
    const std::string french = "language.status = partial\nlanguage.reviewed = about\n"
                               "language.bestEffort = none\nabout.description = Affiche le texte\n";
    // No setting and the default text spelled out both count as keeping the English description,
    // while any other wording does not. The first pair names its type so that the bare braces
    // after it can be read as pairs too.
    for (const auto& [setting, translated] :
         {std::pair<std::string, bool>{"", true},
          {"Shows the text of the documents on your device", true},
          {"Reads every document of the office", false}}) {
        SCOPED_TRACE(setting);
        std::string made;
        const Outcome outcome = makeFilesWithFrench(french, setting, &made);
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_EQ(made.find("Property=20008;Text=\"Affiche le texte\"") != std::string::npos, translated)
            << made;
        // With the maker's own description the line for 20008 is left out altogether, rather than
        // written with an English text.
        EXPECT_EQ(made.find("Property=20008;") != std::string::npos, translated) << made;
    }
}

}  // namespace
