// Runs the Lumera program itself, offscreen, on temporary devices.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kProcessTimeoutMs = 30000;

class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Short, so that the instance endpoint is a socket file that the test can see.
        static int devices = 0;
        root_ = fs::temp_directory_path() /
                ("lumera-" + std::to_string(::getpid()) + "-" + std::to_string(++devices));
        fs::remove_all(root_);
        installFolder_ = root_ / "Program Files" / "Lumera";
        fs::create_directories(installFolder_);
        fs::create_directories(root_ / "My Documents");
    }
    void TearDown() override { fs::remove_all(root_); }

    void install(bool withExtension = true)
    {
        fs::copy_file(LUMERA_PROGRAM, installFolder_ / "Lumera.exe");
        fs::copy_file(FLATDOC_PROGRAM, installFolder_ / "flatdoc.exe");
        if (withExtension) {
            fs::copy_file(LUMERAMENU_LIBRARY, installFolder_ / "lumeramenu.dll");
        }
    }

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

    static int finish(QProcess& process)
    {
        EXPECT_TRUE(process.waitForFinished(kProcessTimeoutMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }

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
    process.start(LUMERA_PROGRAM, {});
    ASSERT_TRUE(process.waitForStarted(kProcessTimeoutMs));
    EXPECT_NE(finish(process), 0);
    const QString message = QString::fromUtf8(process.readAllStandardError()).trimmed();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.contains('\n')) << message.toStdString();
    EXPECT_TRUE(message.contains("Program Files")) << message.toStdString();
}

TEST_F(ProgramTest, RunsOnTheDeviceAndExitEndsWithStatusZero)
{
    for (bool withExtension : {true, false}) {
        SCOPED_TRACE(withExtension ? "with lumeramenu.dll" : "without lumeramenu.dll");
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
    start(first, {"--quit-after", "3000"});
    for (int i = 0; i < 1000 && !instanceEndpointExists(); ++i) {
        ::usleep(10000);
    }
    ASSERT_TRUE(instanceEndpointExists());

    QProcess second;
    start(second, {});
    EXPECT_EQ(finish(second), 255);  // -1 as an exit status
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(finish(first), 0);
}

TEST_F(ProgramTest, ScreenshotOptionWritesTheFirstWindow)
{
    install();
    const fs::path picture = root_ / "window.png";
    QProcess process;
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
        if (c.arguments.first() != "-platform") {
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        }
        process.setProcessEnvironment(environment);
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

}  // namespace
