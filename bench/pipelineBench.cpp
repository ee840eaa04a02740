// Figures of Lumera's pipeline, in the real windows (offscreen) on the real clock, on a
// temporary device with flatdoc installed:
//   - time from saving a small document and writing its request file to the entry in the list,
//     and to the document's text in the edit box once the entry is selected;
//   - a burst of small documents created at once (500 unless --burst N): time until the last
//     one's cache file is written, and from a request made in the middle of the burst to its
//     text in the edit box (each given up after --burst-limit seconds, 60 unless given);
//   - CPU of the idle program with 1000 listed (already converted) files, in % of one core;
//   - resident memory with a full list (1024 entries);
//   - one refill of the list box with 1024 entries.
// Usage: lumera-pipeline-bench [--idle-seconds N] [--runs N] [--burst N] [--burst-limit S]
#include "viewer/pipeline/Pipeline.h"
#include "viewer/locale/UiStrings.h"
#include "viewer/pipeline/cacheNames.h"
#include "viewer/locale/languageState.h"
#include "viewer/shell/pipelineWiring.h"
#include "viewer/shell/programResources.h"
#include "viewer/shell/programState.h"
#include "viewer/shell/shellConstants.h"
#include "viewer/shell/shellWindows.h"

#include "platform/ChangeNotifications.h"
#include "platform/Processes.h"
#include "platform/fake/TemporaryDevice.h"
#include "platform/TextConversion.h"
#include "platform/Threads.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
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

