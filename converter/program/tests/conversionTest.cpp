// One conversion over an open input and a sink: its bytes in memory are the command line's
// bytes, and the text reaches the sink by time, not line by line.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converter/html/htmlToText.h"
#include "converter/program/conversion.h"
#include "converter/program/tests/flatdocProcess.h"
#include "converter/office/tests/officeDocumentBuilder.h"

namespace {

namespace fs = std::filesystem;
using flatdoc::ByteStream;
using flatdoc::ConversionMode;
using flatdoc::ConversionOptions;
using flatdoc::TextOutput;
using flatdoc::MemorySink;

std::span<const unsigned char> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// The fuzz targets convert in memory; what they exercise is what the program does with files.
TEST(InMemoryConversion, GivesTheCommandLinesBytes)
{
    fs::path scratch = fs::temp_directory_path() / ("flatdoc-memory-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    std::vector<fs::path> inputs;
    for (const char* folder : {"html", "rtf", "office"})
        for (const auto& entry : fs::directory_iterator(fs::path(LUMERA_TEST_SOURCE_DIR) / ".." /
                                                         folder / "tests" / "fixtures"))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    ASSERT_GT(inputs.size(), 10u);
    for (const fs::path& input : inputs) {
        for (ConversionOptions options :
             {ConversionOptions{ConversionMode::text, TextOutput::documentBytes},
              ConversionOptions{ConversionMode::metadata, TextOutput::documentBytes},
              ConversionOptions{ConversionMode::text, TextOutput::utf8},
              ConversionOptions{ConversionMode::metadata, TextOutput::utf8}}) {
            bool metadata = options.mode == ConversionMode::metadata;
            bool utf8 = options.textOutput == TextOutput::utf8;
            SCOPED_TRACE(input.filename().string() + (metadata ? " -m" : "") + (utf8 ? " -u" : ""));
            std::vector<std::string> arguments{input.string(), (scratch / "out").string()};
            if (metadata)
                arguments.insert(arguments.begin(), "-m");
            if (utf8)
                arguments.insert(arguments.begin(), "-u");
            auto process = flatdoc::testing::runFlatdocProcess(arguments, scratch);

            std::string bytes = flatdoc::testing::readFile(input);
            auto stream = ByteStream::overMemory(bytesOf(bytes));
            MemorySink output;
            MemorySink properties;
            ::testing::internal::CaptureStderr();
            flatdoc::convertDocument(input.filename().c_str(), stream.get(), options, output,
                                     properties);
            ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(output.text(), flatdoc::testing::readFile(scratch / "out"));
            EXPECT_EQ(properties.text(), process.standardOutput);
        }
    }
    fs::remove_all(scratch);
}

// Records the text that each flush hands on.
class FlushRecordingSink : public flatdoc::TextSink {
public:
    bool write(std::string_view bytes) override
    {
        pending_.append(bytes);
        return true;
    }
    bool flush() override
    {
        flushed_.push_back(pending_);
        pending_.clear();
        return true;
    }
    bool failed() const override { return false; }
    const std::vector<std::string>& flushed() const { return flushed_; }

private:
    std::string pending_;
    std::vector<std::string> flushed_;
};

// A clock that moves on 30 ms each time it is read: once when the conversion starts, then once
// per line written.
std::int64_t steppingClock()
{
    static std::int64_t now = 0;
    return now += 30;
}

TEST(FlushSchedule, HandsTextOnOnceTheIntervalHasPassedAndAtTheEnd)
{
    using namespace flatdoc::testing;
    std::string paragraphs;
    for (char letter = 'a'; letter < 'a' + 10; ++letter)
        paragraphs += std::string(1, letter) + "\r";
    Bytes document = makeWordDocument(flatdoc::testing::bytesOf(paragraphs));
    auto input = ByteStream::overMemory({document.data(), document.size()});
    FlushRecordingSink output;
    MemorySink properties;
    flatdoc::convertDocument("report.doc", input.get(), {}, output, properties, steppingClock);
    // 100 ms pass with the fourth and the eighth line; the rest comes with the final flush.
    EXPECT_EQ(output.flushed(),
              (std::vector<std::string>{"a\nb\nc\nd\n", "e\nf\ng\nh\n", "i\nj\n"}));
}

// A page's text is gathered before it is written: it too reaches the sink as the interval
// passes, not only at the end.
TEST(FlushSchedule, HandsAPagesTextOnAsTheScanGoes)
{
    std::string page = "<html><body>";
    while (page.size() < 1000 * 1000)
        page += "<p>one paragraph of a long page</p>\n";
    page += "</body></html>";
    auto input = ByteStream::overMemory(bytesOf(page));
    FlushRecordingSink output;
    MemorySink properties;
    ::testing::internal::CaptureStderr();
    flatdoc::convertDocument("page.htm", input.get(), {}, output, properties, steppingClock);
    ::testing::internal::GetCapturedStderr();
    std::string whole;
    for (const std::string& piece : output.flushed())
        whole += piece;
    EXPECT_EQ(whole, flatdoc::convertHtmlPage(page));
    ASSERT_FALSE(output.flushed().empty());
    EXPECT_LT(output.flushed().front().size(), whole.size() / 2);
}

}  // namespace

namespace {

using flatdoc::testing::Bytes;

// A document its reader recognises but cannot give text from: with -u the output stays empty
// (the printable copy of its tables would be noise), and an encrypted one says so in one line.
struct NoTextCase {
    const char* name;
    const char* fileName;
    Bytes document;
    std::string decodedErrors;  // standard error with -u
};

void PrintTo(const NoTextCase& row, std::ostream* out)
{
    *out << row.name;
}

Bytes encryptedWordDocument()
{
    flatdoc::testing::WordStreamOptions options;
    options.flags = 0x0100;
    return flatdoc::testing::makeWordDocument(flatdoc::testing::bytesOf("secret text\r"), options);
}

Bytes encryptedPresentation()
{
    using namespace flatdoc::testing;
    Bytes records = makeContainer(makeTextBytesAtom("scrambled"));
    return CompoundFileBuilder()
        .addStream("PowerPoint Document", records)
        .addStream("EncryptedSummary", Bytes(64, 0xA5))
        .build();
}

const NoTextCase kNoTextCases[] = {
    {"encryptedWord", "secret.doc", encryptedWordDocument(),
     "secret.doc : encrypted; no text\n"},
    {"encryptedPresentation", "SECRET.PPT", encryptedPresentation(),
     "SECRET.PPT : encrypted; no text\n"},
    {"emptyWord", "empty.doc",
     flatdoc::testing::makeWordDocument(flatdoc::testing::bytesOf("\r\r\r")), ""},
    {"presentationWithoutText", "empty.ppt",
     flatdoc::testing::makePresentation(flatdoc::testing::makeContainer(
         flatdoc::testing::makeRecord(0, 0x03EF, Bytes(24, 0)))),
     ""},
};

std::string convertCapturingErrors(const NoTextCase& row, TextOutput textOutput,
                                   std::string& errors)
{
    auto input = ByteStream::overMemory({row.document.data(), row.document.size()});
    MemorySink output;
    MemorySink properties;
    ::testing::internal::CaptureStderr();
    flatdoc::convertDocument(row.fileName, input.get(), {ConversionMode::text, textOutput}, output,
                             properties, flatdoc::coarseMonotonicMilliseconds);
    errors = ::testing::internal::GetCapturedStderr();
    return output.text();
}

class DocumentWithoutText : public testing::TestWithParam<NoTextCase> {};

TEST_P(DocumentWithoutText, DecodedGivesAnEmptyOutput)
{
    std::string errors;
    EXPECT_EQ(convertCapturingErrors(GetParam(), TextOutput::utf8, errors), "");
    EXPECT_EQ(errors, GetParam().decodedErrors);
}

// The default mode keeps its printable copy of such documents.
TEST_P(DocumentWithoutText, DefaultModeStillFallsBack)
{
    std::string errors;
    EXPECT_NE(convertCapturingErrors(GetParam(), TextOutput::documentBytes, errors), "");
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentWithoutText, testing::ValuesIn(kNoTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
