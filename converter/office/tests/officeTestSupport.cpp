#include "converter/office/tests/officeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include <unistd.h>

#include "converter/program/documentInterface.h"

namespace flatdoc::testing {

namespace {
// The folders this test process made; removed with what they hold when the process ends.
class ScratchFolders {
public:
    ~ScratchFolders()
    {
        for (const std::filesystem::path& folder : folders_) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
    void add(std::filesystem::path folder)
    {
        const std::lock_guard lock(mutex_);
        folders_.push_back(std::move(folder));
    }

private:
    std::mutex mutex_;
    std::vector<std::filesystem::path> folders_;
};

ScratchFolders& scratchFolders()
{
    static ScratchFolders folders;
    return folders;
}
}  // namespace

std::string writeTemporaryFile(const std::string& name, const Bytes& bytes)
{
    static std::atomic<int> counter{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process number keeps runs of other builds, at the same time, out of the way.
    std::string testName = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
    // A parameterised test's name holds slashes, which would leave a folder above ours behind.
    std::replace(testName.begin(), testName.end(), '/', '.');
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                   ("office-" + testName + "-" + std::to_string(::getpid()) + "-" +
                                    std::to_string(counter++));
    std::filesystem::create_directories(folder);
    scratchFolders().add(folder);
    std::filesystem::path path = folder / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

ReadOutcome readDocument(const std::string& path, TextOutput textOutput)
{
    ReadOutcome outcome;
    ::testing::internal::CaptureStderr();
    Document document;
    document.textOutput = textOutput;
    outcome.openResult = openDocument(path.c_str(), document);
    if (outcome.openResult == 0) {
        std::vector<char> line(kLineBufferSize);
        // Far more lines than any test document holds: a reader that never ends fails here.
        for (int i = 0; i < 1000000; ++i) {
            std::memset(line.data(), 0, line.size());
            int result = readDocumentLine(document, line.data());
            outcome.results.push_back(result);
            if (result < 0)
                break;
            outcome.lines.emplace_back(line.data());
        }
        closeDocument(document);
    }
    outcome.errors = ::testing::internal::GetCapturedStderr();
    return outcome;
}

ReadOutcome readDocumentBytes(const std::string& name, const Bytes& bytes, TextOutput textOutput)
{
    return readDocument(writeTemporaryFile(name, bytes), textOutput);
}

}  // namespace flatdoc::testing
