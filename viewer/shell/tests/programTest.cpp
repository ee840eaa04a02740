// Runs the Lumera program itself, offscreen, on temporary devices.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Limits each wait for a start or an end of a process, not the whole test.
constexpr int kProcessTimeoutMs = 30000;

// Gives each test its own device folder with the program copied into it, and runs that copy as a
// separate process. A test judges it from outside, by exit status, output and the files it leaves.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Short, so that the instance endpoint is a socket file that the test can see.
        static int devices = 0;
        // The process id keeps parallel test runs apart and the counter keeps tests within one run
        // apart: process 4321 uses lumera-4321-1, then lumera-4321-2.
        root_ = fs::temp_directory_path() /
                ("lumera-" + std::to_string(::getpid()) + "-" + std::to_string(++devices));
        // Process ids come round again, so a folder left by an earlier run could have this name.
        fs::remove_all(root_);
        installFolder_ = root_ / "Program Files" / "Lumera";
        fs::create_directories(installFolder_);
        fs::create_directories(root_ / "My Documents");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Copies the built files under the names they have on the device. copy_file throws when a
    // target exists, so a test that installs twice has to empty the folder in between.
    void install(bool withExtension = true)
    {
        fs::copy_file(LUMERA_PROGRAM, installFolder_ / "Lumera.exe");
        fs::copy_file(FLATDOC_PROGRAM, installFolder_ / "flatdoc.exe");
        if (withExtension) {
            fs::copy_file(LUMERAMENU_LIBRARY, installFolder_ / "lumeramenu.dll");
        }
    }

    // Removes the variables that would choose a device or end the program early, so the shell that
    // runs the tests does not affect them. The offscreen platform lets the windows open without a
    // display.
    static void prepare(QProcess& process)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("LUMERA_DEVICE_ROOT");
        environment.remove("LUMERA_QUIT_AFTER_MS");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
    }

    void start(QProcess& process, const QStringList& arguments)
    {
        prepare(process);
        process.start(QString::fromStdString((installFolder_ / "Lumera.exe").string()), arguments);
        ASSERT_TRUE(process.waitForStarted(kProcessTimeoutMs));
    }

    // Waits for the end and returns the exit code. The exit status is checked as well, because
    // after a crash QProcess gives no meaningful exit code.
    static int finish(QProcess& process)
    {
        EXPECT_TRUE(process.waitForFinished(kProcessTimeoutMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }

    // Tells whether a running program has made its socket file. The folder is tested first because
    // directory_iterator throws when it is missing.
    bool instanceEndpointExists() const
    {
        const fs::path state = root_ / ".device";
        if (!fs::is_directory(state)) {
            return false;
        }
        for (const auto& entry : fs::directory_iterator(state)) {
            if (entry.path().extension() == ".socket") {
                return true;
            }
        }
        return false;
    }

    fs::path root_;
    fs::path installFolder_;
};

TEST_F(ProgramTest, WithoutADeviceItSaysHowToLayOneOut)
{
    QProcess process;
    prepare(process);
    // Starts the program from where it was built and not from an installed copy, so no device
    // folders lie around it.
    process.start(LUMERA_PROGRAM, {});
    ASSERT_TRUE(process.waitForStarted(kProcessTimeoutMs));
    EXPECT_NE(finish(process), 0);
    const QString message = QString::fromUtf8(process.readAllStandardError()).trimmed();
    EXPECT_FALSE(message.isEmpty());
    // The text was trimmed, so a line break still in it would mean a second line of output.
    EXPECT_FALSE(message.contains('\n')) << message.toStdString();
    EXPECT_TRUE(message.contains("Program Files")) << message.toStdString();
}

TEST_F(ProgramTest, RunsOnTheDeviceAndExitEndsWithStatusZero)
{
    for (bool withExtension : {true, false}) {
        SCOPED_TRACE(withExtension ? "with lumeramenu.dll" : "without lumeramenu.dll");
        // Both folders are emptied so that the second round, without the extension, finds nothing
        // left by the first.
        fs::remove_all(installFolder_);
        fs::remove_all(root_ / ".device");
        fs::create_directories(installFolder_);
        install(withExtension);
        QProcess process;
        start(process, {"--quit-after", "200"});
        EXPECT_EQ(finish(process), 0);
    }
}

TEST_F(ProgramTest, SecondStartBringsTheFirstForwardAndEndsWithMinusOne)
{
    install();
    QProcess first;
    // The first program has to outlive the second one's start and end, which is why it gets three
    // seconds where other tests use 200 ms.
    start(first, {"--quit-after", "3000"});
    // Polls every 10 ms for up to about ten seconds. A second program started before the endpoint
    // exists could not find the first.
    for (int i = 0; i < 1000 && !instanceEndpointExists(); ++i) {
        ::usleep(10000);
    }
    ASSERT_TRUE(instanceEndpointExists());

    QProcess second;
    start(second, {});
    // The system keeps the low eight bits of an exit status, so -1 arrives as 255.
    EXPECT_EQ(finish(second), 255);  // -1 as an exit status
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(finish(first), 0);
}

TEST_F(ProgramTest, ScreenshotOptionWritesTheFirstWindow)
{
    install();
    const fs::path picture = root_ / "window.png";
    QProcess process;
    // No quit option is passed: writing the picture has to end the program by itself.
    start(process, {"--screenshot", QString::fromStdString(picture.string())});
    EXPECT_EQ(finish(process), 0);
    ASSERT_TRUE(fs::exists(picture));
    EXPECT_GT(fs::file_size(picture), 100u);
}

// Like the device's program, Lumera ignores its command line; Qt still takes its own options.
TEST_F(ProgramTest, ArgumentsItDoesNotKnowAreIgnored)
{
    install();
    struct Case {
        const char* name;
        QStringList arguments;
    };
    const Case cases[] = {
        {"an unknown option", {"--frobnicate"}},
        {"a file", {"/tmp/report.doc", "second word"}},
        // With no display and no platform in the environment, only Qt taking this option starts it.
        {"Qt's own option", {"-platform", "offscreen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        prepare(process);
        QProcessEnvironment environment = process.processEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // The first two cases get the offscreen platform from the environment again. The third
        // goes without it, so that its own option is what selects the platform.
        if (c.arguments.first() != "-platform") {
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        }
        process.setProcessEnvironment(environment);
        // The quit option comes after the case's arguments, so a normal end also shows that the
        // arguments before it did not stop it from being read.
        process.start(QString::fromStdString((installFolder_ / "Lumera.exe").string()),
                      c.arguments + QStringList{"--quit-after", "200"});
        ASSERT_TRUE(process.waitForStarted(kProcessTimeoutMs));
        EXPECT_EQ(finish(process), 0);
        EXPECT_FALSE(QString::fromUtf8(process.readAllStandardError()).contains("unknown"));
    }
}

TEST_F(ProgramTest, HelpPrintsTheUsageAndEndsWithZero)
{
    install();
    QProcess process;
    start(process, {"--help"});
    EXPECT_EQ(finish(process), 0);
    const QString usage = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(usage.startsWith("Usage: Lumera.exe"));
    EXPECT_TRUE(usage.contains("QT_LOGGING_RULES"));
}

// A converter that writes half a text, starts a child of its own and hangs; the pids of both
// go to "pids" in the data folder.
constexpr char kHangingConverter[] = R"(#!/bin/sh
printf 'half a text' > "$3"
sleep 30 &
folder=$(dirname "$3")
echo "$$ $!" > "$folder/pids.tmp" && mv "$folder/pids.tmp" "$folder/pids"
wait
)";

// Adds a converter that does not finish in time, and the means to follow it and its child by
// process id. The tests use it to see what is left when Lumera ends during a conversion.
class ProgramEndTest : public ProgramTest {
protected:
    void installHangingConverter()
    {
        install();
        const fs::path converter = installFolder_ / "flatdoc.exe";
        fs::remove(converter);
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before it is made executable.
        std::ofstream(converter) << kHangingConverter;
        fs::permissions(converter, fs::perms::owner_all);
    }

    // The converter's pid and its child's, once it runs on a document.
    std::pair<pid_t, pid_t> converterPids()
    {
        // Writing the document is what makes the running program start the converter.
        std::ofstream(root_ / "My Documents" / "report.txt") << "the whole text of the report\n";
        const fs::path file = installFolder_ / "pids";
        // Waits up to about 30 seconds. The script writes the ids to another name and renames it,
        // so once this file exists both numbers are in it.
        for (int i = 0; i < 3000 && !fs::exists(file); ++i) {
            ::usleep(10000);
        }
        // Both stay zero when the file does not appear, which the callers check before they use
        // the ids.
        pid_t converter = 0;
        pid_t child = 0;
        std::ifstream(file) >> converter >> child;
        return {converter, child};
    }

    // Polls for about ten seconds until the process is gone. The converter's child sleeps for 30,
    // so it does not pass merely by running out.
    static bool endsSoon(pid_t pid)
    {
        for (int i = 0; i < 1000; ++i) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string text;
            std::getline(stat, text);
            // The state letter follows the command name in brackets: in "812 (sh) S 1" it is the
            // S. The search runs from the end because the name may itself contain a bracket and a
            // space. Z is a process that has ended but has not been collected by its parent, and a
            // missing file is one that is gone altogether.
            const auto state = text.rfind(") ");
            if (!stat || state == std::string::npos || text[state + 2] == 'Z') {
                return true;
            }
            ::usleep(10000);
        }
        return false;
    }

    std::vector<fs::path> dataFiles(const std::string& extension) const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(installFolder_)) {
            if (entry.path().extension() == extension) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
};

// A desktop logging out (SIGTERM), Ctrl+C (SIGINT), a terminal that goes (SIGHUP).
TEST_F(ProgramEndTest, AnExitSignalEndsLumeraAsExitDoesAndItsConverterWithIt)
{
    installHangingConverter();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Each round needs new ids and a newly created document; an old pids file would be read at
        // once and name the processes of the round before.
        fs::remove(installFolder_ / "pids");
        fs::remove(root_ / "My Documents" / "report.txt");
        QProcess process;
        start(process, {});
        const auto [converter, child] = converterPids();
        ASSERT_GT(child, 0);
        ::kill(static_cast<pid_t>(process.processId()), signal);
        // finish() also expects a normal exit, so a program simply killed by the signal would fail
        // here.
        EXPECT_EQ(finish(process), 0);
        EXPECT_TRUE(endsSoon(converter));
        EXPECT_TRUE(endsSoon(child));
    }
}

