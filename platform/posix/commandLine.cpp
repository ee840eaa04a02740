// The device's command-line quoting, split without any shell.
#include "platform/Processes.h"

namespace lumera::platform {
namespace {

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

}  // namespace

// A quote switches quoting on or off and is dropped, even inside an argument; a backslash is an
// ordinary character. So a "b c"d "" gives a, b cd and an empty argument. A quote left open runs
// to the end of the line.
std::vector<std::u16string> splitCommandLine(std::u16string_view commandLine)
{
    std::vector<std::u16string> arguments;
    std::size_t position = 0;
    while (position < commandLine.size()) {
        while (position < commandLine.size() && isBlank(commandLine[position])) {
            ++position;
        }
        // Without this, trailing blanks would add an empty argument.
        if (position == commandLine.size()) {
            break;
        }
        std::u16string argument;
        bool quoted = false;
        for (; position < commandLine.size(); ++position) {
            const char16_t unit = commandLine[position];
            if (unit == u'"') {
                quoted = !quoted;
            } else if (isBlank(unit) && !quoted) {
                break;
            } else {
                argument.push_back(unit);
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

}  // namespace lumera::platform
