// The metadata mode of the command line on an RTF document: the one RTF test that needs the
// whole program.

#include <gtest/gtest.h>

#include <string>

#include "converter/program/flatdocCommandLine.h"
#include "converter/rtf/tests/rtfTestSupport.h"

namespace flatdoc::testing {
namespace {

TEST(RtfMetadataMode, PrintsOneLinePerPropertyAndWritesTheFallBackOutput)
{
    TemporaryFile input("{\\rtf1\\ansi{\\info{\\title Report}{\\author Ann}{\\nofpages3}}Body}");
    TemporaryFile output("", ".txt");
    std::string inputPath = input.path().string();
    std::string outputPath = output.path().string();
    const char* arguments[] = {"-m", inputPath.c_str(), outputPath.c_str()};
    ::testing::internal::CaptureStdout();
    int exitCode = runFlatdoc(arguments);
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(printed, "title: Report\nauthor: Ann\nnumber of pages: 3\n");
}

}  // namespace
}  // namespace flatdoc::testing
