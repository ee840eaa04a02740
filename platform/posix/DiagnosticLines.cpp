/*
 * Turns a byte stream that arrives in pieces of any size into trimmed debug lines headed by the
 * program's name. take() gathers bytes until a newline and endLine() writes them; finish() must
 * follow the last piece, or an unended line is lost.
 */
#include "platform/DiagnosticLines.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "platform/TextConversion.h"

namespace lumera::platform {

DiagnosticLines::DiagnosticLines(std::string programName) : program_(std::move(programName)) {}

void DiagnosticLines::take(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // current_ never exceeds the limit, so this cannot wrap. Bytes beyond it are dropped up to
        // the next newline.
        const std::size_t room = kLongestDiagnosticLine - current_.size();
        current_.append(piece.substr(0, room));
        if (end == std::string_view::npos) {
            return;
        }
        endLine();
        bytes.remove_prefix(end + 1);
    }
}

void DiagnosticLines::finish()
{
    endLine();
}

void DiagnosticLines::endLine()
{
    std::string line;
    line.swap(current_);
    // "\r\n" ends a line too; every other control would break the line it is quoted in.
    std::replace_if(line.begin(), line.end(),
                    [](char c) { return (c >= 0 && c < ' ') || c == '\x7F'; }, ' ');
    const std::size_t first = line.find_first_not_of(' ');
    // A blank line writes nothing and leaves the previous last_ in place.
    if (first == std::string::npos) {
        return;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    line.erase(0, first);
    writeDebugLine(program_ + ": " + line);
    last_ = std::move(line);
}

std::u16string DiagnosticLines::lastLine() const
{
    return utf8ToWide(last_);
}

}  // namespace lumera::platform
