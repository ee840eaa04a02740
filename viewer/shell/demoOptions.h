#pragma once
// Options of the program for demonstrations, benchmarks and documentation: quit after a while,
// switch to a language or open the language dialog, select a converted document, take a
// screenshot of the first window and quit.
// Like the device's program, Lumera otherwise ignores its command line: other arguments (Qt's own
// options among them, which Qt takes) are passed over.

#include <optional>
#include <string>
#include <vector>

namespace lumera::shell {

struct DemoOptions {
    std::optional<int> quitAfterMs;  // --quit-after MS, or $LUMERA_QUIT_AFTER_MS
    std::string screenshotPath;      // --screenshot PATH
    std::string selectName;          // --select NAME: selects the listed file of that name once
                                     // it is converted (a screenshot waits for its text)
    std::string languageCode;        // --language CODE: chosen at start as the language dialog would
    bool showLanguageDialog = false; // --language-dialog: opens it at start
    bool showUsage = false;          // --help or -h
    std::string error;               // set when an option's value is not understood
};

// The text that --help prints; `program` is the name the program was started with.
std::string usageText(const std::string& program);

DemoOptions parseDemoOptions(const std::vector<std::string>& arguments, const char* quitAfterVariable);

// Schedules the options' actions for when the message loop runs.
void scheduleDemoActions(const DemoOptions& options);

}  // namespace lumera::shell
