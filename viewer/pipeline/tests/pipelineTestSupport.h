#pragma once
// What the pipeline's tests share: a clock whose pauses pass at once, and a pipeline on a
// fresh temporary device with the real files and fakes for the rest.

#include "viewer/pipeline/tests/FakePipelineWindow.h"
#include "viewer/pipeline/Pipeline.h"

#include "platform/Clock.h"
#include "platform/fake/FakeProcessLauncher.h"
#include "platform/fake/FakeThreadStarter.h"
#include "platform/Files.h"
#include "platform/fake/TemporaryDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace lumera::pipeline {

// For code run on the test's own thread: each pause moves the clock on by its length.
class InstantClock final : public platform::Clock {
public:
    explicit InstantClock(std::uint32_t start = 0) : now_(start) {}
    std::uint32_t tickCount() override { return now_; }
    void pause(std::uint32_t milliseconds) override { now_ += milliseconds; }
    void advance(std::uint32_t milliseconds) { now_ += milliseconds; }

private:
    std::atomic<std::uint32_t> now_;
};

inline constexpr char16_t kTestDataFolder[] = u"\\Program Files\\Lumera";

class PipelineTest : public testing::Test {
protected:
    PipelineTest();
    ~PipelineTest() override;

    // Builds the pipeline on the given clock and thread starter (the fakes unless given).
    Pipeline& makePipeline(platform::Clock* clock = nullptr, platform::ThreadStarter* threads = nullptr);
    Pipeline& pipeline() { return pipeline_ ? *pipeline_ : makePipeline(); }

    // "My Documents/name" as a host file, returning its device path as the device root maps it.
    std::u16string writeDocument(const std::string& name, const std::string& bytes = "text\n");
    // A host file at a device path.
    void writeDeviceFile(const std::u16string& devicePath, const std::string& bytes);
    std::string readDeviceFile(const std::u16string& devicePath);
    // Lets the window thread handle what is queued for it and the refills that this asks for,
    // then returns what the list box shows.
    std::vector<std::u16string> shownFiles()
    {
        window.onWindowThread([] {});
        return window.fileList();
    }

    platform::TemporaryDevice device;
    std::unique_ptr<platform::Files> files;
    FakePipelineWindow window;
    InstantClock instantClock;
    platform::FakeThreadStarter fakeThreads;
    platform::FakeProcessLauncher launcher;
    // Converters side by side in the pipeline that makePipeline builds.
    std::size_t converters = 1;

private:
    std::optional<Pipeline> pipeline_;
};

std::u16string utf16(const std::string& utf8);

}  // namespace lumera::pipeline
