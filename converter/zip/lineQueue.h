#pragma once
// The lines a package reader has made and not yet handed out, and the line it is making.
//
// A line longer than the reader's line capacity is cut into several, never inside a UTF-8
// character. Lines wait here only until the next call for a line takes them, so the queue holds
// what one chunk of a part gave.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace flatdoc::zip {

class LineQueue {
public:
    // `capacity` counts the terminating NUL.
    explicit LineQueue(std::size_t capacity) : capacity_(capacity) {}

    void append(std::string_view text);
    // Ends the current line, even an empty one.
    void endLine();
    // Ends the current line when it holds something.
    void endLineIfAny();
    bool lineHasText() const { return !current_.empty(); }
    bool lineEndsWith(char character) const
    {
        return !current_.empty() && current_.back() == character;
    }

    bool hasReadyLine() const { return !ready_.empty(); }
    // Writes the oldest ready line, NUL-terminated, into `line`; false when none is ready.
    bool pop(char* line);
    // Moves every line of `other`, its current one ended, behind these.
    void takeLinesOf(LineQueue& other);

private:
    std::size_t capacity_;
    std::string current_;
    std::deque<std::string> ready_;
};

}  // namespace flatdoc::zip