// Runs the event loop as the program does, without a waiting loop of the benchmark's own.
void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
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
        state.deviceRoot.emplace(device.root());
        state.files = platform::createHostFiles(*state.deviceRoot);
        state.clock = &platform::systemClock();
        state.processLauncher = platform::createHostProcessLauncher(*state.deviceRoot);
        state.threadStarter = platform::createHostThreadStarter();
        state.changeNotifications = platform::createHostChangeNotifications(*state.deviceRoot);
        state.dataFolder = kDataFolder;
        auto owned = std::make_unique<shell::PipelineWiring>(state);
        wiring = owned.get();
        state.watchedFiles = std::move(owned);
        mainWindow = shell::createMainWindow(platform::qt::ShowCommand::Normal);
        wiring->subscribeFileChanges(*mainWindow);
        wiring->ensureWorkerThread();
        wiring->ensureFeederThread();
        mainWindow->startTimer(shell::kRequestTimer, shell::kFirstRequestTickMs);
        QTest::qWait(shell::kFirstRequestTickMs);
    }

    platform::qt::Window& filesToView() { return *state.filesToViewWindow; }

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
        wiring->clearWatchedFiles();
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

    fs::path cacheFileOf(const std::u16string& path)
    {
        return device.host() / "Program Files" / "Lumera" /
               (pipeline::pathDigestHex(platform::wideToAnsi(path)) + ".dat");
    }

    // Selects path once it is listed until the edit box holds expected; false after limitMs.
    bool selectUntilShown(const std::u16string& path, const std::u16string& expected, qint64 limitMs)
    {
        return runUntil([&] {
            if (filesToView().controlText(shell::kTextEditBox).find(expected) != std::u16string::npos) {
                return true;
            }
            const int index = shownIndex(path);
            if (index >= 0 && (filesToView().listBoxSelection(shell::kFileListBox) != index || fs::exists(cacheFileOf(path)))) {
                click(index);
            }
            return false;
        }, limitMs);
    }

    struct BurstFigures {
        int converted = 0;
        double lastCacheSeconds = -1;
        double requestSeconds = -1;
    };

    // count small documents written at once, with a request for one more in the middle.
    BurstFigures burst(int count, int limitSeconds)
    {
        wiring->clearWatchedFiles();
        std::vector<fs::path> caches;
        const std::u16string requested = u"\\My Documents\\burst\\asked.html";
        BurstFigures figures;
        QElapsedTimer timer;
        timer.start();
        QElapsedTimer requestTimer;
        for (int i = 0; i < count; ++i) {
            const std::string name = "burst-" + std::to_string(i) + ".txt";
            device.writeFile("My Documents/burst/" + name, "Line " + std::to_string(i) + "\n");
            caches.push_back(cacheFileOf(u"\\My Documents\\burst\\" + platform::ansiToWide(name)));
            if (i == count / 2) {
                requestTimer.start();
                device.writeFile("My Documents/burst/asked.html", "<p>The asked text</p>");
                device.writeFile("lmreq.dat", platform::wideToAnsi(requested));
            }
        }
        if (selectUntilShown(requested, u"The asked text", limitSeconds * 1000LL)) {
            figures.requestSeconds = static_cast<double>(requestTimer.elapsed()) / 1000;
        }
        std::size_t firstMissing = 0;
        runUntil([&] {
            while (firstMissing < caches.size() && fs::exists(caches[firstMissing])) {
                ++firstMissing;
            }
            return firstMissing == caches.size();
        }, limitSeconds * 1000LL - timer.elapsed());
        figures.converted = static_cast<int>(std::count_if(caches.begin(), caches.end(),
                                                           [](const fs::path& cache) { return fs::exists(cache); }));
        if (figures.converted == count) {
            figures.lastCacheSeconds = static_cast<double>(timer.elapsed()) / 1000;
        }
        return figures;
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
            wiring->offerPath(path);
        }
        QTest::qWait(100);
    }

    double refillMilliseconds(int runs)
    {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            wiring->pipeline().list().refreshFileListBox();
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        return median(times);
    }

    shell::Program state;
    shell::CurrentProgram current{state};
    shell::PipelineWiring* wiring = nullptr;   // the program's watched files
    platform::TemporaryDevice device;
    platform::qt::Window* mainWindow = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    int idleSeconds = 20;
    int runs = 5;
    int burstCount = 500;
    int burstLimit = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--idle-seconds") {
            idleSeconds = std::atoi(argv[i + 1]);
        } else if (option == "--runs") {
            runs = std::clamp(std::atoi(argv[i + 1]), 1, kMaxRuns);
        } else if (option == "--burst") {
            burstCount = std::clamp(std::atoi(argv[i + 1]), 2, 1000);
        } else if (option == "--burst-limit") {
            burstLimit = std::max(std::atoi(argv[i + 1]), 1);
        } else {
            std::fprintf(stderr, "usage: lumera-pipeline-bench [--idle-seconds N] [--runs N] [--burst N] "
                                 "[--burst-limit S]\n");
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

    const Bench::BurstFigures burst = bench.burst(burstCount, burstLimit);
    std::printf("%d documents at once: %d converted, last cache file after %.2f s; request in the burst to "
                "its text: %.2f s (-1: not within %d s)\n",
                burstCount, burst.converted, burst.lastCacheSeconds, burst.requestSeconds, burstLimit);
    std::fflush(stdout);

    bench.listConverted(1000 - bench.wiring->pipeline().list().count());
    QTest::qWait(3000);  // the queue settles: every file is converted already
    const double cpuStart = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runEventLoopFor(idleSeconds * 1000);
    const double cpu = processCpuSeconds() - cpuStart;
    std::printf("idle with 1000 listed files: %.2f%% of one core over %d s\n",
                100.0 * cpu / (static_cast<double>(wall.elapsed()) / 1000), idleSeconds);

    bench.listConverted(1024);  // the first 1000 again, then new ones until the list is full
    std::printf("listed entries: %d; resident memory: %ld kB\n", bench.wiring->pipeline().list().count(),
                residentKilobytes());
    std::printf("refreshFileListBox with %d entries: median %.2f ms\n", bench.wiring->pipeline().list().count(),
                bench.refillMilliseconds(20));
    std::fflush(stdout);
    std::_Exit(0);  // the background threads are still running
}
