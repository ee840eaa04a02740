/*
 * Turns the command line and one environment value into a DemoOptions, and those options into work
 * on Qt's event loop. parseDemoOptions() only fills in fields and leaves complaints in the error
 * field for its caller; scheduleDemoActions() does the acting. Its callbacks look the windows up
 * through program() when they run, because a window may not exist yet or may be gone by then.
 * Selecting, taking the picture and exiting form a chain in which each step starts the next, while
 * the quit timer runs on its own and can cut the chain short.
 */
#include "viewer/shell/demoOptions.h"

#include "viewer/locale/languageChange.h"
#include "viewer/locale/languageTable.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "viewer/shell/shellWindows.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "platform/TextConversion.h"

#include <charconv>
#include <functional>
#include <cstdio>

namespace lumera::shell {

namespace {
// Leaves the event loop time to paint the window before the picture is taken.
constexpr int kScreenshotDelayMs = 300;
constexpr int kSelectPollMs = 200;
// With a poll every 200 ms, this allows 150 waits before the selection is given up.
constexpr int kSelectGiveUpMs = 30000;

// The list entry whose file is called name, or -1.
int entryNamed(platform::qt::Window& filesToView, const std::string& name)
{
    // The leading backslash makes the whole file name count: a.doc finds \My Documents\a.doc but
    // not \My Documents\ba.doc. Case matters, and the first match wins.
    const std::u16string suffix = u"\\" + platform::ansiToWide(name);
    for (int index = 0; index < filesToView.listBoxCount(kFileListBox); ++index) {
        std::u16string path;
        // The length is compared first, since for a shorter path the unsigned subtraction would
        // wrap and compare() would throw.
        if (filesToView.listBoxText(kFileListBox, index, path) && path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return index;
        }
    }
    return -1;
}

// Selects the entry as the user would, until its text shows (a load started before the
// conversion ended shows nothing); then runs then(). Gives up after a while and runs it anyway.
void selectWhenConverted(const std::string& name, std::function<void()> then, int waitedMs = 0)
{
    // Fetched anew at each poll, as the window may open or close between two of them.
    platform::qt::Window* filesToView = program().filesToViewWindow;
    if (filesToView != nullptr && !filesToView->controlText(kTextEditBox).empty()) {
        then();
        return;
    }
    if (waitedMs >= kSelectGiveUpMs) {
        std::fprintf(stderr, "Lumera: no text of %s to show\n", name.c_str());
        then();
        return;
    }
    if (filesToView != nullptr) {
        if (const int index = entryNamed(*filesToView, name); index >= 0) {
            filesToView->listBoxSelect(kFileListBox, index);
            // Takes the route of a click: the window's handler reads the selection and starts the
            // text display for that path. Sending it at each poll makes up for a load that came
            // before the conversion was done.
            filesToView->sendMessage({platform::qt::MessageKind::Command, kFileListBox, platform::qt::kListBoxSelectionChange});
        }
    }
    // The callback outlives this call, so it owns copies of the name and the continuation.
    // waitedMs adds up the intervals asked for, not the time measured.
    QTimer::singleShot(kSelectPollMs, [name, then = std::move(then), waitedMs] {
        selectWhenConverted(name, then, waitedMs + kSelectPollMs);
    });
}

void takeScreenshot(const std::string& path)
{
    if (platform::qt::Window* window = program().mainWindow) {
        // QPixmap::save() picks the picture format from the suffix of the path, such as .png.
        if (!window->widget()->grab().save(QString::fromStdString(path))) {
            std::fprintf(stderr, "Lumera: cannot write the screenshot %s\n", path.c_str());
        }
    }
}

std::optional<int> millisecondsOf(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: 300ms stops at the m and is refused, as are -5, +5, an
    // empty text and a value too large for int.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

void exitNow()
{
    if (platform::qt::Window* window = program().mainWindow) {
        exitProgram(*window);
    }
}
}  // namespace

DemoOptions parseDemoOptions(const std::vector<std::string>& arguments, const char* quitAfterVariable)
{
    DemoOptions options;
    // A variable that is set but empty counts as not set. It is read before the arguments, so a
    // --quit-after replaces its value.
    if (quitAfterVariable != nullptr && *quitAfterVariable != '\0') {
        options.quitAfterMs = millisecondsOf(quitAfterVariable);
        if (!options.quitAfterMs) {
            options.error = "LUMERA_QUIT_AFTER_MS must be a number of milliseconds";
        }
    }
    // Starts at 1 because the first argument is the program's own name.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const bool hasValue = i + 1 < arguments.size();
        if (arguments[i] == "--quit-after" && hasValue) {
            // Stepping i here uses up the value, so it is not read again as an option: --select
            // --help looks for a file named --help.
            options.quitAfterMs = millisecondsOf(arguments[++i]);
            if (!options.quitAfterMs) {
                options.error = "--quit-after needs a number of milliseconds";
            }
        } else if (arguments[i] == "--screenshot" && hasValue) {
            options.screenshotPath = arguments[++i];
        } else if (arguments[i] == "--select" && hasValue) {
            options.selectName = arguments[++i];
        } else if (arguments[i] == "--language" && hasValue) {
            options.languageCode = arguments[++i];
            if (locale::findLanguage(options.languageCode) == nullptr) {
                options.error = "--language needs a language code, such as fre";
            }
        } else if (arguments[i] == "--language-dialog") {
            options.showLanguageDialog = true;
        } else if (arguments[i] == "--help" || arguments[i] == "-h") {
            options.showUsage = true;
        }
    }
    return options;
}

std::string usageText(const std::string& program)
{
    // Keep this in step with the branches of parseDemoOptions(), which do not draw on it.
    return "Usage: " + program + " [--quit-after MS] [--select NAME] [--screenshot PATH]\n"
           "       [--language CODE] [--language-dialog] [Qt options]\n"
           "Lumera lists the documents of its device, turns each into text with flatdoc and shows\n"
           "the text; it runs in the background with an icon in the system tray.\n"
           "\n"
           "  --quit-after MS    exit after MS milliseconds (also $LUMERA_QUIT_AFTER_MS)\n"
           "  --select NAME      select the listed document NAME once its text is there\n"
           "  --screenshot PATH  save a picture of the window as PATH (PNG), then exit; with\n"
           "                     --select, once the document's text shows\n"
           "  --language CODE    start in the language with that code (such as fre)\n"
           "  --language-dialog  open the language dialog at start\n"
           "  -h, --help         print this text and exit\n"
           "\n"
           "Other arguments are ignored; Qt's own options (-platform, -display, ...) reach Qt.\n"
           "The device is $LUMERA_DEVICE_ROOT, or else the nearest folder above the program that\n"
           "holds \"Program Files\". Debug output is off; QT_LOGGING_RULES=\"lumera.debug=true\"\n"
           "turns it on.\n";
}

void scheduleDemoActions(const DemoOptions& options)
{
    if (!options.languageCode.empty()) {
        const std::string code = options.languageCode;
        QTimer::singleShot(0, [code] {
            // The row is used without a check for null, so the code must be one that
            // findLanguage() knows; parseDemoOptions() sets the error field for others.
            const locale::LanguageRow* row = locale::findLanguage(code);
            if (platform::qt::Window* window = program().mainWindow) {
                locale::changeLanguage(program().language->localeHost(), *window, row->code,
                                       platform::ansiToWide(row->displayName), true);
            }
        });
    }
    if (options.showLanguageDialog) {
        QTimer::singleShot(0, [] {
            if (platform::qt::Window* window = program().mainWindow) {
                window->chooseMenuCommand(kLanguageCommand);
            }
        });
    }
    const std::string screenshot = options.screenshotPath;
    // Without a path this does nothing, so --select alone leaves the program running with the
    // document shown.
    const auto screenshotThenExit = [screenshot] {
        if (!screenshot.empty()) {
            QTimer::singleShot(kScreenshotDelayMs, [screenshot] {
                takeScreenshot(screenshot);
                exitNow();
            });
        }
    };
    if (!options.selectName.empty()) {
        selectWhenConverted(options.selectName, screenshotThenExit);
    } else {
        screenshotThenExit();
    }
    // Tests whether a value is there, not whether it is above zero: --quit-after 0 exits as soon
    // as the event loop runs.
    if (options.quitAfterMs) {
        QTimer::singleShot(*options.quitAfterMs, [] { exitNow(); });
    }
}

}  // namespace lumera::shell
