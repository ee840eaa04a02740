// The data folder and the install folder.
#include "viewer/shell/startupSteps.h"

#include "viewer/locale/UiStrings.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"

#include "platform/TextConversion.h"

#include <algorithm>

namespace lumera::shell {

namespace {
constexpr char16_t kExecutableSuffix[] = u".exe";

// Answers false while the program state has no file access yet. The comparison gets the ANSI form
// of the candidate path.
bool isRunningCopy(const std::u16string& candidate)
{
    Program& state = program();
    return state.files != nullptr && platform::isRunningCopy(*state.files, platform::wideToAnsi(candidate));
}

// Sets both forms of the folder together, so the narrow one is derived from the wide one; an empty
// string clears the folder.
void setInstallFolder(std::u16string folder)
{
    Program& state = program();
    state.installFolder = std::move(folder);
    state.narrowInstallFolder = platform::narrowLowBytes(state.installFolder);
}

std::vector<std::u16string> storageCardTable()
{
    std::vector<std::u16string> table;
    const Program& state = program();
    if (!state.deviceRoot) {
        return table;
    }
    for (std::u16string name : platform::listStorageCards(*state.deviceRoot, kMaxStorageCards)) {
        // An empty name ends the table instead of being skipped, so names listed after it are not
        // searched.
        if (name.empty() || table.size() == kMaxStorageCards) {
            break;
        }
        name.resize(std::min<std::size_t>(name.size(), kMaxStorageCardNameCharacters));
        table.push_back(std::move(name));
    }
    return table;
}
}  // namespace

// Cuts the path at its last backslash: `\Apps\Lumera.exe` gives `\Apps`, and `\Lumera.exe` gives
// an empty folder. A path without a backslash is kept whole.
std::u16string dataFolderOf(std::u16string_view programPath)
{
    std::string ansi = platform::wideToAnsi(programPath);
    const std::size_t lastBackslash = ansi.rfind('\\');
    if (lastBackslash != std::string::npos) {
        ansi.resize(lastBackslash);
    }
    return platform::ansiPathToWide(ansi);
}

void computeDataFolder()
{
    Program& state = program();
    std::u16string programPath;
    if (state.deviceRoot) {
        programPath = platform::runningProgramDevicePath(*state.deviceRoot).value_or(u"");
    }
    state.dataFolder = dataFolderOf(programPath);
}

// Needs the product name loaded first, because it serves as both folder and file name. The folder
// on the device itself is tried before the cards.
void findInstallFolder()
{
    const std::u16string programFiles = platform::programFilesFolder();
    const std::u16string& name = locale::uiStrings().text(locale::kProductNameString);
    setInstallFolder(programFiles + u"\\" + name);
    if (isRunningCopy(programFiles + u"\\" + name + u"\\" + name + kExecutableSuffix)) {
        return;
    }
    setInstallFolder(u"");
    Program& state = program();
    state.storageCards = storageCardTable();
    for (const std::u16string& card : state.storageCards) {
        // No separator is put before programFiles, so it has to begin with a backslash: `Card` and
        // `\Programs` give `\Card\Programs\` plus the name.
        const std::u16string folder = u"\\" + card + programFiles + u"\\" + name;
        if (isRunningCopy(folder + u"\\" + name + kExecutableSuffix)) {
            setInstallFolder(folder);
            return;
        }
    }
}

}  // namespace lumera::shell
