// Lumera: reads the text of the documents on a device, from the notification tray.
#include "viewer/shell/demoOptions.h"
#include "viewer/shell/mainRoutine.h"
#include "viewer/shell/programLocaleHost.h"
#include "viewer/shell/pipelineWiring.h"
#include "viewer/shell/programResources.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"

#include "platform/ChangeNotifications.h"
#include "platform/DeviceRoot.h"
#include "platform/Files.h"
#include "platform/ProcessExit.h"
#include "platform/Processes.h"
#include "platform/Threads.h"
#include "platform/qt/Window.h"
#include "platform/qt/applicationIdentity.h"
#include "platform/qt/debugCategory.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    using namespace lumera;
    const shell::DemoOptions options = shell::parseDemoOptions(
        std::vector<std::string>(argv, argv + argc), std::getenv("LUMERA_QUIT_AFTER_MS"));
    // Usage and option errors are settled before QApplication is built, so they can be printed
    // without a desktop session. Asked-for usage goes to stdout with success, an error to stderr
    // with failure.
    if (options.showUsage) {
        const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "Lumera";
        std::fputs(shell::usageText(program).c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "Lumera: %s\n", options.error.c_str());
        return EXIT_FAILURE;
    }
    // Without a device root the program cannot start: the file, process and change services below
    // are all built on it.
    platform::DeviceRootSearch search = platform::findDeviceRootOfRunningProgram();
    if (!search.root) {
        std::fprintf(stderr, "%s\n", search.failureMessage.c_str());
        return EXIT_FAILURE;
    }
    QApplication application(argc, argv);
    platform::qt::identifyApplication(shell::kApplicationName, shell::kApplicationVersion);
    platform::qt::routeDebugOutputToCategory();
    shell::Program state;
    // The shell's free functions reach their state through program(), so this state has to be
    // current before they run.
    const shell::CurrentProgram current(state);
    // Must come before the services, which dereference state.deviceRoot; search.root is not used
    // after this move.
    state.deviceRoot = std::move(search.root);
    state.files = platform::createHostFiles(*state.deviceRoot);
    state.clock = &platform::systemClock();
    state.processLauncher = platform::createHostProcessLauncher(*state.deviceRoot);
    state.threadStarter = platform::createHostThreadStarter();
    state.changeNotifications = platform::createHostChangeNotifications(*state.deviceRoot);
    state.watchedFiles = std::make_unique<shell::PipelineWiring>(state);
    state.language = std::make_unique<shell::ProgramLocale>(state);
    // The resolver ignores its second argument and picks the icon by resource number alone.
    platform::qt::setIconResolver([](int resource, int) { return shell::loadIconResource(resource); });
    application.setWindowIcon(shell::loadIconResource(shell::kProgramIcon));

    // Has to precede the main routine, which comes back only when the message loop has ended or
    // start-up has stopped early.
    shell::scheduleDemoActions(options);
    // However the message loop ends, the background threads may be busy: end without running
    // the static destructors under them.
    shell::ProgramStartup startup(state);
    // The main routine's result becomes the exit code, also when it stopped before the message
    // loop.
    platform::endProcessNow(shell::runMainRoutine(startup, platform::qt::ShowCommand::Normal));
}
