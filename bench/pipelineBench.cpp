// Figures of Lumera's pipeline, in the real windows (offscreen) on the real clock, on a
// temporary device with flatdoc installed:
//   - time from saving a small document and writing its request file to the entry in the list,
//     and to the document's text in the edit box once the entry is selected;
//   - CPU of the idle program with 1000 listed (already converted) files, in % of one core;
//   - resident memory with a full list (1024 entries);
//   - one refill of the list box with 1024 entries.
// Usage: lumera-pipeline-bench [--idle-seconds N] [--runs N]
#include "Pipeline.h"
#include "UiStrings.h"
#include "cacheNames.h"
#include "languageState.h"
#include "pipelineHooks.h"
#include "pipelineWiring.h"
#include "programResources.h"
#include "programState.h"
#include "shellConstants.h"
#include "shellWindows.h"

#include "ChangeNotifications.h"
#include "Processes.h"
#include "TemporaryDevice.h"
#include "TextConversion.h"
#include "Threads.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace lumera;

constexpr char16_t kDataFolder[] = u"\\Program Files\\Lumera";
constexpr int kMaxRuns = 50;

std::string requestedName(int run)
{
    return "request-" + std::to_string(run) + ".html";
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

template <typename Done>
bool runUntil(Done done, qint64 limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

class Bench {
public:
    Bench()
    {
        const fs::path converter = device.host() / "Program Files" / "Lumera" / "flatdoc.exe";
        fs::create_directories(converter.parent_path());
        fs::copy_file(FLATDOC_PROGRAM, converter);
        static const shell::ResourceStringTable table;
        locale::uiStrings().loadProductNameSlot(table);
        locale::uiStrings().loadUiStrings(table);
        shell::Program& state = shell::program();
        state.deviceRoot.emplace(device.root());
        state.files = platform::createHostFiles(*state.deviceRoot);
        state.clock = &platform::systemClock();
        state.processLauncher = platform::createHostProcessLauncher(*state.deviceRoot);
        state.threadStarter = platform::createHostThreadStarter();
        state.changeNotifications = platform::createHostChangeNotifications(*state.deviceRoot);
        state.dataFolder = kDataFolder;
        shell::installPipelineHooks();
        mainWindow = shell::createMainWindow(ui::ShowCommand::Normal);
        shell::pipelineHooks().subscribeFileChanges(*mainWindow);
        shell::pipelineHooks().ensureWorkerThread();
        shell::pipelineHooks().ensureFeederThread();
        mainWindow->startTimer(shell::kRequestTimer, shell::kFirstRequestTickMs);
        QTest::qWait(shell::kFirstRequestTickMs);
    }

    ui::Window& filesToView() { return *shell::program().filesToViewWindow; }

    int shownIndex(const std::u16string& path)
    {
        for (int i = 0; i < filesToView().listBoxCount(shell::kFileListBox); ++i) {
            std::u16string text;
            if (filesToView().listBoxText(shell::kFileListBox, i, text) && text == path) {
                return i;
            }
        }
        return -1;
    }

    void click(int index)
    {
        auto* list = filesToView().widget()->findChild<QListWidget*>();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
    }

    // Seconds from the request to the listed entry, and to the text shown after selecting it.
    std::pair<double, double> requestToText(int run)
    {
        const std::u16string path = u"\\My Documents\\" + platform::ansiToWide(requestedName(run));
        // The feeder walks one listed entry a second: each run starts from an empty list.
        shell::pipelineHooks().clearWatchedFiles();
        // A document saved and sent at once: its change notification and the request race.
        QElapsedTimer timer;
        timer.start();
        device.writeFile("My Documents/" + requestedName(run), "<p>Text number " + std::to_string(run) + "</p>");
        device.writeFile("lmreq.dat", platform::wideToAnsi(path));
        if (!runUntil([&] { return shownIndex(path) >= 0; }, 20000)) {
            return {-1, -1};
        }
        const double listed = static_cast<double>(timer.elapsed()) / 1000;
        const fs::path cache = device.host() / "Program Files" / "Lumera" /
                               (pipeline::pathDigestHex(platform::wideToAnsi(path)) + ".dat");
        const std::u16string expected = u"Text number " + platform::ansiToWide(std::to_string(run));
        const bool shown = runUntil([&] {
            if (!fs::exists(cache) || fs::file_size(cache) == 0) {
                return false;
            }
            const int index = shownIndex(path);
            if (index >= 0 && filesToView().listBoxSelection(shell::kFileListBox) != index) {
                click(index);
            } else if (filesToView().controlText(shell::kTextEditBox).find(expected) == std::u16string::npos) {
                click(index);  // converted after the first look: select again
            }
            return filesToView().controlText(shell::kTextEditBox).find(expected) != std::u16string::npos;
        }, 20000);
        return {listed, shown ? static_cast<double>(timer.elapsed()) / 1000 : -1};
    }

    // Lists count existing files whose cache files exist already.
    void listConverted(int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::string name = "listed-" + std::to_string(i) + ".txt";
            device.writeFile("My Documents/listed/" + name, "text");
            const std::u16string path = u"\\My Documents\\listed\\" + platform::ansiToWide(name);
            device.writeFile("Program Files/Lumera/" + pipeline::pathDigestHex(platform::wideToAnsi(path)) + ".dat",
                             "text\n");
            shell::pipelineHooks().offerPath(path);
        }
        QTest::qWait(100);
    }

    double refillMilliseconds(int runs)
    {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            shell::programPipeline().list().refreshFileListBox();
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        return median(times);
    }

    platform::TemporaryDevice device;
    ui::Window* mainWindow = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    int idleSeconds = 20;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--idle-seconds") {
            idleSeconds = std::atoi(argv[i + 1]);
        } else if (option == "--runs") {
            runs = std::clamp(std::atoi(argv[i + 1]), 1, kMaxRuns);
        } else {
            std::fprintf(stderr, "usage: lumera-pipeline-bench [--idle-seconds N] [--runs N]\n");
            return EXIT_FAILURE;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Bench bench;

    std::vector<double> listed;
    std::vector<double> shown;
    for (int run = 0; run < runs; ++run) {
        const auto [toList, toText] = bench.requestToText(run);
        listed.push_back(toList);
        shown.push_back(toText);
    }
    std::printf("request file to listed entry: median %.2f s (%d runs, min %.2f, max %.2f)\n", median(listed), runs,
                *std::min_element(listed.begin(), listed.end()), *std::max_element(listed.begin(), listed.end()));
    std::printf("request file to text in the edit box: median %.2f s (min %.2f, max %.2f)\n", median(shown),
                *std::min_element(shown.begin(), shown.end()), *std::max_element(shown.begin(), shown.end()));

    bench.listConverted(1000 - runs);
    QTest::qWait(3000);  // the queue settles: every file is converted already
    const double cpuStart = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(idleSeconds * 1000);
    const double cpu = processCpuSeconds() - cpuStart;
    std::printf("idle with 1000 listed files: %.2f%% of one core over %d s\n",
                100.0 * cpu / (static_cast<double>(wall.elapsed()) / 1000), idleSeconds);

    bench.listConverted(1024);  // the first 1000 again, then new ones until the list is full
    std::printf("listed entries: %d; resident memory: %ld kB\n", shell::programPipeline().list().count(),
                residentKilobytes());
    std::printf("refreshFileListBox with %d entries: median %.2f ms\n", shell::programPipeline().list().count(),
                bench.refillMilliseconds(20));
    std::fflush(stdout);
    std::_Exit(0);  // the background threads are still running
}
