#include "converter/program/flatdocCommandLine.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "converter/document/ByteStream.h"
#include "converter/document/resultCodes.h"
#include "converter/program/conversion.h"
#include "converter/program/outputFile.h"

namespace flatdoc {

namespace {

int failWriting(OutputFile& output, const char* name, int error)
{
    std::fprintf(stderr, "%s : cannot write: %s\n", name, std::strerror(error));
    output.discard();
    return kFailed;  // the output could not be written
}

// Takes the leading options ("-m", "-u", in either order) off `arguments`; false when an
// argument that begins with "-" is neither.
bool takeOptions(std::span<const char* const>& arguments, ConversionOptions& options)
{
    while (!arguments.empty() && arguments[0][0] == '-') {
        std::string_view option(arguments[0]);
        if (option == "-m")
            options.mode = ConversionMode::metadata;
        else if (option == "-u")
            options.textOutput = TextOutput::utf8;
        else
            return false;
        arguments = arguments.subspan(1);
    }
    return true;
}

}  // namespace

int runFlatdoc(std::span<const char* const> arguments)
{
    if (arguments.empty())
        return kExitSuccess;
    ConversionOptions options;
    if (!takeOptions(arguments, options))
        return kExitSuccess;
    if (arguments.size() != 2)
        return kRefused;  // a wrong number of arguments
    // Paths are taken whole, whatever their length: refusing a long one would only lose the file.
    const char* inputPath = arguments[0];
    const char* outputPath = arguments[1];

    // Each path is opened once, and the open input and output are handed on from here.
    std::string inputFailure;
    auto input = ByteStream::open(inputPath, &inputFailure);
    OutputFile output;
    switch (output.open(outputPath, inputPath)) {
    case OutputFile::Opened::yes:
        break;
    case OutputFile::Opened::cannotOpen:
        return kFailed;  // the output cannot be opened
    case OutputFile::Opened::isTheInput:
        std::fprintf(stderr, "%s : is the input file; left untouched\n", outputPath);
        return kFailed;  // the output would overwrite the input
    }
    if (!input)
        std::fprintf(stderr, "%s : cannot read: %s\n", inputPath, inputFailure.c_str());

    FileSink properties(STDOUT_FILENO);
    convertDocument(inputPath, input.get(), options, output.sink(), properties);
    if (properties.failed())
        return failWriting(output, "standard output", properties.error());
    if (!output.finish())
        return failWriting(output, outputPath, output.error());
    return kExitSuccess;
}

}  // namespace flatdoc