TEST_F(ProgramEndTest, KilledWithItsConverterAndStartedAgainItConvertsAfresh)
{
    installHangingConverter();
    QProcess process;
    start(process, {});
    const auto [converter, child] = converterPids();
    // A zero must not get as far as the kill() below, where it would mean the test's own process
    // group.
    ASSERT_GT(child, 0);
    process.kill();  // SIGKILL: nothing of Lumera runs any more
    // finish() does not fit here, as it expects a normal exit and this process was killed.
    process.waitForFinished(kProcessTimeoutMs);
    EXPECT_TRUE(endsSoon(converter));
    ::kill(child, SIGKILL);  // the converter's own child is beyond reach of a killed program
    EXPECT_TRUE(dataFiles(".dat").empty());  // the cut text never became a cache file
    // The half text is in a .part file, so it cannot be taken for a finished cache.
    ASSERT_EQ(dataFiles(".part").size(), 1u);

    fs::remove(installFolder_ / "flatdoc.exe");
    fs::copy_file(FLATDOC_PROGRAM, installFolder_ / "flatdoc.exe");
    std::ofstream(root_ / "lmreq.dat") << "\\My Documents\\report.txt";  // asked for again
    QProcess again;
    start(again, {"--quit-after", "3000"});
    EXPECT_EQ(finish(again), 0);
    // The second run has to deal with the leftover .part file as well as make the cache.
    EXPECT_TRUE(dataFiles(".part").empty());
    const std::vector<fs::path> caches = dataFiles(".dat");
    ASSERT_EQ(caches.size(), 1u);
    std::ifstream cache(caches.front());
    const std::string text((std::istreambuf_iterator<char>(cache)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "the whole text of the report\n");
}

}  // namespace
