/*
 * Switches the running program to another language. A change first locates the language's
 * translation file, then switches the menu bar, records the language in the shared LanguageState
 * and runs the file's lines through a ProgramTarget, which passes them to the menu, the controls
 * and the message strings. The user's choice and the start language meet in makeCurrent; they
 * differ in that the first reports a missing file and is remembered, while the second moves on
 * silently to the next candidate.
 */
#include "viewer/locale/languageChange.h"

#include "platform/Files.h"
#include "viewer/locale/UiStrings.h"
#include "viewer/locale/desktopLanguage.h"
#include "viewer/locale/languageTable.h"
#include "viewer/locale/translationFile.h"

#include "platform/DeviceRoot.h"
#include "platform/TextConversion.h"
#include "unicode/asciiCase.h"

namespace lumera::locale {

namespace {
constexpr char kTranslationFolder[] = "emn";
constexpr char kTranslationInfix[] = ".emn.";

// Opens the file just to see whether it can be read; the handle is dropped at once. Without a file
// service no file counts as found.
bool opensForReading(LocaleHost& host, const std::string& ansiPath)
{
    platform::Files* files = host.files();
    return files != nullptr && files->openTextFile(ansiPath, platform::TextFileMode::read) != nullptr;
}

// The install folder, or the product name in its place (a relative path) when it is empty.
// Narrowed with the code page's own conversion, so that a folder in any script keeps its name.
std::string baseFolder(LocaleHost& host)
{
    const std::u16string folder = host.installFolder();
    return folder.empty() ? uiStrings().narrowProductName() : platform::wideToAnsi(folder);
}

// Where the texts of a translation file go in the running program.
class ProgramTarget final : public TranslationTarget {
public:
    explicit ProgramTarget(LocaleHost& host) : host_(host) {}

    void setMenuTitle(const std::u16string& text) override
    {
        // There is no menu object until switchMenuBar has made a bar; before that the title is
        // dropped.
        if (const auto& menu = languageState().translationMenu) {
            menu->setFirstEntryText(text);
        }
    }
    void setControlText(int number, const std::u16string& text) override
    {
        host_.setControlText(number, text);
    }
    void replaceString(int number, const std::u16string& text) override
    {
        uiStrings().replace(number, text);
    }

private:
    LocaleHost& host_;
};

// The last steps of a language change, once its file is found.
bool makeCurrent(LocaleHost& host, std::string_view code, const std::u16string& displayName,
                 const std::string& path)
{
    // The bar comes first because the file's menu title goes to the bar held in the state; applied
    // earlier, it would land on the old one. The result is ignored: a bar that stays as it is does
    // not stop the change.
    switchMenuBar(host, code);
    LanguageState& state = languageState();
    state.currentLanguageName = displayName;
    // applyTranslationFile takes its path from the state, so this must be set before the call
    // below.
    state.activeTranslationPath = path;
    state.currentLanguageCode = platform::ansiToWide(code);
    return applyTranslationFile(host);
}
}  // namespace

bool switchMenuBar(LocaleHost& host, std::string_view code)
{
    LanguageState& state = languageState();
    // English is tested first because menuIdForCode would give 53000 for it instead of 107. For
    // "deu", row 42, the target is 54200.
    const int target = unicode::equalAsciiIgnoringCase(code, kEnglishCodeText) ? kEnglishMenuResource
                                                                  : menuIdForCode(code);
    if (target == 0 || target == state.currentMenuId) {
        return false;
    }
    // The state changes only after the new bar exists, so a failed creation leaves the old menu
    // and its number together.
    std::shared_ptr<TranslationMenu> menu = host.createMenuBar(target);
    if (menu == nullptr) {
        return false;
    }
    state.translationMenu = std::move(menu);
    state.currentMenuId = target;
    return true;
}

std::optional<std::string> locateTranslationFile(LocaleHost& host, std::string_view code)
{
    const std::string& product = uiStrings().narrowProductName();
    const std::string fileName = product + kTranslationInfix + std::string(code);
    // The install folder is tried first. For "fre" the candidate ends in "\emn\", the product name
    // and ".emn.fre"; the code goes into the name exactly as the caller spells it.
    const std::string candidates[] = {
        baseFolder(host) + "\\" + kTranslationFolder + "\\" + fileName,
        platform::wideToAnsi(platform::programFilesFolder()) + "\\" + product + "\\" +
            kTranslationFolder + "\\" + fileName,
    };
    for (const std::string& candidate : candidates) {
        if (opensForReading(host, candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool changeLanguage(LocaleHost& host, platform::qt::Window& owner, std::string_view code,
                    const std::u16string& displayName, bool apply)
{
    // The search comes before any change, so a missing file leaves the menu and the state
    // untouched.
    const std::optional<std::string> path = locateTranslationFile(host, code);
    if (!path) {
        host.showMessage(owner, uiStrings().text(kFileNotAvailableString),
                         uiStrings().text(kInformationCaptionString));
        host.repaint(owner);
        return false;
    }
    // Without `apply` the call is a test for the file: true means it was found, and the language
    // stays as it was.
    if (!apply) {
        return true;
    }
    return makeCurrent(host, code, displayName, *path);
}

bool chooseLanguage(LocaleHost& host, platform::qt::Window& owner, std::string_view code,
                    const std::u16string& displayName)
{
    // Remembering waits for success, so a choice whose file was not found does not replace the one
    // remembered before.
    if (!changeLanguage(host, owner, code, displayName, true)) {
        return false;
    }
    host.rememberLanguage(code);
    return true;
}

void applyStartLanguage(LocaleHost& host, const std::vector<std::string>& desktopLanguages)
{
    // Candidates in order of preference: the remembered code, then the desktop's languages that
    // have a row.
    std::vector<std::string> wanted;
    if (std::string remembered = host.rememberedLanguage(); !remembered.empty()) {
        wanted.push_back(std::move(remembered));
    }
    for (const std::string& localeName : desktopLanguages) {
        if (const auto code = languageCodeForLocale(localeName)) {
            wanted.emplace_back(*code);
        }
    }
    for (const std::string& code : wanted) {
        const LanguageRow* row = findLanguage(code);
        if (row == nullptr) {
            continue;  // a remembered code that no row has any more
        }
        // English ends the search even though no file is looked for: with "eng" before "fre" the
        // program stays English and French is not tried.
        if (row->code == kEnglishCodeText) {
            return;  // the start is in English already
        }
        // The row's own spelling is used, so a remembered "FRE" still looks for a name ending in
        // "fre". A language without a file gives way to the next candidate.
        if (const std::optional<std::string> path = locateTranslationFile(host, row->code)) {
            makeCurrent(host, row->code, platform::ansiToWide(row->displayName), *path);
            return;
        }
    }
}

bool applyTranslationFile(LocaleHost& host)
{
    const std::string& path = languageState().activeTranslationPath;
    platform::Files* files = host.files();
    if (path.empty() || files == nullptr) {
        return false;
    }
    // The file is opened anew on each call, so the texts can be applied again at a later time.
    std::unique_ptr<platform::TextFile> file = files->openTextFile(path, platform::TextFileMode::read);
    if (file == nullptr) {
        return false;
    }
    ProgramTarget target(host);
    applyTranslationLines(*file, target);
    // Repainting comes last, when the new texts are in place.
    host.repaintMainWindow();
    return true;
}

}  // namespace lumera::locale
