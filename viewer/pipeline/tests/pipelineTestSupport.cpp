/*
 * Builds a pipeline on a temporary device and gives tests access to that device's files. Fakes
 * fill in for a clock or thread starter that the caller leaves out. Paths in device form are
 * turned into host-relative ones before a file is read or written.
 */
#include "viewer/pipeline/tests/pipelineTestSupport.h"

#include "platform/TextConversion.h"

#include <algorithm>

namespace lumera::pipeline {

PipelineTest::PipelineTest() : files(platform::createHostFiles(device.root())) {}

PipelineTest::~PipelineTest()
{
    // Calls still queued for the window thread may name the pipeline: end that thread first.
    window.closeWindowThread();
}

Pipeline& PipelineTest::makePipeline(platform::Clock* clock, platform::ThreadStarter* threads)
{
    PipelineServices services{*files,
                              clock != nullptr ? *clock : instantClock,
                              threads != nullptr ? *threads : fakeThreads,
                              launcher,
                              window,
                              kTestDataFolder,
                              converters};
    // emplace destroys a pipeline built earlier, so references to that one end here.
    return pipeline_.emplace(std::move(services));
}

std::u16string PipelineTest::writeDocument(const std::string& name, const std::string& bytes)
{
    device.writeFile(std::filesystem::path("My Documents") / name, bytes);
    return *device.root().devicePath(device.host() / "My Documents" / name);
}

namespace {
std::filesystem::path hostRelative(const std::u16string& devicePath)
{
    // Dropping the leading backslash keeps the path relative to the device root: "\My
    // Documents\a.doc" becomes "My Documents/a.doc". The path must not be empty, since substr(1)
    // would then throw.
    std::string relative = platform::wideToUtf8(devicePath.substr(1));
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative;
}
}  // namespace

void PipelineTest::writeDeviceFile(const std::u16string& devicePath, const std::string& bytes)
{
    device.writeFile(hostRelative(devicePath), bytes);
}

std::string PipelineTest::readDeviceFile(const std::u16string& devicePath)
{
    return device.readFile(hostRelative(devicePath));
}

std::u16string utf16(const std::string& utf8)
{
    return platform::utf8ToWide(utf8);
}

}  // namespace lumera::pipeline
