#pragma once
// What a started program writes to its standard error, taken line by line: each line goes to
// the debug output under the program's name, and the last one is kept for a failure message.
// Only the line being read and the last line are held, each cut at kLongestDiagnosticLine
// bytes, so a program that writes without end costs no memory.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumera::platform {

inline constexpr std::size_t kLongestDiagnosticLine = 1024;

class DiagnosticLines {
public:
    // programName: what each debug line starts with ("flatdoc.exe: ...").
    explicit DiagnosticLines(std::string programName);

    // The next bytes of the stream, split anywhere.
    void take(std::string_view bytes);
    // The stream has ended: a last line without a line break counts too.
    void finish();
    // The last line that held more than blanks, as one line of text (controls become spaces);
    // empty when there was none.
    std::u16string lastLine() const;

private:
    void endLine();

    std::string program_;
    std::string current_;
    std::string last_;
};

}  // namespace lumera::platform
