/*
 * Passes the arguments after the program name to runFlatdoc and returns its result as the exit
 * status, answering a lone --help or -h here with the usage text.
 */
#include <cstdio>
#include <cstring>
#include <span>

#include "converter/program/flatdocCommandLine.h"

namespace {

constexpr const char* kUsage =
    "Usage: flatdoc [-m] [-u] INPUT OUTPUT\n"
    "Write the text of INPUT (RTF; Word, Excel and PowerPoint, 97 and 2007 or later;\n"
    "HTML, OpenDocument, EPUB, PDF; anything else reduced to its printable\n"
    "characters) to OUTPUT as plain 8-bit lines.\n"
    "  -m  print the document's properties (title, author, ...) on standard output,\n"
    "      one 'name: value' line each; OUTPUT receives the plain fall-back text\n"
    "  -u  write the text as UTF-8, its characters decoded from the document's own\n"
    "      character sets, instead of copying the document's bytes\n"
    "Exit status: 0 when OUTPUT was written, 254 for a wrong number of arguments,\n"
    "255 when OUTPUT cannot be opened or written, or is INPUT itself. See flatdoc(1).\n";

}  // namespace

int main(int argc, char** argv)
{
    // The converter itself is silent on a bare call; a person asking for help gets the usage.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        // Reached only when the help option stands alone: "-h in out" goes on to runFlatdoc, which
        // returns 0 for the unknown option without printing anything.
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The system keeps the low eight bits of the result, so -2 is seen as 254.
    return flatdoc::runFlatdoc(std::span<const char* const>(argv + 1, argc - 1));
}
